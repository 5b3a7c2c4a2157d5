#pragma once
// The shop's and the wheel of fortune's own pictures. White ones are meant to be tinted by an
// Image's colour (a cell's colour, a tab's state colour). Every picture is sizePx square.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art/image.h"

namespace cadence::art {

/// "WheelDisc": a white disc, lighter at its rim, for the radially filled cells.
/// "WheelRim": a gold ring studded with lights, transparent inside.
/// "WheelHub": the centre cap with a star.
/// "WheelPointer": the marker over the wheel's top, pointing down at the winning cell.
/// "Rays": a soft white starburst behind an offered skin or a prize.
/// "TabSquare", "TabAircraft", "TabWheel": white tab glyphs (a square face, a plane, a wheel).
/// "Tile": the skin tile's card, a white rounded panel with a soft inner shade.
/// Nothing for another name; sizes below 1 pixel throw std::invalid_argument.
std::optional<Image> ShopPicture(std::string_view name, int sizePx);
const std::vector<std::string>& ShopPictureNames();

}  // namespace cadence::art

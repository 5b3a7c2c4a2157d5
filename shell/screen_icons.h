#pragma once
// Icons of the menu, level selection, rating prompt and more-games screens that the level
// pictures have no use for: drawn white on transparency like the game's other icons, so an
// Image's colour can tint them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art/image.h"

namespace cadence::shell_art {

/// "Shop" (a bag), "Games" (four tiles), "Editor" (a pencil over a grid), "ArrowLeft",
/// "ArrowRight" (chevrons), "Video" (a film frame with a play mark), "Link" (a box with an
/// arrow leaving it), "Check" (a tick): sizePx square. Nothing for another name. Throws
/// std::invalid_argument for sizes below 1 pixel.
std::optional<art::Image> ScreenIcon(std::string_view name, int sizePx);
/// The names ScreenIcon draws, in the order above.
const std::vector<std::string>& ScreenIconNames();

}  // namespace cadence::shell_art

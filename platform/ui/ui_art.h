#pragma once
// Pictures for interface elements, drawn by the art rasteriser at load time: white so an Image's
// colour tints them. Sprites are 100 pixels per unit, so one picture pixel is one canvas unit when
// nine-sliced.
#include <memory>

#include "platform/art/image.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

namespace cadence::ui_art {

/// A white rounded rectangle to nine-slice: (2 × radiusPx + 4) pixels square, with an optional
/// darker outline of outlinePx. Use with RoundedBorder(radiusPx) and ImageType::Sliced.
std::shared_ptr<Sprite> RoundedPanel(int radiusPx, float outlinePx = 0);
/// The slice border that keeps RoundedPanel's corners whole.
SliceBorder RoundedBorder(int radiusPx);
/// A white disc with a soft rim (slider knobs, toggle dots), sizePx square.
std::shared_ptr<Sprite> Disc(int sizePx);
/// A white check mark, sizePx square.
std::shared_ptr<Sprite> CheckMark(int sizePx);
/// A sprite of `image` at 100 pixels per unit, named `name` (nullptr when the texture cannot be made).
std::shared_ptr<Sprite> SpriteFromImage(const art::Image& image, const char* name);

}  // namespace cadence::ui_art

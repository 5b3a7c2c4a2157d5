/*
 * Draws the interface's stock sprites in code: a rounded panel, a disc and a check mark. Each is
 * rasterised on an art::Canvas and turned into a sprite by SpriteFromImage. Main areas are white,
 * so a tint multiplied in at drawing gives the colour.
 */
#include "platform/ui/ui_art.h"

#include <algorithm>

#include "platform/art/raster.h"

namespace cadence::ui_art {

std::shared_ptr<Sprite> SpriteFromImage(const art::Image& image, const char* name) {
    auto texture = Texture::FromPixels(image.width, image.height, image.pixels, name);
    if (!texture) return nullptr;
    auto sprite = Sprite::Create(texture, 100);
    sprite->name = name;
    return sprite;
}

std::shared_ptr<Sprite> RoundedPanel(int radiusPx, float outlinePx) {
    radiusPx = std::max(1, radiusPx);
    // Radius 8 gives 20 pixels, which is twice the border of 10 that RoundedBorder returns.
    const int size = radiusPx * 2 + 4;
    art::Canvas c(size, size, 1.0f);
    const art::Rect box{0.5f, 0.5f, size - 0.5f, size - 0.5f};
    const art::Shape panel = art::Shape::RoundedRect(box, static_cast<float>(radiusPx));
    if (outlinePx > 0) {
        // The grey shape is filled first and a smaller white one over it, leaving an outlinePx
        // rim.
        c.Fill(panel, art::Color{0.55f, 0.58f, 0.66f, 1});
        c.Fill(panel.Grown(-outlinePx), art::Color{1, 1, 1, 1});
    } else {
        c.Fill(panel, art::Color{1, 1, 1, 1});
    }
    return SpriteFromImage(c.ToImage(), "ui/rounded-panel");
}

// Clamps the radius as RoundedPanel does, so both must change together.
SliceBorder RoundedBorder(int radiusPx) {
    const float b = static_cast<float>(std::max(1, radiusPx) + 2);
    return {b, b, b, b};
}

std::shared_ptr<Sprite> Disc(int sizePx) {
    sizePx = std::max(2, sizePx);
    // With this scale, shapes are given as fractions of the sprite's size.
    art::Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    const art::Shape disc = art::Shape::Circle({0.5f, 0.5f}, 0.46f);
    c.Shadow(disc, art::Color{0, 0, 0, 0.35f}, 0.04f, {0, 0.02f});
    c.Fill(disc, art::Color{0.82f, 0.84f, 0.88f, 1});
    c.Fill(disc.Grown(-0.05f), art::Color{1, 1, 1, 1});
    return SpriteFromImage(c.ToImage(), "ui/disc");
}

std::shared_ptr<Sprite> CheckMark(int sizePx) {
    sizePx = std::max(2, sizePx);
    art::Canvas c(sizePx, sizePx, static_cast<float>(sizePx));
    c.Fill(art::Shape::Polyline({{0.2f, 0.52f}, {0.42f, 0.74f}, {0.8f, 0.28f}}, 0.14f),
           art::Color{1, 1, 1, 1});
    return SpriteFromImage(c.ToImage(), "ui/check");
}

}  // namespace cadence::ui_art

/*
 * Builds sprites from a texture region and derives their world-unit size and pivot-relative
 * rectangle.
 */
#include "platform/render/sprite.h"

namespace cadence {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
    PixelRect rect{0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0};
    return Create(std::move(texture), rect, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (texture) s->name = texture->name();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // A zero or negative density would break the division in size(), so it becomes 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

Vec2 Sprite::size() const {
    return {static_cast<float>(rect.width) / pixelsPerUnit, static_cast<float>(rect.height) / pixelsPerUnit};
}

Rect2 Sprite::localBounds() const {
    Vec2 s = size();
    // A 2x1 unit sprite with pivot (0.5, 0) gives x -1, y 0, width 2, height 1.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

}  // namespace cadence

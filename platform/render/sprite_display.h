#pragma once
// Shows a sprite at its object's transform.
#include "platform/content/reflect.h"
#include <memory>

#include "platform/render/display.h"
#include "platform/render/sprite.h"

namespace cadence {

/// Draws `sprite` with `color` (tint and alpha, sent as vertex colours) × the material's colour.
/// flipX/flipY mirror the picture about the pivot. With a Background material the display's
/// rectangle is filled with the material's repeating textures instead of the sprite's picture.
/// With no sprite and no material texture nothing is drawn; `size` (units) then still gives a
/// Background material a rectangle to fill.
class SpriteDisplay : public ComponentBase<SpriteDisplay, Display> {
  public:
    CADENCE_TYPE(SpriteDisplay);
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    /// Repeats the picture at its own size across the rectangle the transform stretches it to,
    /// instead of stretching it: a 1000-unit ground shows 1000 tiles, not one smeared tile.
    bool tiled = false;
    Vec2 size{0, 0};  ///< units; used only when there is no sprite

    /// Local-space rectangle (units) before the object's transform.
    Rect2 LocalRect() const;

    bool WorldBounds(const Affine& toWorld, Rect2& out) const override;
    void Draw(DrawContext& context, const Affine& toWorld) const override;
    const Texture* BatchTexture() const override;
};

}  // namespace cadence

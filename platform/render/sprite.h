#pragma once
// Sprites: a region of a texture with a pivot and a pixel density.
#include <memory>
#include <string>

#include "platform/render/texture.h"
#include "platform/render/types.h"

namespace cadence {

/// A picture to show: `rect` (pixels, top-left origin) of `texture`, placed so that `pivot`
/// (0..1 of the rect, from its bottom-left corner) sits at the object's position, at
/// `pixelsPerUnit` texture pixels per world unit.
struct Sprite {
    std::shared_ptr<Texture> texture;
    PixelRect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    std::string name;

    /// The whole texture, centred pivot by default.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100,
                                          Vec2 pivot = {0.5f, 0.5f});
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                          float pixelsPerUnit);

    /// Size in world units (rect / pixelsPerUnit).
    Vec2 size() const;
    /// Local-space rectangle (units) around the pivot, before the object's transform.
    Rect2 localBounds() const;
};

}  // namespace cadence

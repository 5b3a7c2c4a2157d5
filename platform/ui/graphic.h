#pragma once
// Base of everything the interface draws (images, text labels): colour, whether the pointer hits
// it, and its geometry in the element's local space.
#include <vector>

#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/render/types.h"

namespace cadence {

class RectTransform;

/// A vertex in the element's local space (canvas units, y up); uv 0..1 with v down the texture.
struct UIVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

/// Triangles an element draws, in its local space.
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Corners bottom-left, top-left, top-right, bottom-right with their texture coordinates.
    void AddQuad(Rect2 r, Vec2 uvMin, Vec2 uvMax, Color color);
    /// A fan from polygon[0] over the rest (any polygon star-shaped around its first point); uv from position
    /// by uvAt.
    void AddFan(const std::vector<Vec2>& polygon, const Rect2& uvRect, Vec2 uvMin, Vec2 uvMax, Color color);
    /// Area covered by the triangles (canvas units squared); for checks and tests.
    float Area() const;
};

/// What an element needs to know while it builds its geometry.
struct MeshContext {
    float pixelsPerUnit = 1;  ///< screen pixels per canvas unit of the element's canvas
};

/// Drawn colour = color × the control's tint (pressed, hovered) × groups' alpha. raycastTarget:
/// the pointer hits the element's rectangle (and the event goes to the nearest handler above).
class Graphic : public Component {
  public:
    CADENCE_TYPE(Graphic);
    Color color = Color::White();
    bool raycastTarget = true;

    /// Texture of the geometry (nullptr: flat colour).
    virtual Texture* mainTexture() const { return nullptr; }
    /// Builds the geometry for the element's rectangle (local space). Vertex colours carry
    /// `color`; tint and alpha are applied by the caller.
    virtual void PopulateMesh(const Rect2& rect, const MeshContext& context, UIMesh& out) = 0;

    /// Set by controls (state colours, a toggle's check mark); not saved.
    void SetTint(Color tint) { tint_ = tint; }
    Color tint() const { return tint_; }
    RectTransform* rectTransform() const;

  private:
    Color tint_ = Color::White();
};

}  // namespace cadence

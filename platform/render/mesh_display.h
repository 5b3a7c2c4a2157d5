#pragma once
// Arbitrary triangles (combined meshes of many tiles), drawn in one batch.
#include "platform/content/reflect.h"
#include <memory>
#include <vector>

#include "platform/render/display.h"

namespace cadence {

/// Triangles in the object's local space (units). colors and uv are per vertex and optional
/// (white, (0, 0) when shorter than vertices). Call RecalculateBounds after changing vertices.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Color> colors;
    std::vector<Vec2> uv;
    std::vector<int> indices;  ///< three per triangle
    Rect2 bounds;              ///< local bounds, from RecalculateBounds

    void RecalculateBounds();
    void Clear() { *this = Mesh{}; }
};

/// Draws a shared mesh with the material's "_MainTex" (flat colours when unset) × `color` × the
/// material's colour (Background materials fill sprite displays; a mesh takes only their "_Color").
class MeshDisplay : public ComponentBase<MeshDisplay, Display> {
  public:
    CADENCE_TYPE(MeshDisplay);
    std::shared_ptr<Mesh> mesh;
    Color color = Color::White();

    bool WorldBounds(const Affine& toWorld, Rect2& out) const override;
    void Draw(DrawContext& context, const Affine& toWorld) const override;
    const Texture* BatchTexture() const override {
        return material ? material->mainTexture().get() : nullptr;
    }
};

}  // namespace cadence

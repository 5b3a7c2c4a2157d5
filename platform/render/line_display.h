#pragma once
// A polyline of constant width.
#include "platform/content/reflect.h"
#include <vector>

#include "platform/render/display.h"

namespace cadence {

/// Draws `points` joined by a band `width` units wide in `color` (× the material's colour; the
/// material's "_MainTex" is stretched along the line when set). With useWorldSpace the points are
/// world positions, otherwise local to the object's transform. `loop` joins the last point to the
/// first.
class LineDisplay : public ComponentBase<LineDisplay, Display> {
  public:
    CADENCE_TYPE(LineDisplay);
    std::vector<Vec3> points;
    float width = 0.1f;  ///< units
    Color color = Color::White();
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const { return points.at(static_cast<size_t>(index)); }
    void SetPositions(std::vector<Vec3> positions) { points = std::move(positions); }

    bool WorldBounds(const Affine& toWorld, Rect2& out) const override;
    void Draw(DrawContext& context, const Affine& toWorld) const override;
    const Texture* BatchTexture() const override {
        return material ? material->mainTexture().get() : nullptr;
    }
};

}  // namespace cadence

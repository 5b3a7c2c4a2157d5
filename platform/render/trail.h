#pragma once
// A fading ribbon behind a moving object.
#include "platform/content/reflect.h"
#include <vector>

#include "platform/render/display.h"

namespace cadence {

/// While `emitting`, records the object's world position every frame (after LateUpdate of the
/// frame's components, a new point once the object has moved `minVertexDistance` units); each point
/// lives `time` seconds of game time. Drawn from the newest point (`width`, `color`) to the oldest
/// (`endWidth`, `endColor`), interpolated by age.
class Trail : public ComponentBase<Trail, Display> {
  public:
    CADENCE_TYPE(Trail);
    bool emitting = true;
    float time = 0.5f;   ///< seconds a point lives
    float width = 0.2f;  ///< units at the head
    float endWidth = 0;  ///< units at the tail
    Color color = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;  ///< units

    /// Removes every recorded point.
    void Clear() { points_.clear(); }
    int pointCount() const { return static_cast<int>(points_.size()); }

    void OnEnable() override;
    void LateUpdate() override;
    bool WorldBounds(const Affine& toWorld, Rect2& out) const override;
    void Draw(DrawContext& context, const Affine& toWorld) const override;
    const Texture* BatchTexture() const override {
        return material ? material->mainTexture().get() : nullptr;
    }

  private:
    struct Point {
        Vec2 position;
        float born;  // game time
    };
    std::vector<Point> points_;
};

}  // namespace cadence

#pragma once
// Scroll view: a content rectangle dragged inside a viewport, with inertia after release.
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace cadence {

enum class MovementType {
    Unrestricted = 0,  ///< the content goes wherever it is dragged
    Elastic = 1,       ///< pulled back inside the viewport after release (stretches while dragged)
    Clamped = 2,       ///< never leaves the viewport's edges
};
CADENCE_ENUM(MovementType, {"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2});

/// Dragging moves `content` (its anchoredPosition) along the enabled axes by the pointer's travel
/// in the viewport (the viewport's own rectangle, or this object's). While dragged with inertia
/// on, velocity follows the content's speed (canvas units per second, smoothed: each frame moves
/// it dt × 10 of the way to the last frame's speed). After release with inertia on, the content
/// keeps moving at velocity, which is multiplied by decelerationRate every second
/// (decelerationRate^dt per frame) and reads exactly 0 once its size drops below 1; with inertia
/// off it is 0 at once. A press on the view stops it. Time is unscaled (a paused game still
/// scrolls). onBeginDrag and onEndDrag run when a drag starts and ends. Content bounds for Elastic
/// and Clamped are the content's own rectangle.
class ScrollView : public ComponentBase<ScrollView>, public PointerHandler {
  public:
    CADENCE_TYPE(ScrollView);
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  ///< seconds the elastic return takes, about
    bool inertia = true;
    float decelerationRate = 0.135f;
    Event onBeginDrag;
    Event onEndDrag;
    ValueEvent<Vec2> onValueChanged;  ///< the content's anchoredPosition after it moved

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool isDragging() const { return dragging_; }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnInitializePotentialDrag(PointerEventData&) override { velocity_ = {0, 0}; }
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    RectTransform* ViewRect() const;
    /// Content and view bounds in the viewport's local space.
    bool Bounds(Rect2& view, Rect2& contentBounds) const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);

    Vec2 velocity_{0, 0};
    bool dragging_ = false;
    Vec2 pointerStartLocal_{0, 0};
    Vec2 contentStart_{0, 0};
    Vec2 prevPosition_{0, 0};
};

}  // namespace cadence

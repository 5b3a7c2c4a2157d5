/*
 * Turns pointer drags and leftover velocity into moves of the content's anchoredPosition, and
 * pulls the content back over the viewport unless movement is unrestricted. OnBeginDrag stores a
 * start point, OnDrag places the content relative to it, and LateUpdate glides or springs the
 * content once dragging_ is false; during a drag it samples the speed that the release will use.
 * Both paths get their correction from CalculateOffset and write through
 * SetContentAnchoredPosition, which raises onValueChanged.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/content/registry.h"

namespace cadence {

namespace {
float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far an over-stretched content follows the pointer: less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
    // A view without size would cause a division by zero, so the stretch comes back unchanged.
    // Otherwise the result nears viewSize but stays below it: 100 past the edge of a 200 view
    // gives (1 - 1 / 1.275) * 200, about 43.
    if (viewSize <= 0) return overStretching;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

bool ScrollView::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::InitializePotentialDrag || type == PointerEventType::BeginDrag ||
           type == PointerEventType::Drag || type == PointerEventType::EndDrag;
}

RectTransform* ScrollView::ViewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollView::Bounds(Rect2& view, Rect2& contentBounds) const {
    RectTransform* v = ViewRect();
    RectTransform* c = content.get();
    if (!v || !c) return false;
    view = v->rect();
    const Affine toView = v->transform().worldToLocal() * c->transform().localToWorld();
    const Rect2 r = c->rect();
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    // All four corners are mapped because under rotation the extremes can fall on any of them.
    for (Vec2 corner : {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMin(), r.yMax()}, Vec2{r.xMax(), r.yMax()},
                        Vec2{r.xMax(), r.yMin()}}) {
        Vec3 p = toView.Point(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // A content smaller than the view counts as the view's size, placed by its pivot.
    Vec2 size = hi - lo, centre = (lo + hi) * 0.5f;
    for (int axis = 0; axis < 2; ++axis) {
        const float viewSize = axis == 0 ? view.width : view.height;
        const float excess = viewSize - At(size, axis);
        if (excess > 0) {
            // The padding is shared out by the pivot. With a 200 view and content spanning 0..120
            // at pivot 0, excess is 80 and the centre moves from 60 to 100, so the box becomes
            // 0..200 and its left edge stays put.
            At(centre, axis) -= excess * (At(c->pivot, axis) - 0.5f);
            At(size, axis) = viewSize;
        }
    }
    contentBounds = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    return true;
}

Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Rect2 view, bounds;
    if (!Bounds(view, bounds)) return offset;
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) continue;
        const float lo = (axis == 0 ? bounds.xMin() : bounds.yMin()) + At(delta, axis);
        const float hi = (axis == 0 ? bounds.xMax() : bounds.yMax()) + At(delta, axis);
        const float minOffset = (axis == 0 ? view.xMin() : view.yMin()) - lo;
        const float maxOffset = (axis == 0 ? view.xMax() : view.yMax()) - hi;
        // At most one side can show a gap, since Bounds makes the box at least as large as the
        // view. View 0..200 and content 0..500: a delta of 30 gives -30, a delta of -320 leaves hi
        // at 180 and gives 20.
        if (minOffset < -0.001f) {
            At(offset, axis) = minOffset;
        } else if (maxOffset > 0.001f) {
            At(offset, axis) = maxOffset;
        }
    }
    return offset;
}

void ScrollView::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    // An unchanged position raises no event, so listeners aren't called on idle frames.
    if (position == c->anchoredPosition) return;
    c->SetAnchoredPosition(position);
    onValueChanged.Invoke(position);
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    RectTransform* v = ViewRect();
    if (!content || !v || !v->ScreenPointToLocalPoint(data.position, pointerStartLocal_)) return;
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
    onBeginDrag.Invoke();
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging_ || !content) return;
    RectTransform* v = ViewRect();
    Vec2 local;
    if (!v || !v->ScreenPointToLocalPoint(data.position, local)) return;
    // Measured from the start of the drag, not from the last event, so the corrections below don't
    // add up over the drag.
    Vec2 position = contentStart_ + (local - pointerStartLocal_);
    Vec2 offset = CalculateOffset(position - content->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect2 view = v->rect();
        for (int axis = 0; axis < 2; ++axis) {
            if (At(offset, axis) != 0) {
                // Adding offset has put the content exactly on the edge; this lets it out again by
                // the damped amount. 100 too far in a 200 view ends about 43 past the edge.
                At(position, axis) -= RubberDelta(At(offset, axis), axis == 0 ? view.width : view.height);
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData&) {
    if (!dragging_) return;
    // velocity_ is left alone, as LateUpdate continues from it.
    dragging_ = false;
    onEndDrag.Invoke();
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollView::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // Also guards the division by dt further down.
    if (dt <= 0) return;
    Vec2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != Vec2{0, 0} || velocity_ != Vec2{0, 0})) {
        Vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            // The spring is tested before inertia, so content pulled past an edge returns even
            // with inertia off.
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(velocity_, axis);
                At(position, axis) =
                    math::SmoothDamp(At(c->anchoredPosition, axis),
                                     At(c->anchoredPosition, axis) + At(offset, axis), speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                At(velocity_, axis) = speed;
            } else if (inertia) {
                At(velocity_, axis) *= std::pow(decelerationRate, dt);
                if (std::fabs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
                At(position, axis) += At(velocity_, axis) * dt;
            } else {
                At(velocity_, axis) = 0;
            }
        }
        // The layout still reflects the old position, so the planned move is passed as the delta.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition);
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
        Vec2 measured = (c->anchoredPosition - prevPosition_) / dt;
        velocity_ = velocity_ + (measured - velocity_) * math::Clamp01(dt * 10);
    }
    // Stored on idle frames too, so a new drag measures its speed from the latest place.
    prevPosition_ = c->anchoredPosition;
}

}  // namespace cadence

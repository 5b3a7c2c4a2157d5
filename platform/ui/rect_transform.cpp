/*
 * Resolves anchors, pivot and size against the parent's rectangle, and keeps the Transform's local
 * position in step with the result. Sizes are computed on demand by climbing the parents, while
 * positions reach the Transform only through SyncTransform, which the setters call before and
 * after their change. Screen queries go through LocalToScreen and its inverse, so they see the
 * Transform as last written.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/screen.h"
#include "platform/ui/canvas.h"

namespace cadence {

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + b * o.d, a * o.b + b * o.e, a * o.c + b * o.f + c,
            d * o.a + e * o.d, d * o.b + e * o.e, d * o.c + e * o.f + f};
}

bool Affine2::Inverse(Affine2& out) const {
    const float det = a * e - b * d;
    // The finite test also rejects NaN and infinite input. On failure out is untouched, and
    // building the result in r lets out be this same object.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    Affine2 r;
    r.a = e / det;
    r.b = -b / det;
    r.d = -d / det;
    r.e = a / det;
    r.c = -(r.a * c + r.b * f);
    r.f = -(r.d * c + r.e * f);
    out = r;
    return true;
}

Affine2 Affine2::From(const Affine& m) {
    return {m.m[0][0], m.m[0][1], m.m[0][3], m.m[1][0], m.m[1][1], m.m[1][3]};
}

namespace {

bool IsCanvasRoot(const SceneObject& o) {
    auto* canvas = o.GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas();
}

struct AnchorArea {
    Vec2 min, max;
};

AnchorArea AnchorsIn(const RectTransform& rt, const Rect2& parent) {
    return {{parent.x + rt.anchorMin.x * parent.width, parent.y + rt.anchorMin.y * parent.height},
            {parent.x + rt.anchorMax.x * parent.width, parent.y + rt.anchorMax.y * parent.height}};
}

}  // namespace

Vec2 PivotPositionIn(const RectTransform& rt, const Rect2& parentRect) {
    AnchorArea a = AnchorsIn(rt, parentRect);
    // The pivot fraction also picks the point between the anchors: for anchors 0 to 1 across a
    // parent from -200 to 200, pivot 0 refers to -200 and pivot 0.5 to 0.
    Vec2 reference{a.min.x + (a.max.x - a.min.x) * rt.pivot.x, a.min.y + (a.max.y - a.min.y) * rt.pivot.y};
    return reference + rt.anchoredPosition;
}

Rect2 LocalRectIn(const RectTransform& rt, const Rect2& parentRect) {
    AnchorArea a = AnchorsIn(rt, parentRect);
    // A parent 400 wide with anchors 0 to 1 and sizeDelta -20 gives width 380, starting at -190
    // for a centred pivot. Negative sizes are not clamped.
    Vec2 size = (a.max - a.min) + rt.sizeDelta;
    return {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
}

Rect2 RectTransform::ParentRect() const {
    if (IsCanvasRoot(gameObject())) return {};
    Transform* parent = transform().parent();
    if (!parent) return {};
    // This recurses through rect() up to the root canvas, or to a parent without a RectTransform.
    if (auto* prt = parent->gameObject().GetComponent<RectTransform>()) return prt->rect();
    return {};
}

Rect2 RectTransform::rect() const {
    return LocalRectIn(*this, ParentRect());
}

void RectTransform::SyncTransform(const Rect2& parentRect) {
    if (IsCanvasRoot(gameObject())) return;  // the canvas places its own object
    Vec3 local = transform().localPosition();
    // A difference from the last written position counts as an outside move: written x 10, now 15,
    // adds 5 to anchoredPosition. Until the first write there is nothing to compare with, so
    // synced_ keeps the initial local position from counting as a move.
    if (synced_ && (local.x != lastWritten_.x || local.y != lastWritten_.y)) {
        anchoredPosition += Vec2{local.x - lastWritten_.x, local.y - lastWritten_.y};
    }
    Vec2 want = PivotPositionIn(*this, parentRect);
    transform().SetLocalPosition({want.x, want.y, local.z});
    lastWritten_ = want;
    synced_ = true;
}

// Setters take an outside move of the Transform in first, so the new value is not shifted by it.
void RectTransform::SetAnchoredPosition(Vec2 position) {
    Rect2 parent = ParentRect();
    SyncTransform(parent);
    anchoredPosition = position;
    SyncTransform(parent);
}

void RectTransform::SetSizeDelta(Vec2 size) {
    Rect2 parent = ParentRect();
    SyncTransform(parent);
    sizeDelta = size;
    SyncTransform(parent);
}

// sizeDelta and anchoredPosition stay as they are, so the element may move and resize: going from
// a point to 0..1 with sizeDelta 100 makes it 100 larger than the parent.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Rect2 parent = ParentRect();
    SyncTransform(parent);
    anchorMin = min;
    anchorMax = max;
    SyncTransform(parent);
}

// anchoredPosition is kept, so the rectangle can shift around its new pivot.
void RectTransform::SetPivot(Vec2 p) {
    Rect2 parent = ParentRect();
    SyncTransform(parent);
    pivot = p;
    SyncTransform(parent);
}

void RectTransform::StretchToParent() {
    Rect2 parent = ParentRect();
    SyncTransform(parent);
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    // Zero offset covers the parent exactly for whatever pivot is set, because the reference point
    // follows the pivot.
    anchoredPosition = {0, 0};
    SyncTransform(parent);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect2 parent = ParentRect();
    Vec2 parentSize{parent.width, parent.height};
    Vec2 delta = sizeDelta;
    if (axis == 0) {
        // Solves the size formula for sizeDelta: size 150 in a parent of 400 with anchors 0.25 to
        // 0.75 gives 150 - 200 = -50.
        delta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    } else {
        delta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
    }
    SetSizeDelta(delta);
}

// The walk continues to the top and overwrites earlier finds, so the outermost Canvas wins,
// enabled or not; LocalToScreen checks that it is enabled.
Canvas* RectTransform::FindCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

bool RectTransform::LocalToScreen(Affine2& out) const {
    Canvas* canvas = FindCanvas();
    if (!canvas || !canvas->isActiveAndEnabled()) return false;
    Affine2 rootToScreen;
    if (!canvas->RootToScreen(Screen::width(), Screen::height(), rootToScreen)) return false;
    // Going through world space and back into the canvas's local space cancels the canvas's own
    // placement, which RootToScreen then replaces with the screen mapping.
    Affine relative = canvas->transform().worldToLocal() * transform().localToWorld();
    out = rootToScreen * Affine2::From(relative);
    return true;
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
    Affine2 toScreen, toLocal;
    if (!LocalToScreen(toScreen) || !toScreen.Inverse(toLocal)) return false;
    local = toLocal.Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Vec2 local;
    // Testing in local space keeps this right for rotated or scaled elements, where screen edges
    // are not axis-aligned.
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

bool RectTransform::GetScreenCorners(Vec2 (&out)[4]) const {
    Affine2 toScreen;
    if (!LocalToScreen(toScreen)) return false;
    Rect2 r = rect();
    out[0] = toScreen.Apply({r.xMin(), r.yMin()});
    out[1] = toScreen.Apply({r.xMin(), r.yMax()});
    out[2] = toScreen.Apply({r.xMax(), r.yMax()});
    out[3] = toScreen.Apply({r.xMax(), r.yMin()});
    return true;
}

}  // namespace cadence

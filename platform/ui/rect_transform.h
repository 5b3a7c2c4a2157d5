#pragma once
// Interface rectangles: anchors in the parent's rectangle, a pivot, an anchored position and a
// size. A component beside the engine's Transform, which it keeps placed.
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/types.h"

namespace cadence {

class Canvas;

/// 2D affine map a*x + b*y + c; used for "element local space → screen pixels".
struct Affine2 {
    float a = 1, b = 0, c = 0;  // x' = a x + b y + c
    float d = 0, e = 1, f = 0;  // y' = d x + e y + f
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, d * v.x + e * v.y}; }
    Affine2 operator*(const Affine2& o) const;  ///< this after o
    /// False when the map is singular (a zero scale): nothing maps back.
    bool Inverse(Affine2& out) const;
    /// The x, y part of a 3D affine (the z axis is dropped: interfaces are flat).
    static Affine2 From(const Affine& m);
};

/// Rectangle of an interface element, in canvas units with y up. Its parent's rectangle (or the
/// canvas for the canvas object) gives the reference: the anchors are fractions of the parent's
/// width and height (anchorMin = anchorMax: a point; apart: the edges stretch with the parent);
/// the element is anchorMax - anchorMin of the parent's size plus sizeDelta large; its pivot
/// (fractions of its own size) stands anchoredPosition away from the anchor reference point.
///
/// The engine's Transform stays the placement the world sees: the interface writes its local
/// position (the pivot relative to the parent's pivot, z kept) from these values at the start of
/// every frame, before drawing and on every setter. When something else moves the Transform (an
/// animation, a script), the move is taken into anchoredPosition at the next write.
class RectTransform : public ComponentBase<RectTransform> {
  public:
    CADENCE_TYPE(RectTransform);
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  ///< canvas units
    Vec2 sizeDelta{100, 100};     ///< canvas units
    Vec2 pivot{0.5f, 0.5f};

    void SetAnchoredPosition(Vec2 position);
    void SetSizeDelta(Vec2 size);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 p);
    /// Stretches over the whole parent (anchors 0..1, no size difference, centred).
    void StretchToParent();

    /// The element's rectangle in its own local space (pivot at the origin), canvas units.
    Rect2 rect() const;
    Vec2 size() const {
        Rect2 r = rect();
        return {r.width, r.height};
    }
    /// Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// Local space → screen pixels (top-left origin) as things stand now; false when the element
    /// is not under an enabled canvas or the canvas has no camera to show it.
    bool LocalToScreen(Affine2& out) const;
    /// A screen point in this rectangle's local space (canvas units, pivot at the origin).
    bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
    /// The screen point lies inside the rectangle.
    bool ContainsScreenPoint(Vec2 screen) const;
    /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    bool GetScreenCorners(Vec2 (&out)[4]) const;

    /// Parent's rectangle in the parent's local space: the parent RectTransform's rect, the
    /// canvas area for the canvas object's children, an empty rectangle otherwise.
    Rect2 ParentRect() const;
    /// Writes the Transform's local x, y from the current values against parentRect (taking
    /// any outside move of the Transform into anchoredPosition first).
    void SyncTransform(const Rect2& parentRect);
    void SyncTransform() { SyncTransform(ParentRect()); }

    /// The canvas the element belongs to (nearest enabled Canvas at or above it), or nullptr.
    Canvas* FindCanvas() const;

    void Awake() override { SyncTransform(); }

  private:
    Vec2 lastWritten_{0, 0};
    bool synced_ = false;
};

/// Anchor reference point + anchoredPosition for an element in parentRect: where the pivot sits.
Vec2 PivotPositionIn(const RectTransform& rt, const Rect2& parentRect);
/// The element's rectangle in its own local space given parentRect.
Rect2 LocalRectIn(const RectTransform& rt, const Rect2& parentRect);

}  // namespace cadence

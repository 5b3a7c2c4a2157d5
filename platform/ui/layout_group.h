#pragma once
// Layout groups: place the active children of their object in a row, a column or a grid.
#include <vector>

#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace cadence {

/// Space kept free inside the group's rectangle, canvas units.
struct RectOffset {
    CADENCE_TYPE(RectOffset);
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// Children are placed each layout pass (start of the frame, before drawing, UI::ForceLayout):
/// their anchors and pivot-relative position are set from the group's top-left corner; inactive
/// children and children without a RectTransform are left alone. childAlignment places the
/// whole arrangement inside the padded rectangle when it is smaller (or larger) than it.
class LayoutGroup : public Component {
  public:
    CADENCE_TYPE(LayoutGroup);
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Places `children` inside `rect` (the group's local rectangle).
    virtual void Arrange(const Rect2& rect, const std::vector<RectTransform*>& children) = 0;

  protected:
    /// Puts child's rectangle at (x, y) from the top-left corner of groupRect (y down), w x h large.
    static void Place(RectTransform& child, const Rect2& groupRect, float x, float y, float w, float h);
    float AlignX() const;  ///< 0, 0.5, 1 for left, centre, right
    float AlignY() const;  ///< 0, 0.5, 1 for upper, middle, lower
};

/// A row (horizontal) or column (vertical): children one after another with `spacing` between.
/// Sizes: a child keeps its own size, unless the group controls that axis — then with force-expand
/// the children share the free length equally (main axis) or fill it (cross axis).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    CADENCE_TYPE(HorizontalOrVerticalLayoutGroup);
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

  protected:
    void ArrangeAlong(int axis, const Rect2& rect, const std::vector<RectTransform*>& children);
};

class HorizontalLayoutGroup : public ComponentBase<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
  public:
    CADENCE_TYPE(HorizontalLayoutGroup);
    void Arrange(const Rect2& rect, const std::vector<RectTransform*>& children) override {
        ArrangeAlong(0, rect, children);
    }
};

class VerticalLayoutGroup : public ComponentBase<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
  public:
    CADENCE_TYPE(VerticalLayoutGroup);
    void Arrange(const Rect2& rect, const std::vector<RectTransform*>& children) override {
        ArrangeAlong(1, rect, children);
    }
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
CADENCE_ENUM(GridCorner, {"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3});
CADENCE_ENUM(GridAxis, {"Horizontal", 0}, {"Vertical", 1});
CADENCE_ENUM(GridConstraint, {"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2});

/// Cells of cellSize with spacing between, filled from startCorner along startAxis; the number of
/// columns (rows) is constraintCount when fixed, else as many as fit in the padded rectangle.
/// Every child takes cellSize.
class GridLayoutGroup : public ComponentBase<GridLayoutGroup, LayoutGroup> {
  public:
    CADENCE_TYPE(GridLayoutGroup);
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void Arrange(const Rect2& rect, const std::vector<RectTransform*>& children) override;
};

}  // namespace cadence

/*
 * Turns a group's rectangle and its children into anchors, size and position on each child. Both
 * arrangements measure in y-down distances from the group's top-left corner: they settle sizes,
 * shift the whole block by the alignment fractions inside the padding, then step through the
 * children. Place converts those distances to y-up anchored values.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

namespace cadence {

// Anchor values are read as rows of three: 5 gives 5 % 3 = 2, so 1 here, and 5 / 3 = 1, so 0.5 in
// AlignY, whose integer division must come before the cast.
float LayoutGroup::AlignX() const {
    return static_cast<float>(static_cast<int>(childAlignment) % 3) * 0.5f;
}
float LayoutGroup::AlignY() const {
    return static_cast<float>(static_cast<int>(childAlignment) / 3) * 0.5f;
}

void LayoutGroup::Place(RectTransform& child, const Rect2& groupRect, float x, float y, float w, float h) {
    // Take any outside move of the child in first, so the group's placement is exact.
    child.SyncTransform(groupRect);
    // With both anchors on one point, sizeDelta is the full size. For x 10, y 20, w 100, h 40 and
    // a centred pivot, anchoredPosition becomes (60, -40).
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = {w, h};
    child.anchoredPosition = {x + child.pivot.x * w, -(y + (1 - child.pivot.y) * h)};
    child.SyncTransform(groupRect);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(int axis, const Rect2& rect,
                                                   const std::vector<RectTransform*>& children) {
    const size_t n = children.size();
    if (n == 0) return;
    const float innerW = rect.width - padding.left - padding.right;
    const float innerH = rect.height - padding.top - padding.bottom;
    const float mainLength = axis == 0 ? innerW : innerH;
    const float crossLength = axis == 0 ? innerH : innerW;
    const bool controlMain = axis == 0 ? childControlWidth : childControlHeight;
    const bool expandMain = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const bool controlCross = axis == 0 ? childControlHeight : childControlWidth;
    const bool expandCross = axis == 0 ? childForceExpandHeight : childForceExpandWidth;

    std::vector<Vec2> sizes(n);  // (main, cross)
    float total = spacing * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        // After one placement the child's anchors are a single point, so later passes read back
        // the size Place stored.
        const Rect2 own = LocalRectIn(*children[i], rect);
        const float ownMain = axis == 0 ? own.width : own.height;
        const float ownCross = axis == 0 ? own.height : own.width;
        // Control without expand keeps the child's own size. With both, length 320, spacing 10 and
        // 3 children give (320 - 20) / 3 = 100 each; spacing beyond the length gives 0.
        sizes[i].x = controlMain && expandMain
                         ? std::max(0.0f, (mainLength - spacing * static_cast<float>(n - 1)) / n)
                         : ownMain;
        sizes[i].y = controlCross && expandCross ? crossLength : ownCross;
        total += sizes[i].x;
    }
    const float alignMain = axis == 0 ? AlignX() : AlignY();
    const float alignCross = axis == 0 ? AlignY() : AlignX();
    // Length 300 and total 200, centred, start 50 after the padding. A total above the length
    // makes the shift negative, so centred children overflow both ends equally.
    float along = (axis == 0 ? padding.left : padding.top) + (mainLength - total) * alignMain;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = reverseArrangement ? n - 1 - k : k;
        const float across =
            (axis == 0 ? padding.top : padding.left) + (crossLength - sizes[i].y) * alignCross;
        if (axis == 0) {
            Place(*children[i], rect, along, across, sizes[i].x, sizes[i].y);
        } else {
            Place(*children[i], rect, across, along, sizes[i].y, sizes[i].x);
        }
        along += sizes[i].x + spacing;
    }
}

void GridLayoutGroup::Arrange(const Rect2& rect, const std::vector<RectTransform*>& children) {
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        rows = (n + columns - 1) / columns;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = (n + rows - 1) / rows;
    } else {
        const float w = rect.width - padding.left - padding.right;
        const float h = rect.height - padding.top - padding.bottom;
        // k cells need k * cell + (k - 1) * spacing, so one extra spacing allows plain division:
        // width 320, cell 100, spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding from
        // losing a column on an exact fit.
        columns =
            cellSize.x + spacing.x > 0
                ? std::max(1,
                           static_cast<int>(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x))))
                : 1;
        rows = cellSize.y + spacing.y > 0
                   ? std::max(
                         1, static_cast<int>(std::floor((h + spacing.y + 0.001f) / (cellSize.y + spacing.y))))
                   : 1;
    }
    // Used counts keep empty cells out of the alignment: 4 children in 10 columns measure 4 wide.
    // The early return for n == 0 keeps each clamp's upper bound at 1 or more.
    int perMain, usedColumns, usedRows;
    if (startAxis == GridAxis::Horizontal) {
        perMain = columns;
        usedColumns = std::clamp(columns, 1, n);
        usedRows = std::clamp(rows, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = rows;
        usedRows = std::clamp(rows, 1, n);
        usedColumns = std::clamp(columns, 1, (n + perMain - 1) / perMain);
    }
    const float needW = usedColumns * cellSize.x + (usedColumns - 1) * spacing.x;
    const float needH = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
    const float startX = padding.left + (rect.width - padding.left - padding.right - needW) * AlignX();
    const float startY = padding.top + (rect.height - padding.top - padding.bottom - needH) * AlignY();
    const bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    const bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col, row;
        if (startAxis == GridAxis::Horizontal) {
            col = i % perMain;
            row = i / perMain;
        } else {
            col = i / perMain;
            row = i % perMain;
        }
        // Mirroring within the used counts keeps the aligned block in place: with 3 used columns,
        // column 0 becomes 2.
        if (fromRight) col = usedColumns - 1 - col;
        if (fromBottom) row = usedRows - 1 - row;
        Place(*children[static_cast<size_t>(i)], rect, startX + (cellSize.x + spacing.x) * col,
              startY + (cellSize.y + spacing.y) * row, cellSize.x, cellSize.y);
    }
}

}  // namespace cadence

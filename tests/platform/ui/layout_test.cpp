// Rectangles, canvas scaling and layout groups.
#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/layout_group.h"
#include "tests/platform/ui/ui_fixture.h"
#include "platform/content/registry.h"

namespace cadence::test {
namespace {

// Checks where rectangles, canvases and layout groups put elements, against numbers worked out by
// hand. A test builds a small tree with the fixture's helpers, changes fields or calls setters,
// then reads positions, sizes or screen corners back. A rectangle's own setters show in its
// Transform at once, while a resized parent, a new screen size or a Transform moved from outside
// is followed by a Frame() before the check. The group tests call UI::ForceLayout() instead of
// running a frame. Vectors are compared within kEps, because the results come from floating-point
// sums.
constexpr float kEps = 1e-3f;

// Uses EXPECT rather than ASSERT, so a wrong x still lets y and the rest of the test be checked.
// gtest reports the line inside this helper, so the text in what is needed to tell which check
// failed.
void ExpectVec(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
}

using RectTransformTest = UiFixture;

// Two rules are tested. Size is the span between the anchors plus sizeDelta. The pivot lands at
// the point its own fraction picks within that span, plus anchoredPosition. In the bottom-right
// case both anchors meet at (200, -100), and adding (-30, 20) gives (170, -80).
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceThePivotInTheParent) {
    // Parent 400 x 200 centred on the canvas; its local rectangle is (-200, -100)..(200, 100).
    RectTransform* parent = Rect("parent", {0, 0}, {400, 200});
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vec2 wantLocal;  // Transform local position: the pivot in the parent's space
        Vec2 wantSize;
    };
    // With stretched anchors sizeDelta is a difference, not a size: 400 - 20 by 200 - 40 gives 380
    // x 160. With the pivot at the bottom left, the offset (10, 10) counts from the parent's
    // corner (-200, -100), which gives (-190, -90).
    const Case cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {50, 30},
         {10, 20},
         {50, 30}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {60, 40}, {-195, 95}, {60, 40}},
        {"bottom-right, pivot centre",
         {1, 0},
         {1, 0},
         {0.5f, 0.5f},
         {-30, 20},
         {60, 40},
         {170, -80},
         {60, 40}},
        {"stretched both ways with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {0, 0},
         {380, 160}},
        {"stretched horizontally, pinned to the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {0, 100},
         {400, 30}},
        {"stretched, pivot bottom-left", {0, 0}, {1, 1}, {0, 0}, {10, 10}, {0, 0}, {-190, -90}, {400, 200}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = Rect(c.name, {0, 0}, {1, 1}, &parent->transform());
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        // Read with no Frame() in between, so the setters themselves must have updated the
        // Transform.
        ExpectVec(rt->transform().localPosition().xy(), c.wantLocal, c.name);
        ExpectVec(rt->size(), c.wantSize, c.name);
        // The rectangle is relative to the pivot: a 60 x 40 element with pivot (0, 1) has its
        // lower corner at (0, -40).
        Rect2 r = rt->rect();
        ExpectVec({r.x, r.y}, {-c.pivot.x * c.wantSize.x, -c.pivot.y * c.wantSize.y}, c.name);
    }
}

// Only the width depends on the parent here, since the anchors differ in x but share y = 1: 400 -
// 20 = 380 becomes 800 - 20 = 780, and the height stays 30.
TEST_F(RectTransformTest, StretchedChildFollowsItsParentsSize) {
    RectTransform* parent = Rect("parent", {0, 0}, {400, 200});
    RectTransform* bar = Rect("bar", {0, 0}, {0, 0}, &parent->transform());
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1});
    bar->SetSizeDelta({-20, 30});
    ExpectVec(bar->size(), {380, 30}, "before");
    parent->SetSizeDelta({800, 300});
    Frame();  // the layout pass rewrites every Transform
    ExpectVec(bar->size(), {780, 30}, "after");
    // The pivot sits on the parent's top edge, which rises from 100 to 150 as the height grows
    // from 200 to 300.
    ExpectVec(bar->transform().localPosition().xy(), {0, 150}, "after");
}

// Covers code that writes the Transform directly, past the rectangle's setters. The layout pass
// must adopt that move instead of putting the stored (100, 50) back.
TEST_F(RectTransformTest, OutsideMoveOfTheTransformIsTakenIntoAnchoredPosition) {
    RectTransform* rt = Rect("moved", {100, 50}, {40, 40});
    rt->transform().SetLocalPosition({130, 20, 5});
    Frame();
    ExpectVec(rt->anchoredPosition, {130, 20}, "anchored");
    // The two-dimensional anchoredPosition cannot hold a depth, so the pass has to leave z as it
    // was set.
    EXPECT_FLOAT_EQ(rt->transform().localPosition().z, 5);
    // A later setter starts from the moved place, not from the stale value.
    rt->SetAnchoredPosition({0, 0});
    ExpectVec(rt->transform().localPosition().xy(), {0, 0}, "set");
}

TEST_F(RectTransformTest, InstantiatedCopyPlacedByItsTransformKeepsThatPlace) {
    // The shop instantiates a tile under the strip and then sets its local position.
    RectTransform* strip = Rect("strip", {0, 0}, {600, 200});
    SceneObject* tileTemplate = Engine::Current().CreateTemplate("tile");
    auto* trt = tileTemplate->AddComponent<RectTransform>();
    trt->sizeDelta = {100, 100};
    trt->anchoredPosition = {7, 7};
    SceneObject* tile = Engine::Current().Instantiate(*tileTemplate, &strip->transform(), false);
    // This comes before the copy's first frame. The layout pass then finds a stored (7, 7) from
    // the template and a Transform at (-50, 50), and the Transform has to win.
    tile->transform().SetLocalPosition({-50, 50, 0});
    Frame();
    auto* rt = tile->GetComponent<RectTransform>();
    ExpectVec(rt->anchoredPosition, {-50, 50}, "anchored");
    ExpectVec(tile->transform().localPosition().xy(), {-50, 50}, "local");
}

// Points go in as screen pixels, so Screen() first turns canvas (200, 120) into pixel (1160, 420).
// The last check depends on the rotation: unturned, the scaled rectangle would reach 100 units to
// the right and contain the point 60 units out.
TEST_F(RectTransformTest, ScreenPointsMapIntoLocalSpaceThroughScaleAndRotation) {
    RectTransform* rt = Rect("turned", {200, 100}, {100, 50});
    rt->transform().SetLocalEulerAngles({0, 0, 90});
    rt->transform().SetLocalScale({2, 2, 1});
    Vec2 local;
    // Local (10, 0) → rotated 90° → (0, 20) after scale → canvas (200, 120).
    ASSERT_TRUE(rt->ScreenPointToLocalPoint(Screen({200, 120}), local));
    ExpectVec(local, {10, 0}, "local");
    EXPECT_TRUE(rt->ContainsScreenPoint(Screen({200, 100})));
    // 60 canvas units right of the centre is beyond the rotated rectangle's half height (25 × 2).
    EXPECT_FALSE(rt->ContainsScreenPoint(Screen({260, 100})));
}

// One table row: a screen of width x height pixels and the pixels per canvas unit expected for it.
// A match of 0 goes by the width and 1 by the height; the Expand and Shrink rows leave it at 0.
struct ScaleCase {
    ScreenMatchMode mode;
    float match;
    int width, height;
    float want;
};

std::string ScaleCaseName(const ::testing::TestParamInfo<ScaleCase>& info) {
    // Indexed by the enum's numeric value, so the strings must stand in the order of the
    // enumerators.
    static const char* const kModes[] = {"Match", "Expand", "Shrink"};
    const ScaleCase& c = info.param;
    // gtest allows only letters, digits and underscores in these names, so the fraction becomes a
    // percentage: 0.5 gives Match50_2400x1080. Names must also be unique within the suite, hence
    // mode, match and size together.
    return std::string(kModes[static_cast<int>(c.mode)]) + std::to_string(static_cast<int>(c.match * 100)) +
           "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}

class CanvasScaleTest : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaleTest, ReferenceResolutionScalesToTheScreen) {
    const ScaleCase& c = GetParam();
    canvas->screenMatchMode = c.mode;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFor(c.width, c.height), c.want, 1e-4f);
    // Area times scale must give the screen back: at 2400 x 1080 and scale 1.25 the area is 1920 x
    // 864 units.
    Vec2 size = canvas->SizeFor(c.width, c.height);
    EXPECT_NEAR(size.x * c.want, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(size.y * c.want, static_cast<float>(c.height), 1e-2f);
}

// The expected values follow from a 1920 x 1080 reference. For 2400 x 1080 the ratios are 2400 /
// 1920 = 1.25 and 1080 / 1080 = 1; Expand takes the smaller, Shrink the larger.
INSTANTIATE_TEST_SUITE_P(
    Modes, CanvasScaleTest,
    ::testing::Values(ScaleCase{ScreenMatchMode::Expand, 0, 1920, 1080, 1.0f},
                      ScaleCase{ScreenMatchMode::Expand, 0, 1280, 720, 2.0f / 3},
                      // A 2400 x 1080 phone: the height limits the fit, the width limits the cover.
                      ScaleCase{ScreenMatchMode::Expand, 0, 2400, 1080, 1.0f},
                      ScaleCase{ScreenMatchMode::Shrink, 0, 2400, 1080, 1.25f},
                      ScaleCase{ScreenMatchMode::MatchWidthOrHeight, 0, 2400, 1080, 1.25f},
                      ScaleCase{ScreenMatchMode::MatchWidthOrHeight, 1, 2400, 1080, 1.0f},
                      // Halfway blends the logarithms: sqrt(1.25 × 1).
                      ScaleCase{ScreenMatchMode::MatchWidthOrHeight, 0.5f, 2400, 1080, 1.118034f}),
    ScaleCaseName);

TEST_F(RectTransformTest, CanvasAreaFollowsTheScreenAndAnchoredElementsStayAtTheirCorner) {
    RectTransform* corner = Rect("corner", {0, 0}, {100, 100});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetAnchoredPosition({-10, -10});
    // The fixture also has a Screen() helper. A name before :: is looked up only among types and
    // namespaces, so this still reaches the engine's Screen.
    Screen::SetSize(2400, 1080);  // wider phone: the canvas area is 2400 x 1080 units at scale 1
    Frame();
    Vec2 corners[4];
    ASSERT_TRUE(corner->GetScreenCorners(corners));
    // Index 2 is the top-right corner. Screen y runs downwards, so the offset of -10 from the top
    // edge shows as y = 10, and x is 2400 - 10.
    ExpectVec(corners[2], {2390, 10}, "top-right corner in pixels");
    Screen::SetSize(1280, 720);  // scale 2/3: the 10-unit margin is 6.67 pixels
    Frame();
    ASSERT_TRUE(corner->GetScreenCorners(corners));
    ExpectVec(corners[2], {1280 - 10 * 2.0f / 3, 10 * 2.0f / 3}, "top-right corner at 2/3");
}

TEST_F(RectTransformTest, CameraCanvasGivesElementsWorldPositionsThatStayWhereTheyAreSet) {
    SceneObject* camObject = Engine::Current().CreateObject("Camera");
    camObject->tag = "MainCamera";
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 5;  // 10 units tall: 108 canvas units per world unit at 1080
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    RectTransform* caption = Rect("caption", {108, 0}, {200, 50});
    Frame();
    // 108 canvas units at 1080 / 10 = 108 units per world unit make exactly 1.
    ExpectVec(caption->transform().position().xy(), {1, 0}, "one unit right of the camera");
    // The caption is pinned in the world: the camera moves on, the caption's world place is put back.
    const Vec3 pinned = caption->transform().position();
    camObject->transform().SetPosition({3, 0, -10});
    Frame();
    caption->transform().SetPosition(pinned);
    Frame();
    ExpectVec(caption->transform().position().xy(), {1, 0}, "world place kept");
    Vec2 local;
    // The camera now stands at x = 3, so world x = 1 is 2 units to its left, or 216 pixels: 960 -
    // 216 = 744. That pixel must map to the caption's own origin.
    ASSERT_TRUE(caption->ScreenPointToLocalPoint(cam->WorldToScreenPoint({1, 0, 0}).xy(), local));
    ExpectVec(local, {0, 0}, "drawn where it stands in the world");
}

// ---- layout groups ----------------------------------------------------------------------

using LayoutGroupTest = UiFixture;

// The inactive child must take neither width nor spacing; if it did, b would sit 105 units further
// right. Equal top and bottom padding keeps the middle line at y = 0.
TEST_F(LayoutGroupTest, HorizontalGroupPlacesChildrenLeftToRightWithPaddingAndSpacing) {
    RectTransform* row = Rect("row", {0, 0}, {600, 200});
    auto* group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 20, 20};
    group->spacing = 5;
    group->childAlignment = TextAnchor::MiddleLeft;
    RectTransform* a = Rect("a", {0, 0}, {100, 50}, &row->transform());
    RectTransform* hidden = Rect("hidden", {0, 0}, {100, 50}, &row->transform());
    RectTransform* b = Rect("b", {0, 0}, {80, 100}, &row->transform());
    hidden->gameObject().SetActive(false);
    UI::ForceLayout();
    // Row's local rectangle: (-300, -100)..(300, 100). Children's centres:
    ExpectVec(a->transform().localPosition().xy(), {-300 + 10 + 50, 0}, "a");
    ExpectVec(b->transform().localPosition().xy(), {-300 + 10 + 100 + 5 + 40, 0},
              "b (the inactive one left out)");

    group->childAlignment = TextAnchor::UpperRight;
    group->reverseArrangement = true;
    UI::ForceLayout();
    // Total width 185 right-aligned inside 580: starts at 10 + 395 = 405 from the left; b first.
    ExpectVec(b->transform().localPosition().xy(), {-300 + 405 + 40, 100 - 20 - 50}, "b reversed");
    ExpectVec(a->transform().localPosition().xy(), {-300 + 405 + 85 + 50, 100 - 20 - 25}, "a reversed");
}

// The children start at 10 x 10 and the group overrides that: two gaps of 5 leave 300 of the 310
// units, so each child gets 100 and the centres fall at -105, 0 and 105.
TEST_F(LayoutGroupTest, ControlledAndExpandedChildrenShareTheRow) {
    RectTransform* row = Rect("row", {0, 0}, {310, 100});
    auto* group = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    group->spacing = 5;
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = group->childForceExpandHeight = true;
    RectTransform* kids[3];
    for (int i = 0; i < 3; ++i) kids[i] = Rect("k" + std::to_string(i), {0, 0}, {10, 10}, &row->transform());
    UI::ForceLayout();
    for (int i = 0; i < 3; ++i) {
        ExpectVec(kids[i]->size(), {100, 100}, "shared size");
        ExpectVec(kids[i]->transform().localPosition().xy(), {-155 + 50 + 105.0f * i, 0}, "shared place");
    }
}

// Starts at the top edge, y = 200. Child a is 100 high, so its centre is at 150; b follows after
// the gap of 10, with its centre at 70.
TEST_F(LayoutGroupTest, VerticalGroupStacksDownwards) {
    RectTransform* column = Rect("column", {0, 0}, {200, 400});
    auto* group = column->gameObject().AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    group->childAlignment = TextAnchor::UpperCenter;
    RectTransform* a = Rect("a", {0, 0}, {50, 100}, &column->transform());
    RectTransform* b = Rect("b", {0, 0}, {80, 40}, &column->transform());
    UI::ForceLayout();
    ExpectVec(a->transform().localPosition().xy(), {0, 200 - 50}, "a");
    ExpectVec(b->transform().localPosition().xy(), {0, 200 - 100 - 10 - 20}, "b");
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheTopLeftAndResizesCells) {
    RectTransform* grid = Rect("grid", {0, 0}, {400, 300});
    auto* group = grid->gameObject().AddComponent<GridLayoutGroup>();
    group->cellSize = {100, 80};
    group->spacing = {10, 20};
    group->padding = {5, 5, 5, 5};
    group->constraint = GridConstraint::FixedColumnCount;
    group->constraintCount = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Rect("c" + std::to_string(i), {0, 0}, {1, 1}, &grid->transform()));
    UI::ForceLayout();
    // Grid local rectangle (-200, -150)..(200, 150); cell (col, row) centre:
    auto centre = [](int col, int row) {
        // The steps are cell plus spacing: 100 + 10 across and 80 + 20 down, so cell (1, 1) is
        // centred at (-35, 5). The float literals matter, because a non-constant int inside the
        // braces would be a narrowing error.
        return Vec2{-200 + 5 + 50 + 110.0f * col, 150 - 5 - 40 - 100.0f * row};
    };
    const int place[5][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 5; ++i) {
        ExpectVec(cells[i]->size(), {100, 80}, "cell size");
        ExpectVec(cells[i]->transform().localPosition().xy(), centre(place[i][0], place[i][1]),
                  "cell " + std::to_string(i));
    }

    // Flexible: as many columns as fit (400 - 10 + 10) / 110 = 3; starting from the lower right,
    // filling columns first.
    group->constraint = GridConstraint::Flexible;
    // The start corner changes the filling order but not where the block stands: the two used
    // columns stay at the left, so child 0 goes to column 1, not column 2.
    group->startCorner = GridCorner::LowerRight;
    group->startAxis = GridAxis::Vertical;
    UI::ForceLayout();
    // Rows that fit: (300 - 10 + 20) / 100 = 3; 5 children in columns of 3 → 2 columns used.
    // Column-first order mirrored: child 0 at the last row and column of the used 2 x 3 block.
    ExpectVec(cells[0]->transform().localPosition().xy(), centre(1, 2), "first at the lower right");
    // Children 0 to 2 fill column 1, so child 3 opens column 0, again from the bottom row.
    ExpectVec(cells[3]->transform().localPosition().xy(), centre(0, 2), "fourth starts the next column");
}

}  // namespace
}  // namespace cadence::test

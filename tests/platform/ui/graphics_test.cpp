// What the interface draws: radial fill geometry, text textures (Cyrillic included) and their
// cache, and a rendered screen with every control.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/render/screenshot.h"
#include "platform/ui/ui_art.h"
#include "tests/platform/ui/controls_screen.h"
#include "tests/platform/ui/ui_fixture.h"
#include "platform/content/registry.h"

namespace cadence::test {
namespace {

// ---- radial fill ------------------------------------------------------------------------

struct FillCase {
    const char* name;
    Rect2 rect;
    float amount;
    FillOrigin360 origin;
    bool clockwise;
    float wantFraction;  // of the rectangle's area
    Rect2 within;        // every vertex lies inside this box
};

class RadialFillTest : public ::testing::TestWithParam<FillCase> {};

/// The case's words up to any colon, run together: "aquarterfromthebottomclockwise".
std::string FillCaseName(const ::testing::TestParamInfo<FillCase>& info) {
    std::string id;
    for (const char* p = info.param.name; *p && *p != ':'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) id += *p;
    }
    return id;
}

TEST_P(RadialFillTest, CoversTheSweptPartOfTheRectangle) {
    const FillCase& c = GetParam();
    UIMesh mesh;
    mesh.AddFan(RadialFillPolygon(c.rect, c.amount, c.origin, c.clockwise), c.rect, {0, 1}, {1, 0},
                Color::White());
    EXPECT_NEAR(mesh.Area(), c.wantFraction * c.rect.width * c.rect.height, 1e-2f) << c.name;
    for (const UIVertex& v : mesh.vertices) {
        EXPECT_GE(v.position.x, c.within.xMin() - 1e-3f) << c.name;
        EXPECT_LE(v.position.x, c.within.xMax() + 1e-3f) << c.name;
        EXPECT_GE(v.position.y, c.within.yMin() - 1e-3f) << c.name;
        EXPECT_LE(v.position.y, c.within.yMax() + 1e-3f) << c.name;
    }
    if (c.amount <= 0) {
        EXPECT_TRUE(mesh.indices.empty()) << c.name;
    }
}

const Rect2 kSquare{0, 0, 100, 100};
const Rect2 kWide{-100, -50, 200, 100};

INSTANTIATE_TEST_SUITE_P(
    Sweeps, RadialFillTest,
    ::testing::Values(
        FillCase{"nothing at 0", kSquare, 0, FillOrigin360::Bottom, true, 0, kSquare},
        FillCase{"nothing below 0", kSquare, -0.5f, FillOrigin360::Bottom, true, 0, kSquare},
        FillCase{"a quarter from the bottom, clockwise: the lower-left quadrant",
                 kSquare,
                 0.25f,
                 FillOrigin360::Bottom,
                 true,
                 0.25f,
                 {0, 0, 50, 50}},
        FillCase{"a quarter from the bottom, counter-clockwise: the lower-right quadrant",
                 kSquare,
                 0.25f,
                 FillOrigin360::Bottom,
                 false,
                 0.25f,
                 {50, 0, 50, 50}},
        FillCase{"a quarter from the top, clockwise: the upper-right quadrant",
                 kSquare,
                 0.25f,
                 FillOrigin360::Top,
                 true,
                 0.25f,
                 {50, 50, 50, 50}},
        FillCase{"half from the right, clockwise: the lower half",
                 kSquare,
                 0.5f,
                 FillOrigin360::Right,
                 true,
                 0.5f,
                 {0, 0, 100, 50}},
        FillCase{"three quarters from the left", kSquare, 0.75f, FillOrigin360::Left, true, 0.75f, kSquare},
        FillCase{"everything at 1", kSquare, 1, FillOrigin360::Bottom, true, 1, kSquare},
        FillCase{"everything above 1", kSquare, 1.5f, FillOrigin360::Top, false, 1, kSquare},
        // The sweep is by angle: 45 degrees of a 2:1 rectangle from the bottom is 1/16 of its area.
        FillCase{"an eighth of a wide rectangle",
                 kWide,
                 0.125f,
                 FillOrigin360::Bottom,
                 true,
                 0.0625f,
                 {-100, -50, 100, 50}}),
    FillCaseName);

TEST(ImageFillTest, FilledImagesBuildTheirGeometryFromTheFillSettings) {
    Harness h;
    SceneObject* o = Engine::Current().CreateObject("fill");
    auto* img = o->AddComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = static_cast<int>(FillOrigin360::Bottom);
    const Rect2 r{-50, -50, 100, 100};
    struct Step {
        float amount;
        float wantArea;
    };
    for (Step s : {Step{0, 0}, Step{0.25f, 2500}, Step{1, 10000}}) {
        img->fillAmount = s.amount;
        UIMesh mesh;
        img->PopulateMesh(r, {}, mesh);
        EXPECT_NEAR(mesh.Area(), s.wantArea, 1e-2f) << s.amount;
    }
    img->fillMethod = FillMethod::Horizontal;
    img->fillOrigin = 1;  // from the right
    img->fillAmount = 0.3f;
    UIMesh mesh;
    img->PopulateMesh(r, {}, mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_NEAR(mesh.vertices[0].position.x, 20, 1e-3f);
    EXPECT_NEAR(mesh.vertices[2].position.x, 50, 1e-3f);
    EXPECT_NEAR(mesh.Area(), 3000, 1e-2f);
}

TEST(ImageFillTest, SlicedImagesKeepTheirCornersAndScaleThemDownWhenTooSmall) {
    Harness h;
    SceneObject* o = Engine::Current().CreateObject("panel");
    auto* img = o->AddComponent<Image>();
    img->sprite = ui_art::RoundedPanel(10);  // 24 px, border 12
    img->type = ImageType::Sliced;
    img->border = ui_art::RoundedBorder(10);
    UIMesh mesh;
    img->PopulateMesh({0, 0, 300, 100}, {}, mesh);
    ASSERT_EQ(mesh.vertices.size(), 9u * 4);
    // The bottom-left piece is 12 x 12 units and shows the sprite's 12 x 12 corner.
    EXPECT_EQ(mesh.vertices[2].position, (Vec2{12, 12}));
    EXPECT_NEAR(mesh.vertices[2].uv.x, 0.5f, 1e-4f);
    EXPECT_NEAR(mesh.Area(), 300 * 100, 1e-1f);
    mesh.Clear();
    img->PopulateMesh({0, 0, 12, 100}, {}, mesh);  // narrower than both borders
    EXPECT_NEAR(mesh.vertices[2].position.x, 6, 1e-4f);
    img->fillCenter = false;
    mesh.Clear();
    img->PopulateMesh({0, 0, 300, 100}, {}, mesh);
    EXPECT_EQ(mesh.vertices.size(), 8u * 4);
}

// ---- text -------------------------------------------------------------------------------

int OpaquePixels(const Texture& t) {
    int n = 0;
    for (size_t i = 3; i < t.pixels().size(); i += 4) n += t.pixels()[i] > 128;
    return n;
}

TEST(TextTest, CyrillicTextRendersWithItsOwnGlyphs) {
    ASSERT_TRUE(TextCache::FontAvailable()) << "DejaVu Sans (fonts-dejavu-core) must be installed";
    auto word = TextCache::Render("Попытка 3", 48, false, 0, 0);
    ASSERT_TRUE(word);
    EXPECT_GT(word->width(), 150);
    EXPECT_GE(word->height(), 48);
    EXPECT_GT(OpaquePixels(*word), 500);
    // A font without the letters draws the same box for each of them: these two must differ.
    auto pe = TextCache::Render("П", 48, false, 0, 0);
    auto de = TextCache::Render("Д", 48, false, 0, 0);
    ASSERT_TRUE(pe && de);
    EXPECT_NE(pe->pixels(), de->pixels());
    auto bold = TextCache::Render("Попытка 3", 48, true, 0, 0);
    ASSERT_TRUE(bold);
    EXPECT_GT(OpaquePixels(*bold), OpaquePixels(*word)) << "bold is heavier";
}

using TextLabelTest = UiFixture;

TEST_F(TextLabelTest, TextIsRenderedOnceAndSharedUntilItChanges) {
    TextLabel* a = Rect("a", {0, 0}, {600, 80})->gameObject().AddComponent<TextLabel>();
    TextLabel* b = Rect("b", {0, 200}, {600, 80})->gameObject().AddComponent<TextLabel>();
    a->text = b->text = "Attempts 41";
    Bitmap frame;
    std::string error;
    ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    const int64_t afterFirst = TextCache::renderCount();
    EXPECT_EQ(a->texture(), b->texture()) << "same text, size and style: one texture";
    for (int i = 0; i < 5; ++i) {
        Frame();
        ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    }
    EXPECT_EQ(TextCache::renderCount(), afterFirst) << "unchanged text is not rendered again";
    a->text = "Attempts 42";
    ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    EXPECT_EQ(TextCache::renderCount(), afterFirst + 1);
    a->color = {1, 0, 0, 1};  // colour is applied when drawing
    ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    EXPECT_EQ(TextCache::renderCount(), afterFirst + 1);
    // A different screen size means a different pixel size.
    ASSERT_TRUE(RenderScene(1280, 720, frame, error)) << error;
    EXPECT_EQ(TextCache::renderCount(), afterFirst + 3);
}

TEST_F(TextLabelTest, WrappingBreaksLinesAtTheRectangleWidth) {
    TextLabel* l = Rect("para", {0, 0}, {300, 400})->gameObject().AddComponent<TextLabel>();
    l->text = "one two three four five six seven eight";
    l->fontSize = 30;
    const Rect2 wrapped = l->Block();
    l->wrapping = false;
    const Rect2 single = l->Block();
    EXPECT_LE(wrapped.width, 300.5f);
    EXPECT_GT(single.width, 300);
    EXPECT_GT(wrapped.height, 1.5f * single.height) << "more than one line";
    EXPECT_NEAR(single.height, l->PreferredSize().y, 1.0f);
    EXPECT_NEAR(single.width, l->PreferredSize().x, 2.0f);
    // Upper-left alignment pins the block to the top-left corner of the rectangle.
    EXPECT_NEAR(single.x, -150, 1e-3f);
    EXPECT_NEAR(single.yMax(), 200, 1e-3f);
    l->alignment = TextAnchor::LowerRight;
    const Rect2 lowerRight = l->Block();
    EXPECT_NEAR(lowerRight.xMax(), 150, 1e-3f);
    EXPECT_NEAR(lowerRight.y, -200, 1e-3f);
}

// ---- rendered pixels --------------------------------------------------------------------

Color32 At(const Bitmap& b, Vec2 p) {
    return b.At(static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST_F(TextLabelTest, ACyrillicLabelPutsInkOnTheScreen) {
    TextLabel* l = Rect("ru", {0, 0}, {800, 100})->gameObject().AddComponent<TextLabel>();
    l->text = "Попытка 7";
    l->fontSize = 64;
    l->color = {1, 0.8f, 0, 1};
    l->alignment = TextAnchor::MiddleCenter;
    Bitmap frame;
    std::string error;
    ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    int inked = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            Color32 c = frame.At(x, y);
            const bool ink = c.r > 128 && c.g > 100 && c.b < 60;
            const bool inBox = x >= 560 && x < 1360 && y >= 490 && y < 590;
            (inBox ? inked : outside) += ink;
        }
    }
    EXPECT_GT(inked, 1500);
    EXPECT_EQ(outside, 0);
}

TEST_F(TextLabelTest, AQuarterRadialFillPaintsOnlyItsQuadrant) {
    Image* img = Panel("quarter", {0, 0}, {400, 400});
    img->color = {0, 1, 0, 1};
    img->type = ImageType::Filled;
    img->fillAmount = 0.25f;
    Bitmap frame;
    std::string error;
    ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    auto green = [&](Vec2 canvasPoint) { return At(frame, Screen(canvasPoint)).g > 200; };
    EXPECT_TRUE(green({-100, -100}));
    EXPECT_FALSE(green({100, -100}));
    EXPECT_FALSE(green({100, 100}));
    EXPECT_FALSE(green({-100, 100}));
    img->fillAmount = 1;
    ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    EXPECT_TRUE(green({100, 100}));
    img->fillAmount = 0;
    ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    EXPECT_FALSE(green({-100, -100}));
}

TEST_F(TextLabelTest, GroupAlphaFadesEverythingBelowAndLaterSiblingsDrawOnTop) {
    RectTransform* fading = Rect("fading", {0, 0}, {400, 400});
    fading->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* white = Panel("white", {0, 0}, {400, 400}, &fading->transform());
    white->color = {1, 1, 1, 1};
    Image* red = Panel("red", {100, 0}, {100, 100});  // after the group: drawn over it, unfaded
    red->color = {1, 0, 0, 1};
    Bitmap frame;
    std::string error;
    ASSERT_TRUE(RenderScene(1920, 1080, frame, error)) << error;
    Color32 faded = At(frame, Screen({-100, 0}));  // white at half alpha over the black clear
    EXPECT_NEAR(faded.r, 128, 3);
    EXPECT_NEAR(faded.g, 128, 3);
    Color32 top = At(frame, Screen({100, 0}));
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.g, 0);
}

TEST(ControlsScreenTest, EveryControlIsDrawnWhereItStands) {
    Harness h;
    Screen::SetSize(1280, 720);
    ControlsScreen s = BuildControlsScreen();
    h.Frame();
    // Focus the field and type into it, then hover the play button.
    Vec2 fieldCentre;
    {
        Vec2 corners[4];
        ASSERT_TRUE(s.field->GetComponent<RectTransform>()->GetScreenCorners(corners));
        fieldCentre = (corners[0] + corners[2]) * 0.5f;
    }
    Input::InjectPointerDown(fieldCentre);
    h.Frame();
    Input::InjectPointerUp(fieldCentre);
    h.Frame();
    Input::InjectText("-1,5");
    h.Frame();
    Vec2 playCorners[4];
    ASSERT_TRUE(s.playButton->GetComponent<RectTransform>()->GetScreenCorners(playCorners));
    Input::InjectPointerMove((playCorners[0] + playCorners[2]) * 0.5f);
    h.Frame();
    ASSERT_TRUE(s.field->isFocused());
    EXPECT_EQ(s.field->text, "-1,5");
    EXPECT_EQ(s.playButton->currentState(), Selectable::State::Highlighted);

    Bitmap frame;
    std::string error;
    ASSERT_TRUE(RenderScene(1280, 720, frame, error)) << error;
    const char* out = std::getenv("CADENCE_UI_SCREENSHOT");
    // Written where it bothers nobody unless asked for (CADENCE_UI_SCREENSHOT=docs/ui/controls.png).
    const std::string path =
        out && *out ? std::string(out) : (std::filesystem::temp_directory_path() / "cadence-ui-controls.png").string();
    ASSERT_TRUE(WritePng(frame, path, error)) << error;
    std::cout << "screenshot: " << path << "\n";

    auto px = [&](Vec2 canvasPoint) { return At(frame, CanvasToPixels(canvasPoint, 1280, 720)); };
    // Backdrop from the camera, the light panel over it.
    Color32 backdrop = px({900, -500});
    EXPECT_LT(backdrop.r, 40);
    EXPECT_GT(backdrop.b, 40);
    Color32 panel = px({-850, -400});
    EXPECT_GT(panel.r, 220);
    // The disabled button is drawn with the disabled tint: greyer and paler than its red.
    Color32 retry = px({-500 + 0 - 100, 300});  // left part of the centre button, away from its label
    EXPECT_GT(retry.b, retry.r);
    // The toggle that is on shows its green check; the one that is off does not.
    Vec2 onBox{-500 - 60 - 248, -30 + 200}, offBox{-500 - 60 - 248, -30 + 120};
    // A point on the check mark's stroke (its lower corner is 0.42, 0.74 of the picture, y down).
    const Vec2 onStroke{(0.42f - 0.5f) * 44, -(0.74f - 0.5f) * 44 + 2};
    Color32 onCheck = px(onBox + onStroke), offCheck = px(offBox + onStroke);
    EXPECT_GT(onCheck.g, onCheck.r + 40);
    EXPECT_GT(offCheck.r, 200);
    // The slider's fill is orange up to 70 % of the track and grey after it.
    Color32 filled = px({-500 - 60 - 200, -60}), empty = px({-500 - 60 + 250, -60});
    EXPECT_GT(filled.r, 200);
    EXPECT_LT(filled.b, 100);
    EXPECT_LT(empty.r, 220);
    EXPECT_GT(empty.b, 150);
    // Radial fill: the quarter is yellow in its lower-left quadrant only.
    Color32 quarterIn = px({130 - 40, -380 - 40}), quarterOut = px({130 + 40, -380 + 40});
    EXPECT_GT(quarterIn.r, 200);
    EXPECT_GT(quarterIn.g, 150);
    EXPECT_LT(quarterOut.g, 120);
    // The wheel: red on the right half, blue lower left, green upper left.
    Color32 right = px({420 + 40, -380}), lowerLeft = px({420 - 30, -380 - 30}),
            upperLeft = px({420 - 30, -380 + 30});
    EXPECT_GT(right.r, 180);
    EXPECT_GT(lowerLeft.b, 180);
    EXPECT_GT(upperLeft.g, 180);
    EXPECT_LT(upperLeft.b, 120);
    // The Cyrillic caption puts white ink in its row.
    int ink = 0;
    for (int x = 0; x < 640; ++x) {
        Vec2 p = CanvasToPixels({-30, -130}, 1280, 720) + Vec2{static_cast<float>(x), 0};
        if (p.x < 1280) ink += At(frame, p).r > 200 && At(frame, p).b > 200;
    }
    EXPECT_GT(ink, 20);
    // The strip clips its content: nothing of the skins shows right of the viewport.
    Color32 beyond = px({420 + 450 + 20, 260});
    EXPECT_LT(beyond.r, 60);
}

}  // namespace
}  // namespace cadence::test

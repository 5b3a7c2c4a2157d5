/*
 * Checks the camera's mapping between world units and screen pixels, and how the main camera is
 * chosen. Each view case sets the screen size first, because the view's width comes from the
 * screen's aspect, then compares the view rectangle, its corners and its centre with values worked
 * out from the case. Points are then sent through both conversions and must come back unchanged.
 * The last test changes two cameras step by step, so each expectation there depends on the state
 * left by the lines before it.
 */
#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/harness/harness.h"
#include "platform/render/camera.h"
#include "render_fixture.h"

namespace cadence {
namespace {

struct ViewCase {
    const char* name;
    Vec3 cameraAt;
    float orthographicSize;
    int width, height;
};

class CameraView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraView, WorldAndScreenRoundTrip) {
    const ViewCase& c = GetParam();
    Harness h;
    Screen::SetSize(c.width, c.height);
    SceneObject* o = h.engine().CreateObject("cam");
    o->transform().SetPosition(c.cameraAt);
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = c.orthographicSize;

    // The view is 2 * size tall, as wide as the screen's aspect, centred on the camera.
    const Rect2 view = cam->ViewRect();
    // The casts keep the division from being done in integers: 1280 x 720 must give 1.778, not 1.
    // With size 5 that view is 10 units tall and about 17.78 wide.
    const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
    EXPECT_NEAR(view.height, 2 * c.orthographicSize, 1e-4f);
    EXPECT_NEAR(view.width, 2 * c.orthographicSize * aspect, 1e-4f);
    EXPECT_NEAR(view.center().x, c.cameraAt.x, 1e-4f);
    EXPECT_NEAR(view.center().y, c.cameraAt.y, 1e-4f);

    // Corners: the top-left pixel corner is the view's top-left, y grows downwards on screen.
    Vec3 tl = cam->ScreenToWorldPoint({0, 0, 0});
    EXPECT_NEAR(tl.x, view.xMin(), 1e-4f);
    EXPECT_NEAR(tl.y, view.yMax(), 1e-4f);
    Vec3 br = cam->ScreenToWorldPoint({static_cast<float>(c.width), static_cast<float>(c.height), 0});
    EXPECT_NEAR(br.x, view.xMax(), 1e-3f);
    EXPECT_NEAR(br.y, view.yMin(), 1e-3f);
    Vec3 centre = cam->WorldToScreenPoint({c.cameraAt.x, c.cameraAt.y, 0});
    EXPECT_NEAR(centre.x, c.width * 0.5f, 1e-3f);
    EXPECT_NEAR(centre.y, c.height * 0.5f, 1e-3f);
    EXPECT_NEAR(centre.z, -c.cameraAt.z, 1e-4f);  // distance in front of the camera

    // The second point lies far outside the view, since the mapping must not clamp. Depth has to
    // survive too: with the camera at z -10, a point at z 3 gets a screen z of 13.
    const Vec3 worldPoints[] = {{c.cameraAt.x + 1.25f, c.cameraAt.y - 2.5f, 3},
                                {c.cameraAt.x - 100, c.cameraAt.y + 40, 0},
                                {0, 0, 0}};
    for (Vec3 w : worldPoints) {
        Vec3 s = cam->WorldToScreenPoint(w);
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, w.x, 1e-3f);
        EXPECT_NEAR(back.y, w.y, 1e-3f);
        EXPECT_NEAR(back.z, w.z, 1e-4f);
    }
    // And from the screen side: a pointer position maps back onto itself.
    const Vec3 pointer{c.width * 0.3f, c.height * 0.8f, 10};
    // The pointer's z of 10 is a distance from the camera, so a camera at z -10 puts the point on
    // the plane z = 0.
    Vec3 there = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(pointer));
    EXPECT_NEAR(there.x, pointer.x, 1e-2f);
    EXPECT_NEAR(there.y, pointer.y, 1e-2f);
    EXPECT_NEAR(there.z, pointer.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Render, CameraView,
                         ::testing::Values(ViewCase{"centred", {0, 0, -10}, 5, 1280, 720},
                                           ViewCase{"moved", {37.5f, -4, -10}, 7.5f, 1920, 1080},
                                           ViewCase{"narrowScreen", {3, 2, -5}, 5, 800, 600},
                                           ViewCase{"tallScreen", {-12, 6, -1}, 2, 600, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraMain, PrefersTheMainCameraTagThenLowestDepth) {
    Harness h;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* a = h.engine().CreateObject("a")->AddComponent<Camera>();
    auto* b = h.engine().CreateObject("b")->AddComponent<Camera>();
    a->depth = 3;
    b->depth = 1;
    EXPECT_EQ(Camera::main(), b);
    // The tag outranks depth: a wins although its depth is still 3 against 1.
    a->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a);
    // A disabled camera is passed over even with the tag, so the choice falls back to b.
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    // Deactivating the object rules its camera out just as disabling the component does, which
    // leaves no candidate.
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace cadence

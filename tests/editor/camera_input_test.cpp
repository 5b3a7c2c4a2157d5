// The editor's joystick, camera panning and picking.
#include <cmath>

#include "editor/icommand.h"
#include "editor/level_redactor_camera.h"
#include "editor/object_selector.h"
#include "editor/virtual_joystick.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/editor/editor_fixture.h"
#include "platform/content/registry.h"

namespace cadence {
namespace {

using testing::EditorTest;

class JoystickTest : public EditorTest {
  protected:
    // The tests pass raw screen pixels, so a frame is run and the layout forced at the end, which
    // settles the pad's rectangle before a press is measured against it.
    JoystickTest() {
        SceneObject* canvasObject = engine().CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::ScreenSpaceOverlay;
        SceneObject* pad = engine().CreateObject("Pad", &canvasObject->transform());
        auto* rect = pad->AddComponent<RectTransform>();
        rect->sizeDelta = Vec2{200, 200};
        pad->AddComponent<Image>();
        SceneObject* knob = engine().CreateObject("Knob", &pad->transform());
        knobRect = knob->AddComponent<RectTransform>();
        knob->AddComponent<Image>();
        stick = pad->AddComponent<VirtualJoystick>();
        h.Frame();
        UI::ForceLayout();
    }
    VirtualJoystick* stick = nullptr;
    RectTransform* knobRect = nullptr;
    // The pad is centred on the 1280 x 720 screen, 200 canvas units = 200 pixels.
    Vec2 centre{640, 360};
};

// The pad is 200 pixels wide, so 100 pixels from the centre is the full radius and gives 1. The
// knob moves by the same 100 units.
TEST_F(JoystickTest, APressAtTheRightEdgeGivesFullRight) {
    stick->CalculateInputVector(centre + Vec2{100, 0});
    EXPECT_NEAR(stick->InputVector().x, 1, 1e-4);
    EXPECT_NEAR(stick->InputVector().y, 0, 1e-4);
    EXPECT_NEAR(knobRect->anchoredPosition.x, 100, 1e-3);
}

// The corner would give (1, 1) with a length of 1.414, so the vector is scaled back to 0.7071 on
// each axis. The pixel offset of -100 points up the screen and comes out as a positive y.
TEST_F(JoystickTest, ADragToACornerStaysOnTheUnitCircle) {
    stick->CalculateInputVector(centre + Vec2{100, -100});  // screen y grows downwards
    const Vec3 v = stick->InputVector();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 1, 1e-4);
    EXPECT_NEAR(v.x, 0.7071f, 1e-3);
    EXPECT_NEAR(v.y, 0.7071f, 1e-3);
}

class PanTest : public EditorTest {
  protected:
    PanTest() {
        SceneObject* cameraObject = engine().CreateObject("Camera");
        cameraObject->AddComponent<Camera>();
        follow = engine().CreateObject("Follow");
        // The y and z values are not zero, so a camera that passed on more than its x would
        // visibly overwrite them.
        follow->transform().SetPosition(Vec3{0, 5, 2});
        pan = cameraObject->AddComponent<LevelRedactorCamera>();
        pan->minSpeed = 1;
        pan->maxSpeed = 4;
        pan->followObjects = &follow->transform();
    }
    LevelRedactorCamera* pan = nullptr;
    SceneObject* follow = nullptr;
};

TEST_F(PanTest, HoldingRampsFromMinimumToMaximumSpeed) {
    pan->Press(Vec3{1, 0, 0});
    h.RunSeconds(1.4f, 1.0f / 60.0f);
    EXPECT_NEAR(pan->speed(), 4, 0.05f);
    const float x = pan->transform().position().x;
    // At the minimum speed 1.4 seconds would cover only 1.4 units, so passing 2 shows that the
    // speed rose on the way.
    EXPECT_GT(x, 2.0f);
    pan->Release();
    h.Frames(10);
    EXPECT_FLOAT_EQ(pan->transform().position().x, x) << "releasing stops at once";
    pan->Press(Vec3{1, 0, 0});
    // No frame runs between the press and this check, so Press itself has to reset the speed.
    EXPECT_FLOAT_EQ(pan->speed(), 1) << "a new press starts at the minimum again";
}

TEST_F(PanTest, EqualSpeedsPanAtThatConstantSpeed) {
    pan->minSpeed = pan->maxSpeed = 3;
    pan->Press(Vec3{0, 1, 0});
    h.Frames(60, 1.0f / 60.0f);
    // Sixty frames of 1/60 second at 3 units per second make 3 units. The tolerance allows for
    // about one frame of movement, 0.05.
    EXPECT_NEAR(pan->transform().position().y, 3, 0.06f);
}

TEST_F(PanTest, OnlyTheCamerasXIsPassedOn) {
    pan->Press(Vec3{0.6f, 0.8f, 0});
    h.Frames(30);
    const Vec3 f = follow->transform().position();
    EXPECT_FLOAT_EQ(f.x, pan->transform().position().x);
    EXPECT_FLOAT_EQ(f.y, 5);
    EXPECT_FLOAT_EQ(f.z, 2);
}

TEST_F(EditorTest, TouchingTheSelectionRegistersASelectionAgain) {
    SceneObject* level = engine().CreateObject("Level");
    auto* c = engine().CreateObject("Editor")->AddComponent<LevelRedactor_UI_Controller>();
    c->parent = &level->transform();
    h.Frame();
    c->SelectObject(0);
    WorldObject* placed = c->CreateObjectAt({0, 0});
    // The count is taken after the object is placed, so commands registered by placing it are left
    // out and the difference of one comes from Pick alone.
    const size_t before = UndoRegistrator::UndoList().size();
    placed->Object().GetComponent<ObjectSelector>()->Pick();
    EXPECT_EQ(UndoRegistrator::UndoList().size(), before + 1);
    EXPECT_EQ(UndoRegistrator::UndoList().back()->Name(), "Select Object");
}

}  // namespace
}  // namespace cadence

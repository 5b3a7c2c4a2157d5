// The level's tap: a press on the interface (the pause button) is no jump; presses elsewhere,
// Space and the pad's A are.
#include <gtest/gtest.h>

#include "gameplay/tap_input.h"
#include "platform/core/screen.h"
#include "platform/harness/harness.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace cadence {
namespace {

// Sums the edges ReadTap gives over all frames. As `down` and `up` are added as numbers, a press
// seen in two frames would show as 2, not just as "pressed".
class TapProbe : public ComponentBase<TapProbe> {
  public:
    int downs = 0, ups = 0;
    void Update() override {
        TapInput::Edges e = TapInput::ReadTap();
        downs += e.down;
        ups += e.up;
    }
};

struct TapCase {
    const char* name;
    bool overButton;
    bool useKey;
    int downs;
};

class TapFilter : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapFilter, InterfacePressesAreNoJumps) {
    Harness h;
    Screen::SetSize(1920, 1080);
    SceneObject* canvasObject = h.engine().CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    SceneObject* button = h.engine().CreateObject("PauseButton", &canvasObject->transform());
    auto* rt = button->AddComponent<RectTransform>();
    rt->SetSizeDelta({200, 200});
    rt->SetAnchoredPosition({800, 400});  // top right
    button->AddComponent<Image>();
    auto* probe = h.engine().CreateObject("probe")->AddComponent<TapProbe>();
    h.Frame();

    // The button sits 800 right of and 400 above the screen centre (960, 540), while pointer y
    // grows downwards, so its centre is (1760, 140). At 200 by 200 it covers x 1660 to 1860 and y
    // 40 to 240, which leaves (500, 700) well outside.
    const Vec2 onButton{960 + 800, 540 - 400}, elsewhere{500, 700};
    const Vec2 at = GetParam().overButton ? onButton : elsewhere;
    if (GetParam().useKey) {
        // The pointer is moved onto the button but not pressed: Space has to count even while the
        // pointer rests on the interface.
        Input::InjectPointerMove(at);
        Input::InjectKey(Key::Space, true);
    } else {
        Input::InjectPointerDown(at);
    }
    // Press and release get a frame each, so the probe reads the two edges in separate updates.
    h.Frame();
    if (GetParam().useKey) Input::InjectKey(Key::Space, false);
    else Input::InjectPointerUp(at);
    h.Frame();
    EXPECT_EQ(probe->downs, GetParam().downs);
    EXPECT_EQ(probe->ups, 1) << "a release always passes, so a held jump ends";
}

INSTANTIATE_TEST_SUITE_P(Gameplay, TapFilter,
                         ::testing::Values(TapCase{"PointerOnButton", true, false, 0},
                                           TapCase{"PointerElsewhere", false, false, 1},
                                           TapCase{"SpaceWithPointerOnButton", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence

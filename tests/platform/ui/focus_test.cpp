// Keyboard and gamepad focus: spatial moves, Tab order, presses, consumed keys, panels over a
// screen, the back action and the focus ring.
#include <string>
#include <vector>

#include "platform/ui/focus.h"
#include "tests/platform/ui/ui_fixture.h"
#include "platform/content/registry.h"

namespace cadence::test {
namespace {

// Records what the game sees of the tap keys after the interface had its turn.
class TapProbe : public ComponentBase<TapProbe> {
  public:
    CADENCE_TYPE(TapProbe);
    void Update() override {
        // tapDown and escape latch: once true they stay true, so a test can check them after
        // several frames. held is overwritten on each update, so it has to be read while the key
        // is still down.
        tapDown = tapDown || Input::GetTapDown();
        escape = escape || Input::GetPauseDown();
        held = Input::GetTap();
    }
    bool tapDown = false, escape = false, held = false;
};

class FocusTest : public UiFixture {
  protected:
    // Press and release get a frame each, so the interface handles the press before the release is
    // injected, and both are done when the helper returns. A test that has to look while a key is
    // held injects it by hand instead.
    void Key(Key k) {
        Input::InjectKey(k, true);
        Frame();
        Input::InjectKey(k, false);
        Frame();
    }
    void Pad(PadButton b) {
        Input::InjectButton(b, true);
        Frame();
        Input::InjectButton(b, false);
        Frame();
    }
    std::string Focused() {
        // With nothing focused the result is an empty string, which tests compare against
        // directly.
        Selectable* s = UI::focused();
        return s ? s->gameObject().name : "";
    }
    /// A 2 x 2 grid of buttons counting their clicks: a b / c d.
    void Grid() {
        // Canvas y grows upwards, so a and b at y = 100 form the upper row. The buttons are also
        // created in reading order.
        for (auto [name, at] : std::vector<std::pair<std::string, Vec2>>{
                 {"a", {-200, 100}}, {"b", {200, 100}}, {"c", {-200, -100}}, {"d", {200, -100}}}) {
            Button* b = MakeButton(name, at, {200, 80});
            // name is copied into the listener because the list it comes from is gone once the
            // loop ends, while the listener runs later.
            b->onClick.AddListener([this, name] { clicks.push_back(name); });
        }
    }
    std::vector<std::string> clicks;
};

TEST_F(FocusTest, TheFirstKeyFocusesTheTopLeftControlAndArrowsMoveByPlace) {
    Grid();
    Frame();
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(UI::focusVisible());
    Key(Key::Down);  // nothing focused: the first control takes the focus, nothing else happens
    EXPECT_EQ(Focused(), "a");
    EXPECT_TRUE(UI::focusVisible());
    Key(Key::Right);
    EXPECT_EQ(Focused(), "b");
    Key(Key::Right);  // nothing further right: the focus stays
    EXPECT_EQ(Focused(), "b");
    Key(Key::Down);
    EXPECT_EQ(Focused(), "d");
    // The pad carries on from where the keyboard left the focus: d at (200, -100), left to c, then
    // up to a.
    Pad(PadButton::DpadLeft);
    EXPECT_EQ(Focused(), "c");
    Pad(PadButton::DpadUp);
    EXPECT_EQ(Focused(), "a");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, AControlMarkedFirstFocusTakesTheFocusWhenAPanelOpens) {
    Grid();
    // The grid has to hold the focus before the panel exists, so that opening the panel takes it
    // away from a.
    Key(Key::Tab);
    Image* dim = Panel("dim", {0, 0}, {1920, 1080});
    MakeButton("close", {300, 200}, {80, 80}, &dim->transform());
    MakeButton("play", {0, -100}, {300, 100}, &dim->transform())->firstFocus = true;
    // One frame without any input is enough for the focus to move into the panel.
    Frame();
    EXPECT_EQ(Focused(), "play") << "not the close button, first in reading order";
}

TEST_F(FocusTest, TabWalksInReadingOrderAndWrapsShiftTabGoesBack) {
    Grid();
    Key(Key::Tab);
    std::vector<std::string> seen{Focused()};
    for (int i = 0; i < 4; ++i) {
        Key(Key::Tab);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d", "a"}));
    // Shift is injected directly so that it stays down through both frames of the Tab press. The
    // focus is on a here, so going back wraps round to d.
    Input::InjectKey(Key::Shift, true);
    Key(Key::Tab);
    Input::InjectKey(Key::Shift, false);
    EXPECT_EQ(Focused(), "d");
}

TEST_F(FocusTest, EnterSpaceAndAPressTheFocusedControlAndTheGameDoesNotSeeTheKey) {
    Grid();
    auto* probe = Engine::Current().CreateObject("probe")->AddComponent<TapProbe>();
    Key(Key::Tab);
    Key(Key::Return);
    Key(Key::Right);
    Input::InjectKey(Key::Space, true);
    Frame();
    EXPECT_FALSE(probe->held) << "a Space that pressed a control is no tap while held";
    Input::InjectKey(Key::Space, false);
    Frame();
    Pad(PadButton::A);
    // Return pressed a, Right moved to b, then Space and the pad's A each pressed b.
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_FALSE(probe->tapDown);
}

TEST_F(FocusTest, WithNothingToReachTheKeysBelongToTheGame) {
    // The only control on the screen is outside navigation, so neither key below has anything to
    // focus or press.
    Button* pause = MakeButton("pause", {800, 450}, {150, 150});
    pause->navigation = Navigation::None;
    auto* probe = Engine::Current().CreateObject("probe")->AddComponent<TapProbe>();
    Key(Key::Up);
    Key(Key::Space);
    EXPECT_TRUE(probe->tapDown);
    EXPECT_EQ(Focused(), "") << "a control outside navigation never takes the focus";
}

TEST_F(FocusTest, APanelOverTheScreenKeepsTheFocusInsideAndHandsItBackWhenItCloses) {
    Grid();
    // The first key only puts the focus on a; it takes Right to reach b.
    Key(Key::Down);
    Key(Key::Right);
    ASSERT_EQ(Focused(), "b");
    // A dimmed backdrop over everything, a panel with two buttons on it.
    Image* dim = Panel("dim", {0, 0}, {1920, 1080});
    // Both buttons are children of the backdrop, so deactivating it later removes the whole panel
    // in one step.
    Button* yes = MakeButton("yes", {-100, 0}, {150, 80}, &dim->transform());
    MakeButton("no", {100, 0}, {150, 80}, &dim->transform());
    int yesClicks = 0;
    yes->onClick.AddListener([&] { ++yesClicks; });
    Frame();
    EXPECT_EQ(Focused(), "yes") << "the covered control loses the focus to the panel's first";
    Key(Key::Up);  // the grid behind the panel cannot be reached
    EXPECT_EQ(Focused(), "yes");
    Key(Key::Right);
    EXPECT_EQ(Focused(), "no");
    // Back from no to yes, so that Return lands on the button whose clicks are counted.
    Key(Key::Left);
    Key(Key::Return);
    EXPECT_EQ(yesClicks, 1);
    dim->gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "a");
}

TEST_F(FocusTest, ASliderTakesArrowsAlongItsAxisAndAToggleFlipsOnEnter) {
    Image* track = Panel("volume", {0, 100}, {400, 40});
    auto* slider = track->gameObject().AddComponent<Slider>();
    slider->value = 0.5f;
    Image* box = Panel("retry", {0, -100}, {60, 60});
    auto* toggle = box->gameObject().AddComponent<Toggle>();
    toggle->isOn = false;
    Key(Key::Tab);
    ASSERT_EQ(Focused(), "volume");
    Key(Key::Right);
    EXPECT_NEAR(slider->value, 0.6f, 1e-5f);
    // Each arrow moves the value by 0.1: 0.5 went up to 0.6, and two steps left bring it to 0.4.
    Pad(PadButton::DpadLeft);
    Pad(PadButton::DpadLeft);
    EXPECT_NEAR(slider->value, 0.4f, 1e-5f);
    EXPECT_EQ(Focused(), "volume");
    // Down runs across the slider's axis, so it moves the focus and leaves the value alone.
    Key(Key::Down);
    EXPECT_EQ(Focused(), "retry");
    Key(Key::Space);
    EXPECT_TRUE(toggle->isOn);

    slider->wholeNumbers = true;
    // The range is widened before the value is set, so that 3 lies inside it.
    slider->maxValue = 10;
    slider->SetValue(3);
    // The focus is still on the toggle, so Up has to return it to the slider before Right can step
    // 3 to 4.
    Key(Key::Up);
    Key(Key::Right);
    EXPECT_FLOAT_EQ(slider->value, 4) << "whole-number sliders step by one";
}

TEST_F(FocusTest, EscapeAndBRunTheBackActionThatIsShownWithTheHighestPriority) {
    Button* back = MakeButton("back", {-800, -450}, {200, 80});
    int backs = 0, panelBacks = 0;
    back->onClick.AddListener([&] { ++backs; });
    // This action works through a button: running it fires the button's onClick, which backs
    // counts. The panel's action further down uses its own onBack instead.
    canvasObject->AddComponent<BackAction>()->button = back;
    auto* probe = Engine::Current().CreateObject("probe")->AddComponent<TapProbe>();

    Key(Key::Escape);
    Pad(PadButton::B);
    EXPECT_EQ(backs, 2);
    EXPECT_FALSE(probe->escape) << "the back key is used up by the screen";

    SceneObject* panel = &Panel("panel", {0, 0}, {600, 400})->gameObject();
    BackAction* onPanel = panel->AddComponent<BackAction>();
    onPanel->onBack.AddListener([&] { ++panelBacks; });
    Key(Key::Escape);
    EXPECT_EQ(panelBacks, 1) << "the panel enabled last takes back";
    canvasObject->GetComponent<BackAction>()->priority = 1;
    Key(Key::Escape);
    EXPECT_EQ(backs, 3) << "a higher priority wins over the later one";
    // Lowered again so that the next Escape reaches this action because the panel is hidden, not
    // because of its priority.
    canvasObject->GetComponent<BackAction>()->priority = 0;
    panel->SetActive(false);
    Key(Key::Escape);
    EXPECT_EQ(backs, 4) << "a hidden panel's back does not count";
    EXPECT_EQ(panelBacks, 1);

    // The panel is still hidden, so disabling this action leaves none to take the key.
    canvasObject->GetComponent<BackAction>()->SetEnabled(false);
    Key(Key::Escape);
    EXPECT_TRUE(probe->escape) << "without a back action Escape reaches the game (the level's pause)";
}

TEST_F(FocusTest, APointerPressHidesTheRingAndAKeyBringsItBack) {
    Grid();
    Key(Key::Tab);
    EXPECT_TRUE(UI::focusVisible());
    Click({200, -100});
    EXPECT_FALSE(UI::focusVisible());
    EXPECT_EQ(clicks, (std::vector<std::string>{"d"}));
    // The click left the focus on d, so Left arrives at c.
    Key(Key::Left);  // keys go on from the control the pointer pressed
    EXPECT_TRUE(UI::focusVisible());
    EXPECT_EQ(Focused(), "c");
}

TEST(FocusRing, SurroundsTheBoxWithAClosedBandOnEveryScale) {
    for (float scale : {0.5f, 1.0f, 2.0f}) {
        std::vector<Vertex> v;
        std::vector<int> i;
        const Rect2 box{100, 100, 300, 80};
        focus::RingMesh(box, scale, 0.5f, v, i);
        ASSERT_FALSE(v.empty());
        // The indices form a triangle list, three to a triangle.
        ASSERT_EQ(i.size() % 3, 0u);
        float minX = 1e9f, maxX = -1e9f;
        bool opaque = false;
        for (const Vertex& p : v) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            // One fully opaque vertex is enough; the others may be translucent.
            opaque = opaque || p.color.a == 255;
            // Vertices may reach at most 20 * scale inwards from the edges. At scale 1 the area
            // that must stay empty is x from 120 to 380 and y from 120 to 160.
            EXPECT_FALSE(box.Contains({p.x, p.y}) && p.x > box.xMin() + 20 * scale && p.x < box.xMax() - 20 * scale &&
                         p.y > box.yMin() + 20 * scale && p.y < box.yMax() - 20 * scale)
                << "the ring leaves the control's face clear";
        }
        EXPECT_TRUE(opaque) << "a solid line";
        EXPECT_LT(minX, box.xMin());
        EXPECT_GT(maxX, box.xMax());
        EXPECT_NEAR(box.xMin() - minX, maxX - box.xMax(), 1e-3f) << "centred on the box";
        for (int index : i) ASSERT_LT(static_cast<size_t>(index), v.size());
    }
}

}  // namespace
}  // namespace cadence::test

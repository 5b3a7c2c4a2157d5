// Pointer routing: which element gets the pointer, clicks, bubbling, receivers, and the
// interface taking the pointer before the world.
#include <algorithm>

#include "platform/ui/pointer_events.h"
#include "tests/platform/ui/ui_fixture.h"
#include "platform/content/registry.h"

namespace cadence::test {
namespace {

/// Stands for the game's tap handling: a press counts as a jump unless the interface has it.
class WorldTapper : public ComponentBase<WorldTapper> {
  public:
    // Presses are counted whoever owns them, so a test can tell a jump that was held back from a
    // press that was not seen.
    int presses = 0, jumps = 0, fixedJumps = 0;
    // Asks the same question as Update(), but from the physics step. The interface must therefore
    // have claimed the pointer before either of them runs.
    void FixedUpdate() override {
        if (Input::GetPointerDown() && !UI::IsPointerOverInterface()) ++fixedJumps;
    }
    void Update() override {
        if (!Input::GetPointerDown()) return;
        ++presses;
        if (!UI::IsPointerOverInterface()) ++jumps;
    }
};

struct Clicks {
    int count = 0;
    // The listener keeps a pointer to this object, so a Clicks must stay in place and outlive the
    // last click on the button.
    void Watch(Button* b) {
        b->onClick.AddListener([this] { ++count; });
    }
};

using RoutingTest = UiFixture;

TEST_F(RoutingTest, TheButtonOnTopGetsTheClick) {
    Button* lower = MakeButton("lower", {0, 0}, {300, 300});
    Button* upper = MakeButton("upper", {50, 0}, {100, 100});  // later sibling: drawn over lower
    Clicks lowerClicks, upperClicks;
    lowerClicks.Watch(lower);
    upperClicks.Watch(upper);

    // The upper button spans x 0 to 100 and the lower one -150 to 150, so (50, 0) lies in both and
    // (-100, 0) only in the lower.
    Click({50, 0});
    EXPECT_EQ(upperClicks.count, 1);
    EXPECT_EQ(lowerClicks.count, 0);
    Click({-100, 0});  // only the lower one is there
    EXPECT_EQ(upperClicks.count, 1);
    EXPECT_EQ(lowerClicks.count, 1);

    // Moving the upper one before its sibling puts it underneath.
    upper->transform().SetSiblingIndex(0);
    Click({50, 0});
    EXPECT_EQ(upperClicks.count, 1);
    EXPECT_EQ(lowerClicks.count, 2);
}

// The popup is created last but starts with order -1, so the click goes to the older canvas.
// Raising the order to 5 must swap them, with no other change to the tree.
TEST_F(RoutingTest, AHigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
    Button* first = MakeButton("first", {0, 0}, {200, 200});
    SceneObject* popup = Engine::Current().CreateObject("Popup");
    popup->AddComponent<Canvas>()->sortingOrder = -1;
    Button* behind = MakeButton("behind", {0, 0}, {200, 200}, &popup->transform());
    Clicks a, b;
    a.Watch(first);
    b.Watch(behind);
    Click({0, 0});
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 0);
    popup->GetComponent<Canvas>()->sortingOrder = 5;
    Click({0, 0});
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);
}

// The press has to be judged within its own frame: the world asks about the interface in the same
// frame that delivers the pointer, so a result left from the frame before would let a jump
// through.
TEST_F(RoutingTest, APressOnTheInterfaceDoesNotReachTheWorldInTheSameFrame) {
    SceneObject* player = Engine::Current().CreateObject("Player");
    auto* world = player->AddComponent<WorldTapper>();
    Button* pause = MakeButton("pause", {800, 450}, {120, 120});
    Clicks clicks;
    clicks.Watch(pause);
    h.Frames(3, 0.02f);  // whole physics steps, so FixedUpdate runs in each pressed frame

    // Injected by hand because Down() advances 1/60 s, less than the 0.02 s used here, and
    // FixedUpdate might then not run in the pressed frame.
    Input::InjectPointerDown(Screen({800, 450}));
    h.Frame(0.02f);
    EXPECT_EQ(world->presses, 1);
    EXPECT_EQ(world->jumps, 0) << "the press on the pause button is not a jump";
    EXPECT_EQ(world->fixedJumps, 0);
    EXPECT_TRUE(UI::IsPointerOverInterface());
    Input::InjectPointerUp(Screen({800, 450}));
    h.Frame(0.02f);
    EXPECT_EQ(clicks.count, 1);

    Input::InjectPointerDown(Screen({0, 0}));  // open screen: the world's tap
    h.Frame(0.02f);
    EXPECT_EQ(world->presses, 2);
    EXPECT_EQ(world->jumps, 1);
    EXPECT_EQ(world->fixedJumps, 1);
    EXPECT_FALSE(UI::IsPointerOverInterface());
    Input::InjectPointerUp(Screen({0, 0}));
    h.Frame(0.02f);
    EXPECT_EQ(clicks.count, 1);
}

// Four ways to be passed over: the element's own flag, a group above it, an inactive object and a
// disabled component. They stand at four separate points, so a failure names its cause.
TEST_F(RoutingTest, ElementsThatLetThePointerThroughDoNotCountAsInterface) {
    Image* decoration = Panel("decoration", {0, 0}, {400, 400});
    decoration->raycastTarget = false;
    RectTransform* fading = Rect("fading", {300, 0}, {200, 200});
    fading->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // The centre is relative to the parent, so this panel lies at canvas (300, 0), one of the
    // points probed below.
    Panel("inFadingGroup", {0, 0}, {200, 200}, &fading->transform());
    Image* hidden = Panel("hidden", {-300, 0}, {200, 200});
    hidden->gameObject().SetActive(false);
    Image* off = Panel("switchedOff", {0, 300}, {100, 100});
    off->SetEnabled(false);

    for (Vec2 p : {Vec2{0, 0}, Vec2{300, 0}, Vec2{-300, 0}, Vec2{0, 300}}) {
        Move(p);
        EXPECT_FALSE(UI::IsPointerOverInterface()) << p.x << "," << p.y;
        EXPECT_TRUE(UI::RaycastAll(Screen(p)).empty());
    }
    // Counter-check: the same point is hit once the object is active, so the earlier miss came
    // from the inactive state and not from a wrong position.
    hidden->gameObject().SetActive(true);
    Move({-300, 0});
    EXPECT_TRUE(UI::IsPointerOverInterface());
}

// Children come before their parents in the list. At x = 0 only the inner panel, which spans -50
// to 50, is over the window; at x = 75 only the one that sticks out is. At x = 400 even the back
// panel, which ends at 300, is missed.
TEST_F(RoutingTest, RaycastListsEveryElementUnderThePointTopmostFirstAndRespectsMasks) {
    Image* back = Panel("back", {0, 0}, {600, 600});
    RectTransform* window = Rect("window", {0, 0}, {200, 200}, &back->transform());
    window->gameObject().AddComponent<RectMask>();
    window->gameObject().AddComponent<Image>();
    Panel("inside", {0, 0}, {100, 100}, &window->transform());
    Panel("sticksOut", {150, 0}, {200, 50}, &window->transform());  // spans 50..250, mask ends at 100

    auto names = [](const std::vector<UIRaycastResult>& hits) {
        std::vector<std::string> out;
        for (auto& r : hits) out.push_back(r.gameObject->name);
        return out;
    };
    EXPECT_EQ(names(UI::RaycastAll(Screen({0, 0}))), (std::vector<std::string>{"inside", "window", "back"}));
    EXPECT_EQ(names(UI::RaycastAll(Screen({75, 0}))),
              (std::vector<std::string>{"sticksOut", "window", "back"}));
    EXPECT_EQ(names(UI::RaycastAll(Screen({200, 0}))), (std::vector<std::string>{"back"}))
        << "the part outside the mask is not hit";
    EXPECT_TRUE(UI::RaycastAll(Screen({400, 0})).empty());
}

// Control a spans x -250 to -150. The second gesture leaves it and comes back to a point other
// than the pressed one, and still counts, because what matters is the control under the release.
TEST_F(RoutingTest, AClickNeedsTheReleaseOnTheSameControl) {
    Button* a = MakeButton("a", {-200, 0}, {100, 100});
    Button* b = MakeButton("b", {200, 0}, {100, 100});
    Clicks ca, cb;
    ca.Watch(a);
    cb.Watch(b);
    Down({-200, 0});
    Move({200, 0});
    Up({200, 0});
    EXPECT_EQ(ca.count, 0);
    EXPECT_EQ(cb.count, 0) << "released on b, pressed on a";
    Down({-200, 0});
    Move({0, 0});  // off and back on again
    Move({-190, 10});
    Up({-190, 10});
    EXPECT_EQ(ca.count, 1);
}

TEST_F(RoutingTest, PressesOnAChildBubbleUpToTheNearestHandler) {
    Button* tile = MakeButton("tile", {0, 0}, {300, 100});
    RectTransform* labelRect = Rect("label", {0, 0}, {200, 50}, &tile->transform());
    auto* label = labelRect->gameObject().AddComponent<TextLabel>();
    label->text = "Level 1";
    label->raycastTarget = true;  // a label that catches the pointer passes it to its button
    Clicks clicks;
    clicks.Watch(tile);
    // Makes sure the label really is the topmost hit. If the tile were hit directly, the click
    // below would pass without any bubbling.
    ASSERT_EQ(UI::RaycastAll(Screen({0, 0})).front().gameObject, &labelRect->gameObject());
    Click({0, 0});
    EXPECT_EQ(clicks.count, 1);
}

// Listeners may take the event data or nothing. The position they get is in screen pixels, so a
// click at canvas (10, 20) arrives as (970, 520). The release is reported before the click.
TEST_F(RoutingTest, ReceiverEntriesAddedAtRunTimeGetClicksDownAndUp) {
    Image* tile = Panel("tile", {0, 0}, {200, 200});
    auto* receiver = tile->gameObject().AddComponent<PointerEventReceiver>();
    std::vector<std::string> seen;
    receiver->AddListener(PointerEventType::PointerClick, [&] { seen.push_back("click"); });
    receiver->AddListener(PointerEventType::PointerDown, [&](PointerEventData& d) {
        seen.push_back("down");
        EXPECT_NEAR(d.position.x, Screen({10, 20}).x, 1e-3f);
        EXPECT_NEAR(d.position.y, Screen({10, 20}).y, 1e-3f);
    });
    receiver->AddListener(PointerEventType::PointerUp, [&] { seen.push_back("up"); });
    Click({10, 20});
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));

    // A copy (an instantiated tile) carries no code listeners: each tile adds its own.
    SceneObject* copy = Engine::Current().Instantiate(tile->gameObject(), &canvasObject->transform(), false);
    // Moves the copy clear of the original, which ends at x = 100; the copy spans 300 to 500.
    copy->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
    seen.clear();
    Click({400, 0});
    EXPECT_TRUE(seen.empty());
    // Shows that the copy was under the pointer, so the empty list above means it has no listeners
    // and not that the click missed.
    EXPECT_TRUE(UI::RaycastAll(Screen({400, 0})).size() == 1);
}

// The button's own flag and that of a group above it must both be on for a click. While the button
// is off it still catches the pointer, so the press does not fall through to the world.
TEST_F(RoutingTest, ControlsThatAreNotInteractableTakeNoClickButStillShieldTheWorld) {
    Button* b = MakeButton("b", {0, 0}, {200, 200});
    Clicks clicks;
    clicks.Watch(b);
    b->interactable = false;
    Click({0, 0});
    EXPECT_EQ(clicks.count, 0);
    EXPECT_TRUE(UI::IsPointerOverInterface());
    EXPECT_EQ(b->targetGraphic->tint(), b->colors.disabledColor);

    b->interactable = true;
    // The group is added after the button was built and clicked, so its flag has to take effect on
    // an existing tree.
    auto* group = canvasObject->AddComponent<CanvasGroup>();
    group->interactable = false;
    Click({0, 0});
    EXPECT_EQ(clicks.count, 0) << "a group above switches it off";
    group->interactable = true;
    Click({0, 0});
    EXPECT_EQ(clicks.count, 1);
}

// The button spans x -100 to 100, so (500, 0) is well off it. The pressed look needs both a held
// pointer and the pointer over the button.
TEST_F(RoutingTest, StateColoursFollowHoverAndPress) {
    Button* b = MakeButton("b", {0, 0}, {200, 200});
    Move({500, 0});
    EXPECT_EQ(b->currentState(), Selectable::State::Normal);
    Move({0, 0});
    EXPECT_EQ(b->currentState(), Selectable::State::Highlighted);
    EXPECT_EQ(b->targetGraphic->tint(), b->colors.highlightedColor);
    Down({0, 0});
    EXPECT_EQ(b->currentState(), Selectable::State::Pressed);
    EXPECT_EQ(b->targetGraphic->tint(), b->colors.pressedColor);
    Move({500, 0});
    EXPECT_EQ(b->currentState(), Selectable::State::Normal) << "pressed but not over it";
    Up({500, 0});
    EXPECT_EQ(b->currentState(), Selectable::State::Normal);
}

// The listener destroys its own button while the click is still being delivered. After that the
// test goes by screen points alone and no longer uses b.
TEST_F(RoutingTest, AButtonDestroyedByItsOwnClickLeavesTheRoutingSound) {
    Button* b = MakeButton("b", {0, 0}, {200, 200});
    b->onClick.AddListener([b] { Engine::Current().Destroy(&b->gameObject()); });
    Click({0, 0});
    Frame();
    EXPECT_TRUE(UI::RaycastAll(Screen({0, 0})).empty());
    Click({0, 0});  // nothing there any more, nothing breaks
    EXPECT_FALSE(UI::IsPointerOverInterface());
}

}  // namespace
}  // namespace cadence::test

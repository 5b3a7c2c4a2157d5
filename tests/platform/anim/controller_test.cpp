/*
 * Drives animation controllers through a headless engine and checks the transforms they write.
 * Each controller test parses a JSON record into a state machine, hands it to a component, sets
 * triggers or bools, steps whole frames and then compares state names and positions. The sampling
 * tests skip the engine and read a parsed track directly. Expected numbers follow from the frame
 * length, since a key time reached at the end of a frame is sampled in that frame while an exit
 * time reached there is acted on in the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"

namespace cadence {
namespace {

constexpr float kFrame = 0.125f;  // exact in binary: frame sums land on key times

// A parse failure is recorded with its message but does not stop the test, so the caller then goes
// on with an empty pointer.
std::shared_ptr<AnimationStateMachine> Machine(const std::string& text) {
    std::string error;
    auto m = ParseAnimationController(text, "test", error);
    EXPECT_TRUE(m) << error;
    return m;
}

// Idle holds x at 0; "Go" plays Move (x 0 -> 10 over 1 s), which returns to Idle at its end.
const char* kMover = R"({
  "type": "animation-controller", "format": 1, "name": "Mover",
  "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Open", "type": "bool"}],
  "clips": [
    {"name": "Idle", "length": 0, "tracks": [{"property": "position.x", "keys": [{"time": 0, "value": 0}]}]},
    {"name": "Move", "length": 1, "tracks": [
      {"property": "position.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}]}
  ],
  "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Move", "clip": "Move"}, {"name": "Opened"}],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Move", "conditions": [{"trigger": "Go"}]},
    {"from": "Move", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Opened", "conditions": [{"bool": "Open", "value": true}]},
    {"from": "Opened", "to": "Idle", "conditions": [{"bool": "Open", "value": false}]}
  ]
})";

// One animated object in an engine of its own. The harness is declared first, so it is built
// before the object pointers are filled; those pointers belong to the engine and are not deleted
// here.
struct Fixture {
    Harness h;
    SceneObject* object = nullptr;
    AnimationController* anim = nullptr;

    explicit Fixture(const char* text = kMover) {
        object = h.engine().CreateObject("Animated");
        anim = object->AddComponent<AnimationController>();
        // Runs on an active object, so the default state is entered here, before the first frame.
        anim->SetController(Machine(text));
    }
    float x() const { return object->transform().localPosition().x; }
};

TEST(AnimationController, StartsInTheDefaultStateWithItsPoseWritten) {
    Fixture f;
    // Moves both axes away from the pose, so the restart must bring x back to 0 and the y of 1
    // shows whether other axes were touched.
    f.object->transform().SetLocalPosition({5, 1, 0});
    f.anim->SetController(f.anim->controller);  // restart: the pose is written at once
    EXPECT_EQ(f.anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(f.x(), 0);
    EXPECT_FLOAT_EQ(f.object->transform().localPosition().y, 1);  // position.x leaves y alone
}

TEST(AnimationController, TriggerFiresItsTransitionOnceAndIsConsumed) {
    Fixture f;
    f.h.Frame(kFrame);
    f.anim->SetTrigger("Go");
    EXPECT_TRUE(f.anim->IsTriggerSet("Go"));
    // The trigger is taken and the new clip advanced within this one frame: 0.125 s of a 10 units
    // per second move gives 1.25.
    f.h.Frame(kFrame);
    EXPECT_EQ(f.anim->currentState(), "Move");
    EXPECT_FALSE(f.anim->IsTriggerSet("Go"));
    EXPECT_NEAR(f.x(), 1.25f, 1e-4);  // entered and advanced one frame
    // Seven of these frames bring Move to 1.0 s and the next one leaves it, so two are left over
    // in Idle.
    f.h.Frames(10, kFrame);           // to the end, then back to Idle by exit time
    EXPECT_EQ(f.anim->currentState(), "Idle");
    f.h.Frames(10, kFrame);  // a consumed trigger does not fire again
    EXPECT_EQ(f.anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(f.x(), 0);
}

TEST(AnimationController, TriggerWaitsForAStateThatTakesItAndResetClearsIt) {
    Fixture f;
    f.h.Frame(kFrame);
    f.anim->SetTrigger("Go");
    f.h.Frame(kFrame);
    ASSERT_EQ(f.anim->currentState(), "Move");
    f.anim->SetTrigger("Go");  // Move has no "Go" transition: it stays pending
    // Move is now at 0.5 s, and the second "Go" has found no transition to use it up.
    f.h.Frames(3, kFrame);
    EXPECT_TRUE(f.anim->IsTriggerSet("Go"));
    f.anim->ResetTrigger("Go");
    // Move ends eight frames after its start and Idle follows. Had the trigger survived, Move
    // would have been entered again about frame nine or ten and would still be playing at this
    // sixteenth frame, so Idle here proves the reset.
    f.h.Frames(12, kFrame);
    EXPECT_EQ(f.anim->currentState(), "Idle");

    f.anim->SetTrigger("Go");
    f.h.Frames(5, kFrame);
    f.anim->SetTrigger("Go");  // kept while Move plays, fires once back in Idle
    // Twelve frames since the first "Go": eight play Move, then Idle comes back and the waiting
    // trigger starts Move anew. The second run is not over yet, which is why Move is expected.
    f.h.Frames(7, kFrame);
    EXPECT_EQ(f.anim->currentState(), "Move");
    EXPECT_FALSE(f.anim->IsTriggerSet("Go"));
}

TEST(AnimationController, BoolConditionHoldsTheStateWhileTrue) {
    Fixture f;
    f.h.Frame(kFrame);
    EXPECT_FALSE(f.anim->GetBool("Open"));
    f.anim->SetBool("Open", true);
    f.h.Frame(kFrame);
    EXPECT_EQ(f.anim->currentState(), "Opened");
    f.h.Frames(5, kFrame);
    EXPECT_EQ(f.anim->currentState(), "Opened");
    // One frame entered the state and five followed: 6 * 0.125 = 0.75. Entering again each frame
    // would keep this at 0.125.
    EXPECT_NEAR(f.anim->stateTime(), 0.75f, 1e-4);  // not re-entered every frame
    EXPECT_TRUE(f.anim->GetBool("Open"));
    f.anim->SetBool("Open", false);
    f.h.Frame(kFrame);
    EXPECT_EQ(f.anim->currentState(), "Idle");
}

TEST(AnimationController, UnknownOrMistypedParametersAreLoggedAndChangeNothing) {
    Fixture f;
    // Contains looks through the logged text, so older messages are dropped before the calls under
    // test.
    Log::Clear();
    f.anim->SetTrigger("Open");  // a bool
    f.anim->SetBool("Nope", true);
    // Asking for a trigger as a bool gives false besides the message.
    EXPECT_FALSE(f.anim->GetBool("Go"));
    EXPECT_TRUE(Log::Contains("animation 'Mover': parameter 'Open' is not a trigger"));
    EXPECT_TRUE(Log::Contains("animation 'Mover' on 'Animated' has no parameter 'Nope'"));
    EXPECT_TRUE(Log::Contains("animation 'Mover': parameter 'Go' is not a bool"));
    // Had SetTrigger switched the bool "Open" on, this frame would have taken Idle to Opened.
    f.h.Frame(kFrame);
    EXPECT_EQ(f.anim->currentState(), "Idle");
}

TEST(AnimationController, TimeScaleZeroHoldsTheClip) {
    Fixture f;
    f.h.Frame(kFrame);
    f.anim->SetTrigger("Go");
    f.h.Frames(3, kFrame);
    float held = f.x();
    // Three frames of 1.25 units each.
    EXPECT_NEAR(held, 3.75f, 1e-4);
    Time::SetTimeScale(0);
    f.h.Frames(20, kFrame);
    EXPECT_FLOAT_EQ(f.x(), held);
    EXPECT_EQ(f.anim->currentState(), "Move");
    Time::SetTimeScale(1);
    // One frame adds one step, 3.75 + 1.25 = 5; the twenty frames at scale 0 are not caught up.
    f.h.Frame(kFrame);
    EXPECT_NEAR(f.x(), 5, 1e-4);
}

TEST(AnimationController, UnscaledControllerRunsWhileThePauseHoldsTime) {
    Fixture f;
    f.anim->unscaledTime = true;
    f.h.Frame(kFrame);
    Time::SetTimeScale(0);
    f.anim->SetTrigger("Go");
    // The same 3.75 as with running time, though the scale is 0 during all three frames.
    f.h.Frames(3, kFrame);
    EXPECT_NEAR(f.x(), 3.75f, 1e-4);
}

TEST(AnimationController, InactiveControllerDoesNothingAndRestartsOnActivation) {
    Fixture f;
    f.h.Frame(kFrame);
    f.anim->SetTrigger("Go");
    f.h.Frames(4, kFrame);
    ASSERT_NEAR(f.x(), 5, 1e-4);
    // Unlike the time scale, switching the object off loses the state: x stays at 5 while it is
    // off, but activation starts over from Idle.
    f.object->SetActive(false);
    f.anim->SetTrigger("Go");  // nothing runs to take it
    f.h.Frames(20, kFrame);
    EXPECT_NEAR(f.x(), 5, 1e-4);
    EXPECT_FALSE(f.anim->IsTriggerSet("Go"));
    f.object->SetActive(true);  // back to the default state, its pose written at once
    EXPECT_EQ(f.anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(f.x(), 0);
    // Several frames are run because a trigger that had been kept would take Idle to Move in the
    // first of them.
    f.h.Frames(3, kFrame);
    EXPECT_EQ(f.anim->currentState(), "Idle");  // the trigger set while inactive did not fire
    f.anim->SetTrigger("Go");
    // Two frames give 2.5, so the restarted controller takes triggers as before and Move begins at
    // its first key.
    f.h.Frames(2, kFrame);
    EXPECT_NEAR(f.x(), 2.5f, 1e-4);
}

TEST(AnimationController, KeepStateOnDisableResumesWhereItStopped) {
    Fixture f;
    // The flag has to be set before the component is disabled; without it the controller would go
    // back to its default state when enabled.
    f.anim->keepStateOnDisable = true;
    f.h.Frame(kFrame);
    f.anim->SetTrigger("Go");
    f.h.Frames(4, kFrame);
    f.anim->SetEnabled(false);
    f.h.Frames(20, kFrame);
    EXPECT_NEAR(f.x(), 5, 1e-4);
    // Enabling keeps Move at 0.5 s, so the next frame leads from 5 to 6.25.
    f.anim->SetEnabled(true);
    EXPECT_EQ(f.anim->currentState(), "Move");
    f.h.Frame(kFrame);
    EXPECT_NEAR(f.x(), 6.25f, 1e-4);
}

TEST(AnimationController, ControllerOnAnObjectCreatedInactiveWaitsForActivation) {
    Harness h;
    SceneObject* o = h.engine().CreateObject("Late");
    // Switched off before the component is added, so SetController below runs on an inactive
    // object and must not write a pose.
    o->SetActive(false);
    auto* anim = o->AddComponent<AnimationController>();
    anim->SetController(Machine(kMover));
    o->transform().SetLocalPosition({7, 0, 0});
    h.Frames(5, kFrame);
    // An empty state name means no state has been entered yet.
    EXPECT_EQ(anim->currentState(), "");
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 7);
    o->SetActive(true);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0);
}

// Two copies of one template must not share their running state: the trigger set on the first
// leaves the second in Idle at x 0, while the first reaches 3 * 1.25 = 3.75.
TEST(AnimationController, InstantiatedCopyRunsOnItsOwn) {
    Harness h;
    SceneObject* tpl = h.engine().CreateTemplate("Pad");
    auto* anim = tpl->AddComponent<AnimationController>();
    anim->SetController(Machine(kMover));
    SceneObject* a = h.engine().Instantiate(*tpl);
    SceneObject* b = h.engine().Instantiate(*tpl);
    h.Frame(kFrame);
    a->GetComponent<AnimationController>()->SetTrigger("Go");
    h.Frames(3, kFrame);
    EXPECT_NEAR(a->transform().localPosition().x, 3.75f, 1e-4);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 0);
    EXPECT_EQ(b->GetComponent<AnimationController>()->currentState(), "Idle");
}

// ---- sampling -----------------------------------------------------------------------------

struct EaseCase {
    const char* ease;
    // Seconds into the clip, not a fraction. The two agree in the first segment, which lasts from
    // 0 to 1.
    float at;
    float expected;
};

class EaseSampling : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseSampling, SegmentShapes) {
    // The ease is spliced into the text: the search finds the first key's `"value": 0}` and ten
    // characters, the length of `"value": 0`, lead to just before its brace. Changing the spacing
    // or value of that key means changing the offset too.
    const EaseCase& c = GetParam();
    std::string text = std::string(R"({"type": "animation-clip", "format": 1, "name": "E", "length": 2,
      "tracks": [{"property": "position.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10, "ease": "linear"},
        {"time": 2, "value": 20}]}]})");
    // The first segment takes the case's ease.
    text.insert(text.find(R"("value": 0})") + 10, std::string(R"(, "ease": ")") + c.ease + "\"");
    std::string error;
    auto clip = ParseAnimationClip(text, "ease", error);
    ASSERT_TRUE(clip) << error;
    // No case expects -1, so a Sample that leaves the value unwritten fails.
    float v = -1;
    clip->tracks[0].Sample(c.at, &v);
    EXPECT_NEAR(v, c.expected, 1e-4) << c.ease << " at " << c.at;
}

// The numbers fit t * t for "in", 1 - (1 - t)^2 for "out" and 3t^2 - 2t^3 for "inOut", times 10.
// At 0.25 this gives 0.625, 4.375 and 1.5625. "step" holds 0 until the next key's time and has 10
// at 1.0. At 1.5 the second, linear segment counts, not the case's ease: 10 + 0.5 * 10 = 15.
INSTANTIATE_TEST_SUITE_P(Anim, EaseSampling,
                         ::testing::Values(EaseCase{"linear", 0.5f, 5}, EaseCase{"linear", 0.25f, 2.5f},
                                           EaseCase{"in", 0.5f, 2.5f}, EaseCase{"in", 0.25f, 0.625f},
                                           EaseCase{"out", 0.5f, 7.5f}, EaseCase{"out", 0.25f, 4.375f},
                                           EaseCase{"inOut", 0.5f, 5}, EaseCase{"inOut", 0.25f, 1.5625f},
                                           EaseCase{"step", 0.99f, 0}, EaseCase{"step", 1.0f, 10},
                                           // outside the keys: first and last value; the second segment
                                           EaseCase{"in", -1.0f, 0}, EaseCase{"in", 5.0f, 20},
                                           EaseCase{"in", 1.5f, 15}));

// Two keys at 0.5 make a jump. Before it the value runs towards the first of them (45 is halfway
// to 90), at 0.5 the later key already holds, and after it the value runs on from there (-45 is
// halfway from -90 to 0).
TEST(AnimationClip, KeysSharingATimeJumpAtThatTime) {
    std::string error;
    auto clip = ParseAnimationClip(R"({"type": "animation-clip", "format": 1, "name": "J", "length": 1,
      "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 90},
                  {"time": 0.5, "value": -90}, {"time": 1, "value": 0}]}]})",
                                   "jump", error);
    ASSERT_TRUE(clip) << error;
    float v = 0;
    clip->tracks[0].Sample(0.25f, &v);
    EXPECT_NEAR(v, 45, 1e-4);
    clip->tracks[0].Sample(0.5f, &v);
    EXPECT_NEAR(v, -90, 1e-4);
    clip->tracks[0].Sample(0.75f, &v);
    EXPECT_NEAR(v, -45, 1e-4);
}

// ---- children, active switch, loops, relative tracks ------------------------------------------

const char* kPanel = R"({
  "type": "animation-controller", "format": 1, "name": "Panel",
  "parameters": [{"name": "Hide", "type": "trigger"}],
  "clips": [
    {"name": "In", "length": 1, "tracks": [
      {"path": "Panel/Title", "property": "scale", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, 4]}]},
      {"path": "Panel", "property": "position", "relative": true,
       "keys": [{"time": 0, "value": [0, -10, 0], "ease": "out"}, {"time": 1, "value": [0, 0, 0]}]},
      {"path": "Badge", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]}]},
    {"name": "Out", "length": 0.5, "tracks": [
      {"path": "Panel", "property": "position", "relative": true,
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, -10, 0]}]},
      {"property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]}]}
  ],
  "states": [{"name": "In", "clip": "In"}, {"name": "Out", "clip": "Out"}],
  "transitions": [{"from": "any", "to": "Out", "conditions": [{"trigger": "Hide"}]}]
})";

// A small tree for kPanel, whose track paths start below the object that carries the controller:
// "Panel/Title" is a grandchild of the root. The children have to exist before SetController,
// which looks the paths up.
struct PanelFixture {
    Harness h;
    SceneObject* root = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* title = nullptr;
    SceneObject* badge = nullptr;
    AnimationController* anim = nullptr;

    PanelFixture() {
        root = h.engine().CreateObject("Root");
        panel = h.engine().CreateObject("Panel", &root->transform());
        title = h.engine().CreateObject("Title", &panel->transform());
        badge = h.engine().CreateObject("Badge", &root->transform());
        // Must come before SetController: the relative track measures its offsets from the
        // position found then, here y 5.
        panel->transform().SetLocalPosition({3, 5, 0});
        anim = root->AddComponent<AnimationController>();
        // The record names no default state, so the first one listed, In, starts at once.
        anim->SetController(Machine(kPanel));
    }
    Vec3 panelPos() const { return panel->transform().localPosition(); }
};

TEST(AnimationController, ChildPathTracksAndActiveSwitch) {
    PanelFixture f;
    EXPECT_FLOAT_EQ(f.panelPos().y, -5);  // resting 5, offset -10 at time 0
    EXPECT_FALSE(f.badge->activeSelf());
    // Half a second is halfway through In: the scale reaches half of [2, 4], and the badge's key
    // at 0.5 is met exactly.
    f.h.Frames(4, kFrame);
    EXPECT_NEAR(f.title->transform().localScale().x, 1, 1e-4);
    EXPECT_NEAR(f.title->transform().localScale().y, 2, 1e-4);
    EXPECT_FLOAT_EQ(f.title->transform().localScale().z, 1);  // two values: z untouched
    EXPECT_NEAR(f.panelPos().y, 5 - 10 * 0.25f, 1e-4);        // out-ease at 0.5: 0.75 of the way
    EXPECT_FLOAT_EQ(f.panelPos().x, 3);
    EXPECT_TRUE(f.badge->activeSelf());
    // In is now at 1.25 s, past its length of 1, and does not loop.
    f.h.Frames(6, kFrame);
    EXPECT_NEAR(f.panelPos().y, 5, 1e-4);  // the clip holds its last key
}

TEST(AnimationController, ExitClipSwitchesItsOwnObjectOffAndReplaysOnShowing) {
    PanelFixture f;
    // Lets In finish (1.5 s), so Out starts from the resting place.
    f.h.Frames(12, kFrame);
    f.anim->SetTrigger("Hide");
    // 0.375 s of the 0.5 s Out clip is three quarters of the way to -10, so y is 5 - 7.5 = -2.5.
    f.h.Frames(3, kFrame);
    EXPECT_TRUE(f.root->activeSelf());
    EXPECT_NEAR(f.panelPos().y, 5 - 10 * 0.75f, 1e-4);
    // Out reaches 0.5 s in the first of these frames. Its last keys put the panel at -5 and switch
    // off the root, the very object the controller sits on.
    f.h.Frames(3, kFrame);
    EXPECT_FALSE(f.root->activeSelf());
    EXPECT_NEAR(f.panelPos().y, -5, 1e-4);
    f.h.Frames(3, kFrame);
    // Shown again: In from its start, the relative offsets measured from the same resting place.
    f.root->SetActive(true);
    EXPECT_EQ(f.anim->currentState(), "In");
    // 5 - 10 = -5. Had the resting place been read again from where Out left the panel, this would
    // be -15.
    EXPECT_NEAR(f.panelPos().y, -5, 1e-4);
    f.h.Frames(9, kFrame);
    EXPECT_NEAR(f.panelPos().y, 5, 1e-4);
    EXPECT_TRUE(f.root->activeSelf());
}

TEST(AnimationController, MissingChildIsReportedAndOtherTracksStillPlay) {
    PanelFixture f;
    Log::Clear();
    f.h.engine().DestroyImmediate(f.title);
    f.panel->transform().SetLocalPosition({3, 5, 0});  // resting place, read again by the restart
    // SetController looks up the paths and resting values afresh, which is where the destroyed
    // child is noticed. The position had to be put back first because the running clip had already
    // moved the panel to -5.
    f.anim->SetController(f.anim->controller);
    EXPECT_TRUE(Log::Contains(
        "animation 'Panel' on 'Root': track path 'Panel/Title' has no child 'Title' under 'Panel'"));
    f.h.Frames(10, kFrame);
    EXPECT_NEAR(f.panelPos().y, 5, 1e-4);
}

// Speed 2 doubles the clip time: three frames of 0.125 s make 0.75, three quarters of 360 degrees.
// Six make 1.5, which wraps to 0.5 and gives 180.
TEST(AnimationController, LoopingClipWraps) {
    Fixture f(R"({"type": "animation-controller", "format": 1, "name": "Spin",
      "clips": [{"name": "Spin", "length": 1, "loop": true,
                 "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 360}]}]}],
      "states": [{"name": "Spin", "clip": "Spin", "speed": 2}]})");
    f.h.Frames(3, kFrame);  // 0.75 clip seconds
    EXPECT_NEAR(f.object->transform().localEulerAngles().z, 270, 1e-2);
    f.h.Frames(3, kFrame);  // 1.5: 0.5 into the second loop
    EXPECT_NEAR(f.object->transform().localEulerAngles().z, 180, 1e-2);
}

TEST(AnimationController, AnyStateTransitionRestartsItsTargetOnlyWhenAllowed) {
    const char* text = R"({"type": "animation-controller", "format": 1, "name": "Pop",
      "parameters": [{"name": "Pop", "type": "trigger"}, {"name": "Again", "type": "trigger"}],
      "clips": [{"name": "Pop", "length": 1, "tracks": [{"property": "position.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}]}],
      "states": [{"name": "Idle"}, {"name": "Pop", "clip": "Pop"}],
      "transitions": [{"from": "any", "to": "Pop", "conditions": [{"trigger": "Pop"}]},
                      {"from": "any", "to": "Pop", "conditions": [{"trigger": "Again"}], "toSelf": true}]})";
    Fixture f(text);
    f.h.Frame(kFrame);
    f.anim->SetTrigger("Pop");
    // Pop stands at 0.625 s, x 6.25, when its own trigger is set again.
    f.h.Frames(5, kFrame);
    f.anim->SetTrigger("Pop");  // already in Pop: not taken
    f.h.Frame(kFrame);
    // Simply one step further. Without "toSelf" the transition is not taken, and an untaken
    // transition leaves its trigger set.
    EXPECT_NEAR(f.x(), 7.5f, 1e-4);
    EXPECT_TRUE(f.anim->IsTriggerSet("Pop"));
    // Clears the waiting trigger, so the restart below can come from "Again" alone.
    f.anim->ResetTrigger("Pop");
    f.anim->SetTrigger("Again");
    f.h.Frame(kFrame);
    // Back at the start plus one frame; without the restart x would be 8.75.
    EXPECT_NEAR(f.x(), 1.25f, 1e-4);
}

TEST(AnimationController, PlayJumpsToAStateAndUnknownStatesAreLogged) {
    Fixture f;
    f.h.Frame(kFrame);
    // No trigger or condition is needed, and the next two frames both count for the clip: 2 * 1.25
    // = 2.5.
    f.anim->Play("Move");
    f.h.Frames(2, kFrame);
    EXPECT_NEAR(f.x(), 2.5f, 1e-4);
    Log::Clear();
    f.anim->Play("Nowhere");
    EXPECT_TRUE(Log::Contains("animation controller on 'Animated' has no state 'Nowhere'"));
    EXPECT_EQ(f.anim->currentState(), "Move");
}

// An exit time of 2 on a 0.5 s clip means 1.0 s. The time must be counted across loops: time
// wrapped to the clip's length would not get to the second one.
TEST(AnimationController, ExitTimeCountsInClipLengthsOfTheSourceState) {
    Fixture f(R"({"type": "animation-controller", "format": 1, "name": "Twice",
      "clips": [{"name": "Loop", "length": 0.5, "loop": true, "tracks": [{"property": "position.x", "keys": [{"time": 0, "value": 1}]}]}],
      "states": [{"name": "Loop", "clip": "Loop"}, {"name": "After"}],
      "transitions": [{"from": "Loop", "to": "After", "exitTime": 2}]})");
    f.h.Frames(8, kFrame);  // 1.0 s = two loops, reached at the end of the eighth frame
    EXPECT_EQ(f.anim->currentState(), "Loop");
    f.h.Frame(kFrame);
    EXPECT_EQ(f.anim->currentState(), "After");
}

}  // namespace
}  // namespace cadence

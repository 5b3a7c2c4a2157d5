// Colour and other field tracks, and events, through the component registry's by-name access.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/content.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"

namespace cadence {
namespace {

// A power of two, so sums of frames meet event times such as 0.25 and 0.5 exactly.
constexpr float kFrame = 0.125f;

// Stand-ins for the display and pad components, declared under the names clips use.
class Tint : public ComponentBase<Tint> {
  public:
    CADENCE_TYPE(Tint);
    // An alpha other than 1 tells a relative track from an absolute one: half of 0.8 is 0.4, not
    // 0.5.
    Color color{0.5f, 0.5f, 0.5f, 0.8f};
    float glow = 0;
    Vec2 offset{0, 0};
    // A string, there to be refused as the target of a track.
    std::string label = "x";
};
CADENCE_COMPONENT(Tint, "Tint", Component) {
    t.Field("color", &Tint::color);
    t.Field("glow", &Tint::glow);
    t.Field("offset", &Tint::offset);
    t.Field("label", &Tint::label);
}

// Records what events call. Note and Scale share one list, which keeps the order of calls across
// both; Explosion is counted separately and leaves no entry there.
class Burst : public ComponentBase<Burst> {
  public:
    CADENCE_TYPE(Burst);
    int bursts = 0;
    std::vector<std::string> calls;
    void Explosion() { ++bursts; }
    void Note(const std::string& s) { calls.push_back(s); }
    // std::to_string writes six decimals, so an argument of 2 is recorded as "scale 2.000000".
    void Scale(float f) { calls.push_back("scale " + std::to_string(f)); }
    // Switches off the object that carries the controller while that controller is still calling
    // the clip's events.
    void Stop() { gameObject().SetActive(false); }
};
CADENCE_COMPONENT(Burst, "Burst", Component) {
    t.Operation("Explosion", &Burst::Explosion);
    t.Operation("Note", &Burst::Note);
    t.Operation("Scale", &Burst::Scale);
    t.Operation("Stop", &Burst::Stop);
}

// A derived pad: events naming the base type reach it.
class PadBurst : public ComponentBase<PadBurst, Burst> {
  public:
    CADENCE_TYPE(PadBurst);
};
// Adds nothing of its own; the base named here is what lets "Explosion" and "Note" be found on a
// PadBurst.
CADENCE_COMPONENT(PadBurst, "PadBurst", Burst) {}

// The names the shipped records use.
class SpriteDisplay : public ComponentBase<SpriteDisplay> {
  public:
    CADENCE_TYPE(SpriteDisplay);
    Color color = Color::White();
};
CADENCE_COMPONENT(SpriteDisplay, "SpriteDisplay", Component) {
    t.Field("color", &SpriteDisplay::color);
}
class Image : public ComponentBase<Image> {
  public:
    CADENCE_TYPE(Image);
    // The alpha of 0.6 is the authored dim that the backdrop test expects the fade to end on.
    Color color{0, 0, 0, 0.6f};
};
CADENCE_COMPONENT(Image, "Image", Component) {
    t.Field("color", &Image::color);
}
class TextLabel : public ComponentBase<TextLabel> {
  public:
    CADENCE_TYPE(TextLabel);
    Color color = Color::White();
};
CADENCE_COMPONENT(TextLabel, "TextLabel", Component) {
    t.Field("color", &TextLabel::color);
}
class CanvasGroup : public ComponentBase<CanvasGroup> {
  public:
    CADENCE_TYPE(CanvasGroup);
    float alpha = 1;
};
CADENCE_COMPONENT(CanvasGroup, "CanvasGroup", Component) {
    t.Field("alpha", &CanvasGroup::alpha);
}
class Boost : public ComponentBase<Boost> {
  public:
    CADENCE_TYPE(Boost);
    int explosions = 0;
    void Explosion() { ++explosions; }
};
CADENCE_COMPONENT(Boost, "Boost", Component) {
    t.Operation("Explosion", &Boost::Explosion);
}
class JumpBoost : public ComponentBase<JumpBoost, Boost> {
  public:
    CADENCE_TYPE(JumpBoost);
};
CADENCE_COMPONENT(JumpBoost, "JumpBoost", Boost) {}

// Descriptions are built on registration; a registry of the tests' own keeps Global() clean.
const Registry& TestRegistry() {
    static Registry registry;
    // A static's initialiser runs once, so the types are added on the first call and later calls
    // just return the registry. It is declared after the registry because the lambda fills it.
    static bool once = [] {
        registry.Add<Tint>();
        registry.Add<Burst>();
        registry.Add<PadBurst>();
        registry.Add<SpriteDisplay>();
        registry.Add<Image>();
        registry.Add<TextLabel>();
        registry.Add<CanvasGroup>();
        // Only the derived type is added here, with Boost named as its base in the declaration
        // above.
        registry.Add<JumpBoost>();
        RegisterAnimComponents(registry);
        return true;
    }();
    (void)once;
    return registry;
}

class AnimFields : public ::testing::Test {
  protected:
    // The returned registry is not needed: the call is made for its effect, as tracks and events
    // find fields and operations by name through the descriptions it builds. It must come before
    // the first controller is set up.
    static void SetUpTestSuite() { TestRegistry(); }

    // Reports a parse error with its text, then returns the empty pointer and lets the test go on.
    std::shared_ptr<AnimationStateMachine> Machine(const std::string& text) {
        std::string error;
        auto m = ParseAnimationController(text, "test", error);
        EXPECT_TRUE(m) << error;
        return m;
    }
    // Reads the real record from the source tree, so tests that use it depend on its authored
    // times and offsets. Retiming a record can mean changing the numbers expected below.
    std::shared_ptr<AnimationStateMachine> Shipped(const std::string& name) {
        std::string root = std::string(CADENCE_SOURCE_DIR) + "/content/assets";
        std::string error;
        auto m = LoadAnimationControllerFile(root + "/anim/" + name + ".json", root, error);
        EXPECT_TRUE(m) << error;
        return m;
    }
    // On an active object SetController starts the first state at once and writes its pose.
    // Children and components that a record names must therefore be added before this call.
    AnimationController* Animate(SceneObject* o, std::shared_ptr<AnimationStateMachine> m) {
        auto* a = o->AddComponent<AnimationController>();
        a->SetController(std::move(m));
        return a;
    }

    // The test framework builds a new fixture for each test, so every test gets an engine of its
    // own.
    Harness h;
};

// One clip with the different kinds of field target: a single part of a colour, a whole colour on
// a child, a plain float and one part of a vector. Flash has no way out, so "toSelf" is what lets
// a second "Go" play it again.
const char* kFlash = R"({"type": "animation-controller", "format": 1, "name": "Flash",
  "parameters": [{"name": "Go", "type": "trigger"}],
  "clips": [{"name": "Flash", "length": 1, "tracks": [
      {"component": "Tint", "field": "color.a", "relative": true, "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
      {"path": "Child", "component": "Tint", "field": "color", "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 0]}]},
      {"component": "Tint", "field": "glow", "keys": [{"time": 0, "value": 2, "ease": "in"}, {"time": 1, "value": 4}]},
      {"component": "Tint", "field": "offset.y", "keys": [{"time": 0, "value": -1}, {"time": 1, "value": 1}]}]}],
  "states": [{"name": "Idle"}, {"name": "Flash", "clip": "Flash"}],
  "transitions": [{"from": "any", "to": "Flash", "conditions": [{"trigger": "Go"}], "toSelf": true}]})";

TEST_F(AnimFields, ColourAndFloatTracksWriteFieldsByName) {
    SceneObject* o = h.engine().CreateObject("Sprite");
    auto* tint = o->AddComponent<Tint>();
    // Has to be there before Animate, since a track's path names it.
    SceneObject* child = h.engine().CreateObject("Child", &o->transform());
    auto* childTint = child->AddComponent<Tint>();
    auto* anim = Animate(o, Machine(kFlash));
    // Idle has no clip, so this frame leaves the authored values as the resting ones.
    h.Frame(kFrame);
    anim->SetTrigger("Go");
    h.Frames(4, kFrame);                            // 0.5 s into Flash
    EXPECT_NEAR(tint->color.a, 0.8f * 0.5f, 1e-5);  // relative: a fraction of the authored alpha
    EXPECT_FLOAT_EQ(tint->color.r, 0.5f);           // only alpha is written
    // Halfway from opaque red to transparent blue, all four parts are 0.5.
    EXPECT_NEAR(childTint->color.r, 0.5f, 1e-5);
    EXPECT_NEAR(childTint->color.b, 0.5f, 1e-5);
    EXPECT_NEAR(childTint->color.a, 0.5f, 1e-5);
    // The "in" ease has a quarter of the way behind it at half time: 2 + 0.25 * 2 = 2.5.
    EXPECT_NEAR(tint->glow, 2.5f, 1e-5);
    EXPECT_NEAR(tint->offset.y, 0, 1e-5);
    EXPECT_FLOAT_EQ(tint->offset.x, 0);
    // Flash stands at its last key by now, 1.5 s after its start.
    h.Frames(8, kFrame);
    anim->SetTrigger("Go");  // a second play starts from the same resting alpha
    h.Frames(2, kFrame);
    // Two frames make 0.25 s, hence 0.8 * 0.25 = 0.2. A relative colour or alpha track multiplies
    // the resting value, where a relative position track adds to it.
    EXPECT_NEAR(tint->color.a, 0.8f * 0.25f, 1e-5);
}

TEST_F(AnimFields, FieldsThatCannotBeAnimatedAreReportedWithTheClip) {
    struct Case {
        const char* field;
        const char* message;
    };
    // Four ways to miss: a field of the wrong type, a field name that does not exist, a component
    // the object lacks, and a part the field does not have. "glow.y" means the second value, so
    // the track needs two values where a float offers one.
    const Case cases[] = {
        {R"("component": "Tint", "field": "label")",
         "animation 'Bad' clip 'C': field 'label' of Tint is a string, not a float, vector or colour"},
        {R"("component": "Tint", "field": "colour")", "animation 'Bad' clip 'C': Tint has no field 'colour'"},
        {R"("component": "Image", "field": "color")",
         "animation 'Bad' clip 'C': 'Sprite' has no Image component"},
        {R"("component": "Tint", "field": "glow.y")",
         "animation 'Bad' clip 'C': field 'Tint.glow' has 1 values, the track writes 2"},
    };
    for (const Case& c : cases) {
        // Each message has to come from its own case, not from an earlier round.
        Log::Clear();
        SceneObject* o = h.engine().CreateObject("Sprite");
        o->AddComponent<Tint>();
        std::string text =
            std::string(R"({"type": "animation-controller", "format": 1, "name": "Bad",
          "clips": [{"name": "C", "length": 1, "tracks": [{)") +
            c.field + R"(, "keys": [{"time": 0, "value": 1}]}]}], "states": [{"name": "C", "clip": "C"}]})";
        Animate(o, Machine(text));
        h.Frames(2, kFrame);
        EXPECT_TRUE(Log::Contains(c.message)) << c.field;
        // The key's value of 1 must not have reached the field. This matters most for "glow.y",
        // which names a real field but a part it lacks.
        EXPECT_EQ(o->GetComponent<Tint>()->glow, 0) << c.field;
    }
}

// The events are listed out of time order on purpose of the check below: they must be called by
// time, as start (0), Explosion (0.25), Scale (0.3) and end (0.5).
const char* kEvents = R"({"type": "animation-controller", "format": 1, "name": "Events",
  "parameters": [{"name": "Go", "type": "trigger"}],
  "clips": [{"name": "Pop", "length": 0.5, "events": [
      {"time": 0.25, "component": "Burst", "operation": "Explosion"},
      {"time": 0, "component": "Burst", "operation": "Note", "argument": "start"},
      {"time": 0.5, "component": "Burst", "operation": "Note", "argument": "end"},
      {"time": 0.3, "component": "Burst", "operation": "Scale", "argument": 2}]}],
  "states": [{"name": "Idle"}, {"name": "Pop", "clip": "Pop"}],
  "transitions": [{"from": "Idle", "to": "Pop", "conditions": [{"trigger": "Go"}]}, {"from": "Pop", "to": "Idle", "exitTime": 1}]})";

TEST_F(AnimFields, EventCallsItsOperationOncePerPlayOfTheClip) {
    SceneObject* o = h.engine().CreateObject("Pad");
    auto* burst = o->AddComponent<PadBurst>();  // "Burst" names its base
    auto* anim = Animate(o, Machine(kEvents));
    // Stays in Idle, so no event of Pop may be called yet.
    h.Frames(3, kFrame);
    EXPECT_EQ(burst->bursts, 0);
    anim->SetTrigger("Go");
    // The frame that enters Pop runs from 0 to 0.125 s and includes the event at time 0.
    h.Frame(kFrame);
    EXPECT_EQ(burst->calls, (std::vector<std::string>{"start"}));
    h.Frame(kFrame);  // 0.25 reached exactly
    EXPECT_EQ(burst->bursts, 1);
    // Scale falls in the next frame (0.25 to 0.375) and "end" in the one after, exactly at the
    // clip's length. Then Pop exits to Idle, and the remaining frames show that nothing is called
    // twice.
    h.Frames(10, kFrame);
    EXPECT_EQ(burst->bursts, 1);
    EXPECT_EQ(burst->calls, (std::vector<std::string>{"start", "scale 2.000000", "end"}));
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetTrigger("Go");
    h.Frames(10, kFrame);
    EXPECT_EQ(burst->bursts, 2);
    // Three entries per play, two plays.
    EXPECT_EQ(burst->calls.size(), 6u);
}

TEST_F(AnimFields, PausedClipCallsNoEventsUntilResumed) {
    SceneObject* o = h.engine().CreateObject("Pad");
    auto* burst = o->AddComponent<Burst>();
    auto* anim = Animate(o, Machine(kEvents));
    h.Frame(kFrame);
    anim->SetTrigger("Go");
    h.Frame(kFrame);  // 0.125 s
    Time::SetTimeScale(0);
    // Held at 0.125 s, halfway to the Explosion event; thirty frames without time must not reach
    // it.
    h.Frames(30, kFrame);
    EXPECT_EQ(burst->bursts, 0);
    Time::SetTimeScale(1);
    // One more step goes from 0.125 to 0.25 s and calls it.
    h.Frame(kFrame);
    EXPECT_EQ(burst->bursts, 1);
}

// The event lies at the very end of a 0.1 s loop and one frame covers two and a half loops. Each
// pass has to be counted, not just the last, and the wrap must not swallow an event at the clip's
// length.
TEST_F(AnimFields, LoopingClipCallsItsEventOncePerLoopEvenInLongFrames) {
    SceneObject* o = h.engine().CreateObject("Pad");
    auto* burst = o->AddComponent<Burst>();
    Animate(o, Machine(R"({"type": "animation-controller", "format": 1, "name": "Beat",
      "clips": [{"name": "Beat", "length": 0.1, "loop": true,
                 "events": [{"time": 0.1, "component": "Burst", "operation": "Explosion"}]}],
      "states": [{"name": "Beat", "clip": "Beat"}]})"));
    h.Frames(3, 0.25f);  // 0.75 s: loops end at 0.1, 0.2, ... 0.7
    EXPECT_EQ(burst->bursts, 7);
}

TEST_F(AnimFields, EventThatSwitchesTheObjectOffStopsTheClipThere) {
    SceneObject* o = h.engine().CreateObject("Panel");
    auto* burst = o->AddComponent<Burst>();
    Animate(o, Machine(R"({"type": "animation-controller", "format": 1, "name": "Exit",
      "clips": [{"name": "Out", "length": 1,
        "tracks": [{"property": "position.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 8}]}],
        "events": [{"time": 0.25, "component": "Burst", "operation": "Stop"},
                   {"time": 0.25, "component": "Burst", "operation": "Explosion"}]}],
      "states": [{"name": "Out", "clip": "Out"}]})"));
    // Reaches 0.25 s, where both events lie. Stop is listed first and switches the object off, so
    // Explosion at the same time is no longer called.
    h.Frames(2, kFrame);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(burst->bursts, 0);  // the clip stopped with the object
    h.Frames(4, kFrame);
    // The pose of the frame that stopped the clip is kept: a quarter of 8 is 2, and four more
    // frames do not move it.
    EXPECT_NEAR(o->transform().localPosition().x, 2, 1e-5);
    o->SetActive(true);  // restarts: the event is called again on this play
    h.Frames(2, kFrame);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(AnimFields, EventsThatCannotBeCalledAreReported) {
    struct Case {
        const char* event;
        const char* message;
    };
    // Each case fails at another step: no such operation on the type, no such component on the
    // object, an argument where none is taken, an argument of the wrong type, and a path without a
    // child. The number 3 is not turned into a string for Note.
    const Case cases[] = {
        {R"("component": "Tint", "operation": "Explosion")",
         "animation 'E' event Tint.Explosion: Tint has no operation 'Explosion'"},
        {R"("component": "Boost", "operation": "Explosion")",
         "animation 'E' event Boost.Explosion: 'Pad' has no Boost component"},
        {R"("component": "Burst", "operation": "Explosion", "argument": true)",
         "animation 'E' event Burst.Explosion: operation 'Explosion' of Burst takes no argument"},
        {R"("component": "Burst", "operation": "Note", "argument": 3)",
         "animation 'E' event Burst.Note: operation 'Note' of Burst takes another argument"},
        {R"("path": "Missing", "component": "Burst", "operation": "Explosion")",
         "animation 'E' on 'Pad': event path 'Missing' has no child 'Missing' under 'Pad'"},
    };
    for (const Case& c : cases) {
        Log::Clear();
        SceneObject* o = h.engine().CreateObject("Pad");
        o->AddComponent<Tint>();
        auto* burst = o->AddComponent<Burst>();
        Animate(o, Machine(std::string(R"({"type": "animation-controller", "format": 1, "name": "E",
          "clips": [{"name": "C", "length": 1, "events": [{"time": 0, )") +
                           c.event + R"(}]}], "states": [{"name": "C", "clip": "C"}]})"));
        // The events lie at time 0, so a single frame is enough to try the call.
        h.Frame(kFrame);
        EXPECT_TRUE(Log::Contains(c.message)) << c.event;
        // A refused event must not reach the operation in any form, neither without its argument
        // nor with a converted one.
        EXPECT_EQ(burst->bursts, 0);
        EXPECT_TRUE(burst->calls.empty());
    }
}

TEST_F(AnimFields, ControllerIsRegisteredWithItsFieldsAndOperations) {
    SceneObject* o = h.engine().CreateObject("Panel");
    // The panel record fades this component's alpha, so it has to be on the object before the
    // controller starts.
    o->AddComponent<CanvasGroup>();
    auto* anim = Animate(o, Shipped("panel"));
    // Looked up from the instance, as opposed to by name; without a description the checks below
    // would have nothing to read, hence the assertion.
    const TypeInfo* type = TypeInfo::Of(*anim);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->name(), "AnimationController");
    EXPECT_TRUE(type->FindField("controller"));
    EXPECT_TRUE(type->FindField("unscaledTime"));
    // A close button bound to SetTrigger("Hide") sends the panel out.
    h.Frames(4, kFrame);
    // Target, operation name and argument are bound by name, so this covers SetTrigger as a
    // registered operation and not as a direct C++ call.
    EventBinding close{anim, "SetTrigger", std::string("Hide")};
    EXPECT_TRUE(close.Invoke());
    h.Frames(4, kFrame);
    EXPECT_FALSE(o->activeSelf());
}

// ---- the shipped records --------------------------------------------------------------------

TEST_F(AnimFields, EveryShippedRecordLoads) {
    namespace fs = std::filesystem;
    std::string root = std::string(CADENCE_SOURCE_DIR) + "/content/assets";
    int count = 0;
    // Goes into subfolders too. A missing folder makes the iterator throw, which fails the test.
    for (const auto& entry : fs::recursive_directory_iterator(root + "/anim")) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        std::string text;
        auto m = LoadAnimationControllerFile(entry.path().string(), root, error);
        // The folder may hold both kinds of record, so one that is no controller gets a second try
        // as a clip. Both errors are printed on failure, because either may be the one that
        // explains it.
        if (!m) {  // a clip record of its own
            std::ifstream in(entry.path());
            text.assign(std::istreambuf_iterator<char>(in), {});
            std::string clipError;
            EXPECT_TRUE(ParseAnimationClip(text, entry.path().string(), clipError)) << error << "\n"
                                                                                    << clipError;
        }
        ++count;
    }
    // An empty folder would pass the loop without a single check. Four is the number of records
    // this file loads by name: panel, pad-explosion, backdrop and attempt-caption.
    EXPECT_GE(count, 4);
}

TEST_F(AnimFields, PadExplosionFlashesPopsAndCallsExplosionOncePerUse) {
    SceneObject* pad = h.engine().CreateObject("JumpPad");
    auto* boost = pad->AddComponent<JumpBoost>();
    SceneObject* flash = h.engine().CreateObject("Flash", &pad->transform());
    auto* sprite = flash->AddComponent<SpriteDisplay>();
    // A size other than 1 lets the peak below show that the pop multiplies the authored scale: it
    // has to pass 3, not 1.5.
    flash->transform().SetLocalScale({2, 2, 1});
    auto* anim = Animate(pad, Shipped("pad-explosion"));
    // White starts with alpha 1, so the 0 was written when the controller was set, before any
    // frame.
    EXPECT_FLOAT_EQ(sprite->color.a, 0);  // the flash rests unseen
    h.Frames(10, 1.0f / 60);
    EXPECT_EQ(boost->explosions, 0);

    anim->SetTrigger("Explosion");  // what the run mode does when the pad is used
    float peakAlpha = 0, peakScale = 0;
    // Stays -1 if the operation is not called, which then fails the lower bound below.
    int explodedAtFrame = -1;
    // One second at 60 frames per second, long enough for the flash to play and come back to Rest.
    for (int i = 0; i < 60; ++i) {
        h.Frame(1.0f / 60);
        peakAlpha = std::max(peakAlpha, sprite->color.a);
        peakScale = std::max(peakScale, flash->transform().localScale().x);
        if (explodedAtFrame < 0 && boost->explosions > 0) explodedAtFrame = i;
    }
    EXPECT_GT(peakAlpha, 0.9f);
    EXPECT_GT(peakScale, 2 * 1.5f);  // a pop relative to the authored size
    EXPECT_EQ(boost->explosions, 1);
    // The index starts at 0, so the call must come in the fourth to the twelfth frame, about 0.07
    // to 0.2 s after the trigger. A window is used because sums of 1/60 s are not exact.
    EXPECT_GT(explodedAtFrame, 2);  // after the flash has begun
    EXPECT_LT(explodedAtFrame, 12);
    EXPECT_EQ(anim->currentState(), "Rest");
    EXPECT_FLOAT_EQ(sprite->color.a, 0);
    EXPECT_NEAR(flash->transform().localScale().x, 2, 1e-5);
}

TEST_F(AnimFields, PanelSlidesInAndItsExitSwitchesItOff) {
    SceneObject* canvas = h.engine().CreateObject("Canvas");
    SceneObject* panel = h.engine().CreateObject("PausePanel", &canvas->transform());
    panel->transform().SetLocalPosition({0, 100, 0});
    auto* group = panel->AddComponent<CanvasGroup>();
    // Done before Animate, so setting the controller starts nothing and the slide begins with
    // SetActive.
    panel->SetActive(false);  // authored hidden; the level shows it
    auto* anim = Animate(panel, Shipped("panel"));
    anim->unscaledTime = true;  // the pause panel comes in while time stands still
    Time::SetTimeScale(0);
    panel->SetActive(true);
    // No frame has run since the activation, so the first pose is written inside SetActive;
    // otherwise the panel would show at its full place for a moment. The record starts it 80 below
    // its resting 100.
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 20);  // starts below its place
    EXPECT_NEAR(panel->transform().localScale().x, 0.9f, 1e-5);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    h.Frame(kFrame);
    // One frame of 0.125 s is half of the fade, although the time scale is 0.
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
    h.Frames(3, kFrame);
    EXPECT_EQ(anim->currentState(), "Shown");
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_NEAR(panel->transform().localPosition().y, 100, 1e-4);
    EXPECT_NEAR(panel->transform().localScale().x, 1, 1e-5);
    anim->SetTrigger("Hide");
    h.Frame(kFrame);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
    // The exit ends within these frames and its last keys switch the panel off at alpha 0.
    h.Frames(2, kFrame);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 0);
    panel->SetActive(true);  // shown again: slides in again from the same place
    // Still 100 - 80: the offsets are measured from the authored place, not from where the exit
    // left the panel.
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 20);
    h.Frames(3, kFrame);
    EXPECT_NEAR(panel->transform().localPosition().y, 100, 1e-4);
}

TEST_F(AnimFields, BackdropFadesToItsAuthoredDimAndOut) {
    SceneObject* dim = h.engine().CreateObject("BlackMenu");
    auto* image = dim->AddComponent<Image>();
    auto* anim = Animate(dim, Shipped("backdrop"));
    // The resting alpha of 0.6 must be read before this first pose overwrites it, as the fade in
    // ends on that value below.
    EXPECT_FLOAT_EQ(image->color.a, 0);
    h.Frames(3, kFrame);
    EXPECT_NEAR(image->color.a, 0.6f, 1e-5);
    EXPECT_FLOAT_EQ(image->color.r, 0);
    anim->SetTrigger("Hide");
    h.Frames(3, kFrame);
    EXPECT_FALSE(dim->activeSelf());
}

TEST_F(AnimFields, AttemptCaptionFadesInHoldsAndFadesOutWithinTwoSeconds) {
    SceneObject* caption = h.engine().CreateObject("AttemptText");
    auto* label = caption->AddComponent<TextLabel>();
    // Blue at 0.5 gives the check on an untouched colour part something other than 1 to compare
    // with.
    label->color = {1, 1, 0.5f, 1};
    Animate(caption, Shipped("attempt-caption"));
    EXPECT_FLOAT_EQ(label->color.a, 0);
    // Runs in steps of kFrame, so the checks fall on 0.5, 1.5, 1.75 and 2.0 s of the clip.
    h.RunSeconds(0.5f, kFrame);
    EXPECT_FLOAT_EQ(label->color.a, 1);
    EXPECT_FLOAT_EQ(label->color.b, 0.5f);
    h.RunSeconds(1.0f, kFrame);  // 1.5 s
    EXPECT_FLOAT_EQ(label->color.a, 1);
    h.RunSeconds(0.25f, kFrame);  // 1.75 s: fading
    // Only bounds, so the fade may change its shape but must be under way at 1.75 s.
    EXPECT_GT(label->color.a, 0);
    EXPECT_LT(label->color.a, 1);
    h.RunSeconds(0.25f, kFrame);  // 2 s: gone before the caption is removed
    EXPECT_FLOAT_EQ(label->color.a, 0);
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

// ---- through the content asset store and scene files -----------------------------------------

class AnimContent : public AnimFields {
  protected:
    // Needed before a test asks the asset store for controllers or clips by path.
    void SetUp() override { RegisterAnimAssets(); }
    // The content root is set through a static call and would outlast the test, so it is reset
    // before the folder it may point to is removed. The folder is removed only if UseTempRoot made
    // one.
    void TearDown() override {
        Content::SetRoot({});
        if (!temp_.empty()) std::filesystem::remove_all(temp_);
    }
    // A content root of the test's own.
    void UseTempRoot() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep test processes that run side by side out of each
        // other's files.
        temp_ = std::filesystem::temp_directory_path() /
                ("cadence-anim-" + std::to_string(::getpid()) + "-" + info->name());
        // Creates the parents as well. Write does not create folders, so this must run before it.
        std::filesystem::create_directories(temp_ / "assets" / "anim" / "clips");
        Content::SetRoot(temp_);
    }
    void Write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next line loads it. Paths are taken from temp_, which is empty until UseTempRoot has
        // run.
        std::ofstream(temp_ / relative, std::ios::binary) << text;
    }
    std::filesystem::path temp_;
};

TEST_F(AnimContent, ShippedControllersLoadOnceAndAreShared) {
    auto a = Assets::Load<AnimationStateMachine>("anim/pad-explosion");
    auto b = Assets::Load<AnimationStateMachine>("anim/pad-explosion");
    ASSERT_TRUE(a);
    // Compares pointers: the second load must return the same object, not an equal copy.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->name, "PadExplosion");
    EXPECT_EQ(Assets::PathOf(a), "anim/pad-explosion");
    // Every shipped record of the folder is a controller that loads.
    EXPECT_EQ(Assets::LoadAll<AnimationStateMachine>("anim", false).size(), Assets::List("anim", false).size());
}

TEST_F(AnimContent, ClipRecordsAreSharedAssetsAndErrorsNameTheLine) {
    UseTempRoot();
    Write("assets/anim/clips/fade.json",
          R"({"type": "animation-clip", "format": 1, "name": "Fade", "length": 1})");
    // Both states name the same clip file, one by one, so sharing has to come from the asset
    // store.
    Write("assets/anim/two.json", R"({"type": "animation-controller", "format": 1, "name": "Two",
  "states": [{"name": "A", "clip": "anim/clips/fade"}, {"name": "B", "clip": "anim/clips/fade"}]})");
    // The transition to a missing state "B" stands on the record's third line, which is the line
    // the message must name.
    Write("assets/anim/bad.json", R"({"type": "animation-controller", "format": 1, "name": "Bad",
  "states": [{"name": "A"}],
  "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})");
    Write("assets/anim/lost.json", R"({"type": "animation-controller", "format": 1, "name": "Lost",
  "states": [{"name": "A", "clip": "anim/clips/none"}]})");
    auto two = Assets::Load<AnimationStateMachine>("anim/two");
    EXPECT_EQ(two->states[0].clip, two->states[1].clip);
    // A direct load gives the same clip object the controller refers to.
    EXPECT_EQ(two->states[0].clip, Assets::Load<AnimationClip>("anim/clips/fade"));

    std::string bad = (temp_ / "assets" / "anim" / "bad.json").string();
    try {
        Assets::Load<AnimationStateMachine>("anim/bad");
        // Without this a load that throws nothing would pass the test silently.
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        // The whole message is compared, path included, so any change of its wording has to be
        // made here too.
        EXPECT_EQ(std::string(e.what()), bad + ":3: member 'transitions[0].to': no state \"B\"");
    }
    try {
        Assets::Load<AnimationStateMachine>("anim/lost");
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        // Looks for the part from the file name on, so the folder before it does not matter. The
        // line is that of the reference inside the controller, not a place in the absent clip.
        EXPECT_NE(
            std::string(e.what()).find("lost.json:2: member 'states[0].clip': no asset 'anim/clips/none'"),
            std::string::npos)
            << e.what();
    }
}

TEST_F(AnimContent, SceneFileGivesAPanelItsController) {
    // Scene files name components by type, so the tests' own CanvasGroup must be installed for the
    // scene below. The registry is a static and outlives the test.
    Content::Install(TestRegistry());
    auto roots = Content::LoadSceneText(R"({"format": 1, "objects": [
      {"id": 1, "name": "PausePanel", "active": false, "transform": {"position": [0, 100]},
       "components": [{"type": "CanvasGroup"},
                      {"type": "AnimationController", "fields": {"controller": "anim/panel", "unscaledTime": true}}]}]})",
                                        "level.json");
    ASSERT_EQ(roots.size(), 1u);
    SceneObject* panel = roots[0];
    auto* anim = panel->GetComponent<AnimationController>();
    ASSERT_TRUE(anim);
    // The scene gives the controller as a path; it must end up as the same shared object a direct
    // load returns.
    EXPECT_EQ(anim->controller, Assets::Load<AnimationStateMachine>("anim/panel"));
    EXPECT_TRUE(anim->unscaledTime);
    Time::SetTimeScale(0);
    // The object is loaded inactive, so the controller starts only here, by which time its fields
    // are filled in.
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(panel->transform().localPosition().y, 20);
    // Half a second brings the panel to Shown with time standing still, which needs the
    // "unscaledTime" field from the scene.
    h.Frames(4, kFrame);
    EXPECT_EQ(anim->currentState(), "Shown");
    EXPECT_NEAR(panel->transform().localPosition().y, 100, 1e-4);
}

}  // namespace
}  // namespace cadence

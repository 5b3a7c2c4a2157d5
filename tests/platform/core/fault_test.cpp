// A component whose lifecycle call throws is switched off at that call; the rest plays on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scheduler.h"
#include "platform/harness/harness.h"
#include "recorder.h"

namespace cadence {
namespace {

using testing::Journal;
using testing::Recorder;

// Sends each lifecycle call through Maybe, which throws when the call's name equals throwIn. One
// class can thus break at whichever call the test parameter names.
class Thrower : public ComponentBase<Thrower> {
public:
    // Static because it must be set before the component exists: Awake can run before the caller
    // holds a pointer to it.
    static inline std::string throwIn;
    int calls = 0;

    void Awake() override { Maybe("Awake"); }
    void OnEnable() override { Maybe("OnEnable"); }
    void Start() override { Maybe("Start"); }
    void FixedUpdate() override { Maybe("FixedUpdate"); }
    void Update() override { Maybe("Update"); }
    void LateUpdate() override { Maybe("LateUpdate"); }
    void OnDisable() override { Maybe("OnDisable"); }
    void OnDestroy() override { Maybe("OnDestroy"); }

private:
    void Maybe(const std::string& call) {
        // Counted before the throw, so the failing call is included and a later call would change
        // the number.
        ++calls;
        if (call == throwIn) throw std::runtime_error("broken " + call);
    }
};

// Counts the log lines that hold both texts, in either order. Each comparison adds 0 or 1, so a
// line counts once however often a text occurs in it.
size_t LinesWith(const std::string& a, const std::string& b) {
    size_t n = 0;
    for (const auto& line : Log::Lines()) n += line.find(a) != std::string::npos && line.find(b) != std::string::npos;
    return n;
}

class LifecycleFault : public ::testing::TestWithParam<const char*> {};

TEST_P(LifecycleFault, IsCaughtLoggedOnceAndSwitchesTheComponentOff) {
    const std::string call = GetParam();
    Harness h;
    Log::Clear();
    Journal().clear();
    Thrower::throwIn = call;
    // Made inside a creation batch, as a scene load makes its objects.
    SceneObject* box = nullptr;
    Thrower* thrower = nullptr;
    Recorder* neighbour = nullptr;
    {
        Engine::CreationBatch batch(h.engine());
        box = h.engine().CreateObject("Box");
        thrower = box->AddComponent<Thrower>();
        neighbour = box->AddComponent<Recorder>();
    }
    h.Frames(3, 0.02f);
    // Switching the object off and on brings OnDisable and a second OnEnable, which a component
    // that has already faulted must not receive.
    box->SetActive(false);
    box->SetActive(true);
    // Together with the three frames above, this gives the neighbour the six updates expected of
    // it below.
    h.Frames(3, 0.02f);
    Ref<Thrower> alive(thrower);

    // OnDestroy cannot throw until the Destroy further down, and for OnDisable this test makes no
    // claim about the switched-off state. The checks here cover the other six calls.
    const bool before = call != "OnDisable" && call != "OnDestroy";
    if (before) {
        EXPECT_FALSE(thrower->enabled());
        EXPECT_TRUE(thrower->faulted());
        // Switched off for good: no call reaches it again, enabling it is refused.
        const int calls = thrower->calls;
        thrower->SetEnabled(true);
        h.Frames(3, 0.02f);
        EXPECT_FALSE(thrower->enabled());
        EXPECT_EQ(thrower->calls, calls);
    }
    // Its neighbour on the same object plays on.
    EXPECT_GE(neighbour->updates, 6);
    EXPECT_TRUE(neighbour->enabled());

    h.engine().Destroy(box);
    h.Frame(0.02f);
    EXPECT_FALSE(alive);
    // Exactly one line, even though many frames ran after the fault: it is logged when it happens
    // and not repeated.
    EXPECT_EQ(LinesWith("'Box'", "Thrower: " + call + " threw"), 1u) << ::testing::PrintToString(Log::Lines());
    EXPECT_EQ(LinesWith("'Box'", "broken"), 1u);
    // The neighbour was added after the thrower, and its OnDestroy must still arrive when the
    // thrower's own OnDestroy throws.
    EXPECT_EQ(Journal().back(), "r.OnDestroy");
}

INSTANTIATE_TEST_SUITE_P(Core, LifecycleFault,
                         ::testing::Values("Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                           "OnDisable", "OnDestroy"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Throws from a nested sequence after two waits, so the exception rises inside a frame, long after
// Start has returned, and has to pass through Outer.
class SequenceThrower : public ComponentBase<SequenceThrower> {
public:
    int updates = 0;
    bool afterThrow = false;
    void Start() override { StartSequence(Outer()); }
    void Update() override { ++updates; }

private:
    Sequence Inner() {
        co_await NextFrame();
        throw std::runtime_error("broken step");
    }
    Sequence Outer() {
        co_await WaitSeconds(0.05f);
        co_await Inner();
        afterThrow = true;  // never reached: the exception ends the whole sequence
    }
};

TEST(SequenceFault, AThrowingTimedSequenceEndsAndSwitchesItsComponentOff) {
    Harness h;
    Log::Clear();
    SceneObject* o = h.engine().CreateObject("Blinker");
    auto* c = o->AddComponent<SequenceThrower>();
    auto* neighbour = o->AddComponent<Recorder>();
    // The 0.05 s wait takes about three frames of 0.02 s and NextFrame one more, so the throw
    // falls well inside these ten. That is why the component must end with fewer than 10 updates,
    // while its neighbour reaches 13 after the next three frames.
    h.Frames(10, 0.02f);
    EXPECT_TRUE(c->faulted());
    EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(c->afterThrow);
    EXPECT_LT(c->updates, 10);
    // Neither the outer sequence nor the nested one may stay behind in the scheduler.
    EXPECT_EQ(h.engine().scheduler().runningCount(), 0u);
    EXPECT_EQ(LinesWith("'Blinker'", "SequenceThrower: a timed sequence threw (broken step)"), 1u)
        << ::testing::PrintToString(Log::Lines());
    h.Frames(3, 0.02f);
    EXPECT_GE(neighbour->updates, 13);
}

// Here the builder throws instead of returning false. LoadSceneNow must turn that into a false
// result with the exception's text in error, and "Half" must be gone before another frame runs.
TEST(SceneLoadFault, ABuilderThatThrowsLeavesNothingBehind) {
    Harness h;
    Log::Clear();
    h.engine().RegisterSceneBuilder("Broken", [&](const std::string&, std::string&) -> bool {
        h.engine().CreateObject("Half");
        throw std::runtime_error("no more");
    });
    std::string error;
    EXPECT_FALSE(h.engine().LoadSceneNow("Broken", error));
    EXPECT_NE(error.find("no more"), std::string::npos);
    EXPECT_TRUE(h.engine().objects().empty());
    h.Frame(0.02f);
}

}  // namespace
}  // namespace cadence

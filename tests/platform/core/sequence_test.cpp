/*
 * Checks how timed sequences start, wait, nest and stop, using a component that logs each step it
 * reaches. A Fixture supplies a harness, one object and its Sequencer; a test starts a sequence,
 * advances frames and then reads the log or the scheduler's running count. Update writes to the
 * same log, so tests either count single entries or remove the "update" lines before comparing.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scheduler.h"
#include "platform/harness/harness.h"

namespace cadence {
namespace {

class Sequencer : public ComponentBase<Sequencer> {
public:
    std::vector<std::string> log;
    // Set by the test once StartSequence has returned, so SelfStop may use it only after its first
    // wait.
    SequenceHandle handle;

    // The text is taken by value so that the suspended coroutine owns it; a reference to the
    // caller's temporary would dangle after the first wait.
    Sequence WaitThenNote(float seconds, std::string what) {
        co_await WaitSeconds(seconds);
        log.push_back(what);
    }
    Sequence Outer() {
        log.push_back("outer-start");
        co_await WaitThenNote(0.5f, "inner-done");
        log.push_back("outer-done");
    }
    // Has no end of its own, so it runs until something stops it.
    Sequence Ticker() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
    Sequence SelfStop() {
        co_await NextFrame();  // the caller has its handle by now
        log.push_back("before");
        StopSequence(handle);
        co_await NextFrame();
        log.push_back("after");  // never reached
    }
    Sequence EndOfFrameNote() {
        co_await EndOfFrame();
        log.push_back("end-of-frame");
    }
    void Update() override { log.push_back("update"); }
};

// The members are initialised in the order written, and each one needs the one before it.
struct Fixture {
    Harness h;
    SceneObject* obj = h.engine().CreateObject("s");
    Sequencer* s = obj->AddComponent<Sequencer>();
};

TEST(Sequences, WaitSecondsInScaledTimeAndPauseHoldsThem) {
    Fixture f;
    f.s->StartSequence(f.s->WaitThenNote(1.0f, "done"));
    f.h.Frames(30);  // 0.5 s
    Time::SetTimeScale(0);
    f.h.Frames(300);  // five real seconds, no game time
    EXPECT_TRUE(std::find(f.s->log.begin(), f.s->log.end(), "done") == f.s->log.end());
    Time::SetTimeScale(1);
    // 30 and 29 frames make 59 sixtieths of a second, just short of the wait. Two more pass it,
    // with one frame to spare for rounding.
    f.h.Frames(29);
    EXPECT_TRUE(std::find(f.s->log.begin(), f.s->log.end(), "done") == f.s->log.end());
    f.h.Frames(2);
    EXPECT_EQ(std::count(f.s->log.begin(), f.s->log.end(), "done"), 1);
}

TEST(Sequences, NestedSequencesRunInsideTheOuterOne) {
    Fixture f;
    f.s->StartSequence(f.s->Outer());
    EXPECT_EQ(f.s->log, (std::vector<std::string>{"outer-start"})) << "runs at once up to the first wait";
    f.h.RunSeconds(0.6f);
    // The frames in between add their own lines; without them only the order of the two sequences
    // is left.
    std::erase(f.s->log, "update");
    EXPECT_EQ(f.s->log, (std::vector<std::string>{"outer-start", "inner-done", "outer-done"}));
}

TEST(Sequences, StopOnDeactivationAndNoRestartOnReactivation) {
    Fixture f;
    f.s->StartSequence(f.s->Ticker());
    f.h.Frames(3);
    f.obj->SetActive(false);
    auto ticks = std::count(f.s->log.begin(), f.s->log.end(), "tick");
    EXPECT_EQ(ticks, 4);  // once at start, then each of three frames
    f.obj->SetActive(true);
    f.h.Frames(3);
    EXPECT_EQ(std::count(f.s->log.begin(), f.s->log.end(), "tick"), ticks);
    EXPECT_EQ(f.h.engine().scheduler().runningCount(), 0u);
}

TEST(Sequences, RefusedOnInactiveObject) {
    Fixture f;
    f.obj->SetActive(false);
    // The handle is empty and the log has no "tick", so the body never ran, not even up to its
    // first wait.
    SequenceHandle h = f.s->StartSequence(f.s->Ticker());
    EXPECT_FALSE(h);
    EXPECT_TRUE(f.s->log.empty());
}

TEST(Sequences, StopOneStopAllAndSelfStop) {
    Fixture f;
    // Both waits are equally long and only the first is stopped, so "b" shows that stopping by
    // handle leaves other sequences alone.
    SequenceHandle a = f.s->StartSequence(f.s->WaitThenNote(0.1f, "a"));
    f.s->StartSequence(f.s->WaitThenNote(0.1f, "b"));
    f.s->StopSequence(a);
    f.h.RunSeconds(0.2f);
    EXPECT_EQ(std::count(f.s->log.begin(), f.s->log.end(), "a"), 0);
    EXPECT_EQ(std::count(f.s->log.begin(), f.s->log.end(), "b"), 1);

    f.s->StartSequence(f.s->WaitThenNote(0.1f, "c"));
    f.s->StopAllSequences();
    f.s->handle = f.s->StartSequence(f.s->SelfStop());
    f.h.RunSeconds(0.2f);
    EXPECT_EQ(std::count(f.s->log.begin(), f.s->log.end(), "c"), 0);
    EXPECT_EQ(std::count(f.s->log.begin(), f.s->log.end(), "before"), 1);
    EXPECT_EQ(std::count(f.s->log.begin(), f.s->log.end(), "after"), 0);
}

TEST(Sequences, OwnerDestroyedMidWait) {
    Fixture f;
    f.s->StartSequence(f.s->WaitThenNote(1.0f, "never"));
    f.h.engine().Destroy(f.obj);
    // Two seconds, well past the one-second wait, so a sequence that outlived its owner would have
    // been due.
    f.h.Frames(120);
    EXPECT_EQ(f.h.engine().scheduler().runningCount(), 0u);
}

TEST(Sequences, EndOfFrameRunsAfterUpdate) {
    Fixture f;
    f.h.Frame();
    // Drops the lines of the first frame, so the comparison covers a single frame.
    f.s->log.clear();
    f.s->StartSequence(f.s->EndOfFrameNote());
    f.h.Frame();
    EXPECT_EQ(f.s->log, (std::vector<std::string>{"update", "end-of-frame"}));
}

}  // namespace
}  // namespace cadence

// The first level played to completion with its recorded taps, watching every level object the
// time line switches: each is whole (on and done appearing) 0.6 s of run before the character
// gets there and whenever the character overlaps it, each is off again 20 units of run after the
// character last left it, and none is switched on or off twice, a pause in the middle of a
// segment included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "tests/app/in_process_game.h"
#include "app/level_run.h"
#include "app/tap_script.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/io/data_folder.h"
#include "platform/io/file_io.h"
#include "presentation/chunks_controller.h"
#include "presentation/editable_object.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

struct Watched {
    Ref<EditableObject> object;
    std::string name;
    float minX = 0, maxX = 0;
    bool wasOn = false;
    int switchedOn = 0, switchedOff = 0;
    bool everReached = false;
    bool whole = false;        // has been on and done appearing
    double lastReachedAt = 0;  // path run when the character last overlapped it
    std::string failure;       // the first thing that went wrong, kept short
};

struct LevelCase {
    const char* level;
    bool withPause;
};

class TimeLineLevel : public ::testing::TestWithParam<LevelCase>, protected InProcessGame {
  protected:
    void SetUp() override { StartGame("timeline"); }
    void TearDown() override { StopGame(); }
};

TEST_P(TimeLineLevel, EveryObjectIsOnWhenReachedAndOffTwentyUnitsAfter) {
    const bool withPause = GetParam().withPause;
    const std::string level = GetParam().level;
    std::vector<TapEvent> taps;
    std::string error;
    const std::string script = std::string(CADENCE_SOURCE_DIR) + "/content/levels/" + level + ".taps";
    ASSERT_TRUE(ParseTapScript(ReadFile(script), script, taps, error)) << error;
    LevelRun run;
    run.SetTaps(taps);
    if (withPause) {
        // 30 s in the character is in the middle of the first segment; it rests for 2 s there.
        run.SetPauseAt(30.0);
        ASSERT_TRUE(run.SetKeys({{32.5, "Escape"}}, error)) << error;
    }
    ASSERT_TRUE(run.Start(level, error)) << error;

    std::vector<Watched> objects;
    for (const auto& o : Engine::Current().objects()) {
        for (EditableObject* e : o->GetComponents<EditableObject>()) {
            Watched w;
            w.object = e;
            w.name = o->name;
            const Vec3 p = e->transform().position();
            // Growing pieces are authored at a tenth of their size; every level object is at
            // least one unit wide.
            const float width = std::max(1.0f, e->transform().localScale().x);
            w.minX = p.x - width * 0.5f;
            w.maxX = p.x + width * 0.5f;
            w.wasOn = o->activeSelf();
            objects.push_back(w);
        }
    }
    ASSERT_GT(objects.size(), 20u) << "the level's pieces are switched by the time line";
    // Levels with decoration stream it in chunks.
    Ref<Chunks_Controller> chunks(Engine::Current().FindObjectOfType<Chunks_Controller>(true));
    const int switchPoints = chunks ? static_cast<int>(chunks->chunksStates.size()) : 0;
    for (const Watched& w : objects) EXPECT_FALSE(w.wasOn) << w.name << " starts inactive";

    double run_ = 0;
    float lastX = run.result().x;
    int pausedFrames = 0;
    for (int frame = 0; frame < 60 * 120 && run.result().outcome == RunOutcome::Running; ++frame) {
        run.Frame();
        const float x = run.result().x;
        if (x == lastX) ++pausedFrames;
        run_ += std::fabs(x - lastX);
        lastX = x;
        for (Watched& w : objects) {
            EditableObject* e = w.object.get();
            if (!e) continue;
            const bool on = e->gameObject().activeSelf();
            if (on && !w.wasOn) ++w.switchedOn;
            if (!on && w.wasOn) ++w.switchedOff;
            w.wasOn = on;
            const bool reached = x + 0.5f >= w.minX && x - 0.5f <= w.maxX;
            if (on && !e->IsAnimating() && !w.whole) {
                w.whole = true;
                // Seen whole at least 0.6 s (6 units at this speed) before the character gets
                // there; a frame's travel is allowed for the frame it finished in.
                const float gap = w.minX - (x + 0.5f);
                if (run_ > 12 && gap < 6 - 0.2f && w.failure.empty())
                    w.failure =
                        "whole only " + std::to_string(gap) + " units ahead, at x=" + std::to_string(x);
            }
            if (reached) {
                w.everReached = true;
                w.lastReachedAt = run_;
                if (w.failure.empty() && (!on || e->IsAnimating()))
                    w.failure = "not fully there when reached at x=" + std::to_string(x);
            } else if (w.everReached && run_ - w.lastReachedAt > 20 && on && w.failure.empty()) {
                w.failure = "still on 20 units after it was passed, at x=" + std::to_string(x);
            }
        }
    }
    ASSERT_EQ(run.result().outcome, RunOutcome::Completed) << run.result().Line();
    ASSERT_TRUE(chunks);
    EXPECT_EQ(chunks->CurrentState(), switchPoints)
        << "the character went through every switch point of the scenery";
    EXPECT_FALSE(chunks->gameObject().activeSelf()) << "and the stream is spent";
    if (withPause) {
        EXPECT_GT(pausedFrames, 60) << "the pause held the character";
    }
    int reachedCount = 0;
    for (const Watched& w : objects) {
        EXPECT_TRUE(w.failure.empty()) << w.name << ": " << w.failure;
        EXPECT_LE(w.switchedOn, 1) << w.name << " was switched on twice";
        EXPECT_LE(w.switchedOff, 1) << w.name << " was switched off twice";
        if (w.everReached) {
            ++reachedCount;
            EXPECT_EQ(w.switchedOn, 1) << w.name;
        }
    }
    EXPECT_GT(reachedCount, 20);
}

// Every shipped level with a recorded solution; the first one also with a pause.
INSTANTIATE_TEST_SUITE_P(App, TimeLineLevel,
                         ::testing::Values(LevelCase{"Level1", false}, LevelCase{"Level1", true},
                                           LevelCase{"Level4", false}),
                         [](const auto& info) {
                             return std::string(info.param.level) +
                                    (info.param.withPause ? "WithAPause" : "");
                         });

}  // namespace
}  // namespace cadence::app

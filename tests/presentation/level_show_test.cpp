// The first level's light show played with its recorded solution: the beat zone fires once on
// every authored beat, in order and on time, also when the level is paused and resumed inside a
// beat zone and inside a palette-change zone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/level_run.h"
#include "app/tap_script.h"
#include "gameplay/character.h"
#include "gameplay/level_pause_input.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/data_folder.h"
#include "presentation/beat_trigger.h"
#include "presentation/camera_shake_trigger.h"
#include "presentation/color_trigger.h"
#include "presentation/event_object_system.h"
#include "presentation/particles_controller.h"
#include "presentation/texture_trigger.h"
#include "tools/level/level_source.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const fs::path kContent = fs::path(CADENCE_SOURCE_DIR) / "content";

struct Fire {
    int index;       // the position entered (0 = the first beat)
    double seconds;  // level time
};

struct Played {
    app::RunOutcome outcome = app::RunOutcome::Running;
    std::vector<Fire> beats;
    int paletteChanges = 0;  // palette cross-fades started
    int paletteRecords = 0;  // records the colour trigger carried out
    int pausedInBeatZone = 0, pausedInPaletteZone = 0;
    // Records carried out by the other triggers by the end, and whether each retired.
    int textures = 0, shakes = 0, particles = 0, events = 0;
    bool allRetired = false;
    bool particlesWaitAtTheEnd = false;
    int camerashakesSeen = 0;  // frames the camera was shaking
};

class LevelShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data_ = fs::temp_directory_path() / ("cadence-show-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data_);
        fs::create_directories(data_);
        DataFolder::Set(data_);
        Log::SetEcho(false);
        std::string error;
        ASSERT_TRUE(app::SetUpGame(app::AppOptions{}, error)) << error;
        source_ = level::ParseLevelSource(ReadAll(kContent / "levels" / "Level1.json"), "Level1.json");
    }
    void TearDown() override {
        Log::SetEcho(true);
        DataFolder::Reset();
        ResetProcess();
        fs::remove_all(data_);
    }

    /// Plays the solution; with pauseBeat >= 0 the level is paused for half a second of frames
    /// right after that beat's zone fired (the character still inside the zone it entered), and
    /// with pausePalette >= 0 right after that palette change fired.
    Played Play(int pauseBeat = -1, int pausePalette = -1) {
        Played out;
        std::vector<app::TapEvent> taps;
        std::string error;
        const fs::path tapFile = kContent / "levels" / "Level1.taps";
        EXPECT_TRUE(app::ParseTapScript(ReadAll(tapFile), tapFile.string(), taps, error)) << error;
        app::LevelRun run;
        EXPECT_TRUE(run.Start("Level1", error)) << error;
        run.SetTaps(taps);
        Engine& engine = Engine::Current();
        Ref<BeatTrigger> beat = engine.FindObjectOfType<BeatTrigger>(true);
        Ref<ColorTrigger> colors = engine.FindObjectOfType<ColorTrigger>(true);
        Ref<LevelPauseInput> pause = engine.FindObjectOfType<LevelPauseInput>(true);
        Ref<TextureTrigger> textures = engine.FindObjectOfType<TextureTrigger>(true);
        Ref<CameraShakeTrigger> shakes = engine.FindObjectOfType<CameraShakeTrigger>(true);
        Ref<ParticlesController> particles = engine.FindObjectOfType<ParticlesController>(true);
        Ref<EventObjectSystem> events = engine.FindObjectOfType<EventObjectSystem>(true);
        Ref<CameraFollow> camera = engine.FindObjectOfType<CameraFollow>(true);
        EXPECT_TRUE(beat && colors && pause);
        if (!beat || !colors || !pause) return out;
        int lastIndex = 0, lastRecord = 0;
        bool fading = false;
        auto pauseAWhile = [&] {
            pause->Press(true);
            for (int i = 0; i < 30; ++i) run.Frame();
            pause->Press(false);
        };
        while (run.result().outcome == app::RunOutcome::Running && run.levelTime() < 120) {
            run.Frame();
            // Several positions may not pass in one frame: each must fire on its own.
            if (beat->indexOfPositionNow() != lastIndex) {
                for (int i = lastIndex; i < beat->indexOfPositionNow(); ++i)
                    out.beats.push_back({i, run.levelTime()});
                lastIndex = beat->indexOfPositionNow();
                if (lastIndex - 1 == pauseBeat) {
                    ++out.pausedInBeatZone;
                    pauseAWhile();
                }
            }
            if (colors->currentIndex() != lastRecord) {
                out.paletteRecords += colors->currentIndex() - lastRecord;
                lastRecord = colors->currentIndex();
                if (lastRecord - 1 == pausePalette) {
                    ++out.pausedInPaletteZone;
                    pauseAWhile();
                }
            }
            if (camera && camera->shakeElapsed() < camera->shakeDuration()) ++out.camerashakesSeen;
            if (beat->colorTransitioning() && !fading) ++out.paletteChanges;
            fading = beat->colorTransitioning();
        }
        out.outcome = run.result().outcome;
        if (textures && shakes && particles && events) {
            out.textures = textures->index();
            out.shakes = shakes->currentIndex();
            out.particles = particles->current();
            out.events = events->currentIndex();
            out.allRetired = !beat->gameObject().activeSelf() && !colors->gameObject().activeSelf() &&
                             !textures->gameObject().activeSelf() && !shakes->gameObject().activeSelf() &&
                             !events->gameObject().activeSelf();
            // The last particle record holds to the end: its hand-over zone stands at the end zone.
            out.particlesWaitAtTheEnd = particles->gameObject().activeSelf() &&
                                        std::abs(particles->transform().position().x - run.result().x) < 2;
        }
        return out;
    }

    void ExpectEveryBeatOnceInOrderAndOnTime(const Played& p) {
        const auto& pulses = source_.show.pulses;
        ASSERT_EQ(p.beats.size(), pulses.size());
        const double secondsPerBeat = 60.0 / source_.tempo;
        const float firstTurn = source_.turns.empty() ? 1e9f : source_.turns.front();
        auto straddlesTurn = [&](float a, float b) {
            for (float t : source_.turns)
                if (a <= t && t < b) return true;
            return false;
        };
        for (size_t i = 0; i < p.beats.size(); ++i) {
            EXPECT_EQ(p.beats[i].index, static_cast<int>(i));
            // Up to the first direction change the run keeps the track's time: the zone's leading
            // edge meets the character's front on the beat, the entry is seen in the physics step
            // after and shows at the end of that frame.
            const double onBeat = pulses[i].beat * secondsPerBeat + source_.offsetMs / 1000.0;
            if (pulses[i].beat < firstTurn) {
                EXPECT_NEAR(p.beats[i].seconds, onBeat, 0.06) << "beat " << pulses[i].beat;
            }
            // A turn happens where the player taps the orb, so the run may lag the grid after it;
            // between turns the pulses keep the tempo.
            if (i > 0 && !straddlesTurn(pulses[i - 1].beat, pulses[i].beat)) {
                const double want = (pulses[i].beat - pulses[i - 1].beat) * secondsPerBeat;
                EXPECT_NEAR(p.beats[i].seconds - p.beats[i - 1].seconds, want, 0.04)
                    << "beat " << pulses[i].beat;
            }
        }
    }

    fs::path data_;
    level::LevelSource source_;
};

TEST_F(LevelShowTest, BeatZoneFiresOnEveryAuthoredBeatInOrder) {
    Played p = Play();
    EXPECT_EQ(p.outcome, app::RunOutcome::Completed);
    EXPECT_GT(source_.show.pulses.size(), 100u) << "the first level pulses through its sections";
    ExpectEveryBeatOnceInOrderAndOnTime(p);
    EXPECT_EQ(p.paletteRecords, static_cast<int>(source_.show.paletteChanges.size()));
    EXPECT_EQ(p.paletteChanges, static_cast<int>(source_.show.paletteChanges.size()));
    // Every other trigger carried out each of its records and retired.
    EXPECT_EQ(p.textures, static_cast<int>(source_.show.textureChanges.size()));
    EXPECT_EQ(p.shakes, static_cast<int>(source_.show.shakes.size()));
    EXPECT_EQ(p.particles, static_cast<int>(source_.show.particles.size()) - 1);
    EXPECT_TRUE(p.particlesWaitAtTheEnd);
    EXPECT_EQ(p.events, 3) << "the mover's three moments";
    EXPECT_TRUE(p.allRetired);
    // Two shakes of 0.6 s and 0.7 s at 60 frames a second.
    EXPECT_NEAR(p.camerashakesSeen, 78, 3);
}

TEST_F(LevelShowTest, PauseAndResumeInsideABeatZoneAndAPaletteZoneActOnce) {
    // Inside the 61st beat zone (build2) and the second palette zone (the second drop).
    Played p = Play(/*pauseBeat=*/60, /*pausePalette=*/1);
    EXPECT_EQ(p.pausedInBeatZone, 1);
    EXPECT_EQ(p.pausedInPaletteZone, 1);
    EXPECT_EQ(p.outcome, app::RunOutcome::Completed);
    ExpectEveryBeatOnceInOrderAndOnTime(p);
    EXPECT_EQ(p.paletteRecords, static_cast<int>(source_.show.paletteChanges.size()));
    EXPECT_EQ(p.paletteChanges, static_cast<int>(source_.show.paletteChanges.size()));
}

}  // namespace
}  // namespace cadence

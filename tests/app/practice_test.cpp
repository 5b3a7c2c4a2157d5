// Practice on the shipped first level: a death after a checkpoint brings the square back to it
// exactly as it was (the same taps afterwards give the same run, frame by frame, music included),
// and nothing of a practice run reaches the level's record or the money.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/game_setup.h"
#include "tests/app/in_process_game.h"
#include "app/level_run.h"
#include "app/tap_script.h"
#include "data/game_loader.h"
#include "gameplay/character.h"
#include "gameplay/practice_mode.h"
#include "gameplay/ui_controller_game.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/io/data_folder.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

struct Pose {
    float x, y, rotation;
    GameMode mode;
    double music;
};

Pose PoseNow() {
    Engine& e = Engine::Current();
    Character* c = e.FindObjectOfType<Character>();
    auto* ui = e.FindObjectOfType<UI_Controller_Game>();
    const Vec3 p = c->transform().position();
    const double music = ui && ui->music() ? ui->music()->GetTime() : -1;
    return {p.x, p.y, c->transform().eulerAngles().z, c->gameMode, music};
}

class Practice : public ::testing::Test, protected InProcessGame {
  protected:
    void SetUp() override {
        StartGame("practice");
        if (HasFatalFailure()) return;
        std::string error;
        std::ifstream in(std::string(CADENCE_SOURCE_DIR) + "/content/levels/Level1.taps");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(ParseTapScript(text.str(), "Level1.taps", taps_, error)) << error;
    }
    void TearDown() override { StopGame(); }
    std::vector<TapEvent> taps_;
};

TEST_F(Practice, ADeathAfterACheckpointComesBackToItAsItWasAndNothingIsRecorded) {
    Engine& e = Engine::Current();
    std::string error;
    // A record with history: practice must leave it as it is.
    GameLoader::SaveLevel(std::make_shared<LevelData>("Level1", 5, false, 0.3f, true));
    PracticeMode::SetActive(true);
    LevelRun run;
    ASSERT_TRUE(run.Start("Level1", error)) << error;
    ASSERT_EQ(GameLoader::GetCurrentLevelData("Level1")->attempts, 5) << "a practice start is no attempt";
    const int money = GameLoader::GetPlayerData()->moneyCount;

    run.SetTaps(taps_);
    run.PlayUntil(20);
    EXPECT_GE(PracticeMode::Checkpoints().size(), 3u) << "automatic checkpoints on the ground every 3 s";
    e.FindObjectOfType<PracticeMode>()->autoCheckpointSeconds = 0;  // from here on only by key
    // A checkpoint (key P) at a moment the tap is not held.
    while (!PracticeMode::Recording().empty() && PracticeMode::Recording().back().tap.held) run.Frame();
    const size_t placed = PracticeMode::Checkpoints().size();
    Input::InjectKey(Key::P, true);
    run.Frame();
    Input::InjectKey(Key::P, false);
    ASSERT_EQ(PracticeMode::Checkpoints().size(), placed + 1) << "placed by the key";
    const size_t at = PracticeMode::Checkpoints().back();
    EXPECT_EQ(at, PracticeMode::Recording().size());

    // The run from the checkpoint on, with the recorded solution's taps.
    constexpr int kFrames = 150;
    std::vector<Pose> original;
    for (int i = 0; i < kFrames; ++i) {
        run.Frame();
        original.push_back(PoseNow());
    }
    std::vector<TapInput::Edges> after;
    for (size_t i = at; i < at + kFrames; ++i) after.push_back(PracticeMode::Recording()[i].tap);
    EXPECT_GT(original.back().x, original.front().x + 10) << "the square ran on";

    // No more taps: the square dies at the next spike, and practice brings it back.
    run.SetTaps({});
    Character* before = e.FindObjectOfType<Character>();
    Ref<Character> dying = before;
    int guard = 0;
    while (dying && !dying->attemptOver() && ++guard < 60 * 60) e.Frame(1.0f / 60);
    ASSERT_TRUE(dying && dying->attemptOver()) << "no death without taps";
    while (dying && ++guard < 60 * 60) e.Frame(1.0f / 60);  // until the level is loaded again
    ASSERT_FALSE(dying) << "practice reloads the level after a death";
    EXPECT_EQ(GameLoader::GetCurrentLevelData("Level1")->attempts, 5) << "a practice death is no attempt";

    // Back at the checkpoint: the same taps give the same run, frame by frame.
    bool held = false;
    for (int i = 0; i < kFrames; ++i) {
        const TapInput::Edges& tap = after[static_cast<size_t>(i)];
        if (tap.down && !held) Input::InjectKey(Key::Space, true);
        if (tap.up && held) Input::InjectKey(Key::Space, false);
        held = (held || tap.down) && !tap.up;
        e.Frame(1.0f / 60);
        const Pose p = PoseNow();
        ASSERT_NEAR(p.x, original[static_cast<size_t>(i)].x, 1e-4f) << "frame " << i << " after the checkpoint";
        ASSERT_NEAR(p.y, original[static_cast<size_t>(i)].y, 1e-4f) << "frame " << i;
        ASSERT_NEAR(p.rotation, original[static_cast<size_t>(i)].rotation, 1e-3f) << "frame " << i;
        ASSERT_EQ(p.mode, original[static_cast<size_t>(i)].mode) << "frame " << i;
        ASSERT_NEAR(p.music, original[static_cast<size_t>(i)].music, 1e-3) << "the music at the same point, frame " << i;
    }
    if (held) Input::InjectKey(Key::Space, false);

    // Leaving practice: the record and the money are as they were, in memory and on disk.
    PracticeMode::SetActive(false);
    auto now = GameLoader::GetCurrentLevelData("Level1");
    EXPECT_EQ(now->attempts, 5);
    EXPECT_FLOAT_EQ(now->progress, 0.3f);
    EXPECT_FALSE(now->isComplete);
    auto saved = GameLoader::LoadLevel("Level1");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->attempts, 5);
    EXPECT_FLOAT_EQ(saved->progress, 0.3f);
    EXPECT_EQ(GameLoader::GetPlayerData()->moneyCount, money);
}

}  // namespace
}  // namespace cadence::app

// One clock from a level's first frame: the music at the first death is where the world is, on the
// first attempt after the menu, on a retry and headless alike. The window's loop is stood in for
// by frames of 1/60 s, except that a frame after a scene load is handed the load's real time, as
// the window's loop measures it (0.34 s, a cold first load of the shipped level).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/game_setup.h"
#include "tests/app/in_process_game.h"
#include "app/level_run.h"
#include "data/game_loader.h"
#include "gameplay/character.h"
#include "gameplay/ui_controller_game.h"
#include "platform/audio/audio_player.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/io/data_folder.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

constexpr float kStep = 1.0f / 60.0f;
constexpr float kLoadSeconds = 0.34f;

class OneClock : public ::testing::Test, protected InProcessGame {
  protected:
    void SetUp() override { StartGame("clock"); }
    void TearDown() override { StopGame(); }

    /// One frame as the window's loop gives it: a load at the end of the previous frame shows up
    /// as that much more real time.
    void WindowFrame() {
        Engine& e = Engine::Current();
        e.Frame(afterLoad_ ? kLoadSeconds : kStep);
        // A scene load at the end of the frame took the marker of the old scene with it.
        afterLoad_ = !marker_;
        if (afterLoad_) marker_ = e.CreateObject("old scene marker");
    }

    /// Runs frames until the current attempt's character dies; the music's time at the end of the
    /// last frame before it.
    template <class FrameFn>
    std::optional<double> MusicAtDeath(FrameFn frame) {
        Engine& e = Engine::Current();
        std::optional<double> last;
        Ref<Character> watched;
        bool dead = false;
        for (int i = 0; i < 60 * 30 && !dead; ++i) {
            frame();
            if (!watched) {
                watched = e.FindObjectOfType<Character>();
                if (watched) watched->DeathEvent.AddListener([&dead] { dead = true; });
            }
            auto* ui = e.FindObjectOfType<UI_Controller_Game>();
            if (!dead && ui && ui->musicAudioSource && ui->musicAudioSource->IsPlaying())
                last = ui->musicAudioSource->GetTime();
        }
        if (!dead) return std::nullopt;
        return last;
    }

    bool afterLoad_ = false;
    Ref<SceneObject> marker_;
};

TEST_F(OneClock, TheMusicAtTheFirstSpikeIsTheSameAfterTheMenuOnARetryAndHeadless) {
    Engine& e = Engine::Current();
    std::string error;
    // Start-up as the window runs it, into the menu.
    ASSERT_TRUE(e.LoadSceneNow(e.buildList().front(), error)) << error;
    marker_ = e.CreateObject("old scene marker");
    for (int i = 0; i < 60 * 5 && e.activeScene().name != "Menu"; ++i) WindowFrame();
    ASSERT_EQ(e.activeScene().name, "Menu");
    GameLoader::SetAutoRetry(true);  // the retry comes by itself a second after the death

    e.LoadScene("Level1");  // what the level selection does
    const auto first = MusicAtDeath([this] { WindowFrame(); });
    ASSERT_TRUE(first) << "no death without taps on the first attempt";
    const auto retry = MusicAtDeath([this] { WindowFrame(); });
    ASSERT_TRUE(retry) << "no death on the retry";

    LevelRun run;
    ASSERT_TRUE(run.Start("Level1", error)) << error;
    const auto headless = MusicAtDeath([&run] { run.Frame(); });
    ASSERT_TRUE(headless);

    EXPECT_GT(*first, 1.0) << "the first spike stands seconds into the level";
    EXPECT_NEAR(*first, *retry, kStep + 1e-4) << "first attempt after the menu against a retry";
    EXPECT_NEAR(*first, *headless, kStep + 1e-4) << "the window's first attempt against headless";
    EXPECT_NEAR(*retry, *headless, kStep + 1e-4);
}

}  // namespace
}  // namespace cadence::app

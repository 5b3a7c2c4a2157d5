// The shipped screens driven by keys alone, as a player without a mouse: menu -> settings (a
// toggle and a slider changed) -> back -> play -> level selection -> level -> pause -> retry ->
// pause -> the panel's menu button -> back to the menu. No pointer event is sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_setup.h"
#include "tests/app/in_process_game.h"
#include "data/game_loader.h"
#include "gameplay/ui_controller_game.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/io/data_folder.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui.h"

namespace cadence::app {
namespace {

namespace fs = std::filesystem;

class KeysOnly : public ::testing::Test, protected InProcessGame {
  protected:
    void SetUp() override { StartGame("keys"); }
    void TearDown() override { StopGame(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Current().Frame(1.0f / 60);
    }
    /// Down for a frame, up, and a few frames for what it started (panels animate in).
    void Press(Key k) {
        Input::InjectKey(k, true);
        Frames(1);
        Input::InjectKey(k, false);
        Frames(20);
    }
    std::string Scene() { return Engine::Current().activeScene().name; }
    std::string Focused() {
        Selectable* s = UI::focused();
        return s ? s->gameObject().name : "";
    }
    /// Tab until the focused control's name holds `part` (at most 12 steps).
    bool TabTo(const std::string& part) {
        for (int i = 0; i < 12; ++i) {
            if (Focused().find(part) != std::string::npos) return true;
            Press(Key::Tab);
        }
        return Focused().find(part) != std::string::npos;
    }
};

TEST_F(KeysOnly, MenuSettingsBackPlayPauseRetryMenu) {
    Engine& e = Engine::Current();
    std::string error;
    ASSERT_TRUE(e.LoadSceneNow(e.buildList().front(), error)) << error;
    for (int i = 0; i < 60 * 5 && Scene() != "Menu"; ++i) Frames(1);
    ASSERT_EQ(Scene(), "Menu");

    // Menu: the first key focuses Play; Tab walks to Settings; Enter opens it.
    Press(Key::Down);
    EXPECT_NE(Focused().find("Play"), std::string::npos) << Focused();
    ASSERT_TRUE(TabTo("Settings")) << Focused();
    Press(Key::Return);
    ASSERT_EQ(Scene(), "Settings");

    // Settings: a toggle flipped by Space, a slider moved by Right, both saved at once.
    const bool retryBefore = GameLoader::GetSettings()->autoRetry;
    ASSERT_TRUE(TabTo("Auto retry")) << Focused();
    Press(Key::Space);
    EXPECT_NE(GameLoader::GetSettings()->autoRetry, retryBefore);
    GameLoader::SetAutoRetry(false);  // the level below shows its panels
    const float musicBefore = GameLoader::GetSettings()->volumeMusic;
    ASSERT_TRUE(TabTo("Music volume")) << Focused();
    Press(Key::Left);
    EXPECT_LT(GameLoader::GetSettings()->volumeMusic, musicBefore);
    Press(Key::Escape);
    ASSERT_EQ(Scene(), "Menu") << "Escape is the settings screen's back";

    // Back on the menu its first control has the focus again (keys drive the interface); Play
    // opens the level selection, whose first tile has the focus and starts the level.
    ASSERT_NE(Focused().find("Play"), std::string::npos) << Focused();
    Press(Key::Return);
    ASSERT_EQ(Scene(), "LevelSelect");
    Press(Key::Return);  // the tile opens the level's card, its Play takes the focus
    EXPECT_EQ(Focused(), "Play");
    Press(Key::Return);
    ASSERT_EQ(Scene(), "Level1") << "focused: " << Focused();
    Frames(30);

    // Pause by Escape, then Retry from the pause panel.
    auto* level = e.FindObjectOfType<UI_Controller_Game>();
    ASSERT_TRUE(level);
    const int attempts = level->currentLevelData()->attempts;
    Press(Key::Escape);
    EXPECT_EQ(Time::timeScale(), 0) << "Escape pauses a running level";
    EXPECT_EQ(Focused(), "Resume") << "the pause panel takes the focus";
    Press(Key::Right);
    EXPECT_EQ(Focused(), "Retry");
    Press(Key::Return);
    ASSERT_EQ(Scene(), "Level1");
    level = e.FindObjectOfType<UI_Controller_Game>();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->currentLevelData()->attempts, attempts + 1) << "a retry is a new attempt";
    EXPECT_EQ(Time::timeScale(), 1);
    Frames(30);

    // Pause again: Escape on the pause panel resumes; a third Escape pauses; Menu leaves.
    Press(Key::Escape);
    ASSERT_EQ(Time::timeScale(), 0);
    Press(Key::Escape);
    EXPECT_EQ(Time::timeScale(), 1) << "Escape on the pause panel is its back: resume";
    Press(Key::Escape);
    ASSERT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(TabTo("Menu")) << Focused();
    Press(Key::Return);
    EXPECT_NE(Scene(), "Level1");
    if (Scene() == "LevelSelect") Press(Key::Escape);  // the panel's menu button goes by the level selection
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace cadence::app

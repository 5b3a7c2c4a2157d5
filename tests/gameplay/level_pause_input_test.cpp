// A running level pauses as with its pause control when the window loses focus or is
// minimised, stays paused when focus returns, and Escape toggles the pause.
#include <gtest/gtest.h>

#include <filesystem>

#include "gameplay/character.h"
#include "gameplay/level_pause_input.h"
#include "gameplay/ui_controller_game.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"
#include "platform/input/input.h"
#include "platform/io/data_folder.h"
#include "platform/render/window.h"

namespace cadence {
namespace {

class LevelPauseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("cadence-pause-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        DataFolder::Set(folder_);
        Log::SetEcho(false);
        auto* o = h.engine().CreateObject("Level");
        ui = o->AddComponent<UI_Controller_Game>();
        pause = o->AddComponent<LevelPauseInput>();
        pause->uI_Controller_Game = ui;
        // Runs one frame with the finished wiring before a test sends its first event.
        h.Frame();
    }
    void TearDown() override {
        Log::SetEcho(true);
        DataFolder::Reset();
        std::filesystem::remove_all(folder_);
    }
    Harness h;
    std::filesystem::path folder_;
    UI_Controller_Game* ui = nullptr;
    LevelPauseInput* pause = nullptr;
};

TEST_F(LevelPauseTest, FocusLossPausesAndFocusReturnLeavesItPaused) {
    ASSERT_EQ(Time::timeScale(), 1.0f);
    // The event is followed by a frame before the result is read, whereas Press() below is checked
    // with no frame between.
    WindowEvents::Get().Raise(WindowEvent::FocusLost);
    h.Frame();
    EXPECT_EQ(Time::timeScale(), 0.0f) << "losing focus pauses like the pause control";
    WindowEvents::Get().Raise(WindowEvent::FocusGained);
    // Several frames pass so that a delayed resume would show as well.
    h.Frames(3);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "resuming is the player's choice";
    // A whole tap: down for one frame and up for the next, so that a later press is a new one and
    // not a key still held.
    Input::InjectKey(Key::Escape, true);
    h.Frame();
    Input::InjectKey(Key::Escape, false);
    h.Frame();
    EXPECT_EQ(Time::timeScale(), 1.0f) << "Escape resumes";
}

TEST_F(LevelPauseTest, MinimisingPausesAndEscapeToggles) {
    Input::InjectKey(Key::Escape, true);
    h.Frame();
    Input::InjectKey(Key::Escape, false);
    h.Frame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Resumes through the component directly, which leaves the level running for the minimise
    // event to pause.
    pause->Press(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    WindowEvents::Get().Raise(WindowEvent::Minimized);
    h.Frame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

}  // namespace
}  // namespace cadence

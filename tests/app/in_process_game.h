#pragma once
// The program's own set-up inside a test process: a fresh engine, a data folder of this process
// only, and the game's content and scenes as the program installs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/io/data_folder.h"

namespace cadence::app {

class InProcessGame {
  protected:
    /// `name` tells the data folder apart from other tests' (the process id too: builds run at once).
    void StartGame(const std::string& name) {
        ResetProcess();
        data_ = std::filesystem::temp_directory_path() / ("cadence-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        DataFolder::Set(data_);
        Log::SetEcho(false);
        Screen::SetSize(1280, 720);
        AppOptions options;
        std::string error;
        ASSERT_TRUE(SetUpGame(options, error)) << error;
    }
    void StopGame() {
        Log::SetEcho(true);
        DataFolder::Reset();
        ResetProcess();
        std::filesystem::remove_all(data_);
    }
    std::filesystem::path data_;
};

}  // namespace cadence::app

#pragma once
// The real-time loop: SDL events to input and the window, one engine frame, present, pace.
#include <filesystem>
#include <string>

#include "platform/render/window.h"

namespace cadence::app {

struct LoopOptions {
    std::filesystem::path screenshotFolder;  ///< where F12 writes its PNGs
};

/// Runs frames until the window is closed or the game quits; returns the process exit code.
int RunRealTimeLoop(Window& window, const LoopOptions& options);

/// "cadence-YYYYMMDD-HHMMSS.png" in folder, with "-2", "-3", ... when that name is taken.
std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, const std::string& stamp);

}  // namespace cadence::app

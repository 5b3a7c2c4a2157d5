#pragma once
// Tap scripts for headless play: one event a line, "press SECONDS" or "release SECONDS"
// (seconds of game time since the level scene started); '#' starts a comment.
#include <string>
#include <vector>

namespace cadence::app {

struct TapEvent {
    bool press = true;
    double seconds = 0;
    int line = 0;
};

/// Parses a tap script; false with error "FILE:LINE: reason" on a malformed line. Events come
/// back sorted by time (a press and a release at the same time keep their written order).
bool ParseTapScript(const std::string& text, const std::string& file, std::vector<TapEvent>& out,
                    std::string& error);

}  // namespace cadence::app

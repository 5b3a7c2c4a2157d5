#pragma once
// Tap scripts for headless play: one event a line, "press SECONDS", "release SECONDS",
// "pause SECONDS" or "resume SECONDS" (the pause key); '#' starts a comment. Seconds are game
// time since the level scene started, which stands still during a pause: a pause at P followed by
// "resume R" holds the game for R - P seconds of real time, and every tap keeps its game time, so
// pauses can be added to a recorded solution without moving its taps.
#include <string>
#include <vector>

namespace cadence::app {

struct TapEvent {
    bool press = true;      ///< a press (or, for the pause key, "pause"); else a release ("resume")
    double seconds = 0;
    int line = 0;
    bool pauseKey = false;  ///< "pause" / "resume": the pause key, not a tap
};

/// Tap scripts larger than this are refused (a script of a ten-minute level is a few kilobytes).
inline constexpr size_t kTapScriptLimit = 16u * 1024 * 1024;

/// Parses a tap script; false with error "FILE:LINE: reason" on a malformed line, or on a
/// "resume" without a "pause" before it (or a "pause" while paused). Events come back sorted by
/// time (events at the same time keep their written order).
bool ParseTapScript(const std::string& text, const std::string& file, std::vector<TapEvent>& out,
                    std::string& error);

}  // namespace cadence::app

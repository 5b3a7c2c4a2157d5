#pragma once
// Paces the real-time loop at the target frame rate.
#include <cstdint>

namespace cadence::app {

/// Decides how long each frame waits. Times are seconds on a steady clock.
class FramePacer {
  public:
    /// Seconds between frame starts: 1 / targetFrameRate; with no target (<= 0) the display's
    /// refresh paces the loop when vsync is on (0: no wait) and 60 frames a second otherwise.
    static double Interval(int targetFrameRate, bool vsync);

    /// Called at each frame start with the current time; returns the frame's delta (seconds since
    /// the previous frame start, 0 for the first frame).
    double BeginFrame(double now);
    /// When the next frame may start: one interval after this frame's slot. A loop that fell more
    /// than a whole interval behind starts again from now instead of rushing to catch up.
    double NextFrameTime(double now, double interval);

  private:
    double last_ = -1;
    double slot_ = -1;
};

}  // namespace cadence::app

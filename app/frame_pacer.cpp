/*
 * Spaces frames by advancing a slot in fixed intervals, so a slightly late frame does not delay
 * later ones.
 */
#include "app/frame_pacer.h"

namespace cadence::app {

double FramePacer::Interval(int targetFrameRate, bool vsync) {
    if (targetFrameRate > 0) return 1.0 / targetFrameRate;
    return vsync ? 0.0 : 1.0 / 60.0;
}

double FramePacer::BeginFrame(double now) {
    const double dt = last_ < 0 ? 0.0 : now - last_;
    last_ = now;
    if (slot_ < 0) slot_ = now;
    return dt;
}

double FramePacer::NextFrameTime(double now, double interval) {
    if (slot_ < 0) slot_ = now;
    slot_ += interval;
    // With interval 0.1, slot 1.0 becomes 1.1; at now 1.25 that is 0.15 behind, so it restarts at
    // 1.25.
    if (now - slot_ > interval) slot_ = now;
    return slot_;
}

}  // namespace cadence::app

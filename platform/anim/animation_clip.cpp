/*
 * Samples keyframed tracks at a clip time and turns running play time into that clip time. A
 * caller maps its elapsed seconds with LocalTime, then passes the result to each track's Sample,
 * which finds the surrounding keys and shapes the blend with ApplyEase.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace cadence {

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::In:
            return t * t;
        case Ease::Out:
            return t * (2.0f - t);
        case Ease::InOut:
            return t * t * (3.0f - 2.0f * t);
        case Ease::Step:
            return 0.0f;
    }
    return t;
}

void AnimationTrack::Sample(float time, float* out) const {
    if (keys.empty()) return;
    // First key strictly after time; keys sharing a time make an instant jump to the later one.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin() || next == keys.end()) {
        const Keyframe& k = next == keys.begin() ? keys.front() : keys.back();
        for (int i = 0; i < width; ++i) out[i] = k.value[static_cast<size_t>(i)];
        return;
    }
    // The search gives a.time <= time < b.time, so the division below is never by zero. With
    // Ease::In, halfway from value 2 to 6, u is 0.25 and the result 3.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    Ease ease = property == TrackProperty::Active ? Ease::Step : a.ease;
    float u = ApplyEase(ease, (time - a.time) / (b.time - a.time));
    for (int i = 0; i < width; ++i) {
        auto j = static_cast<size_t>(i);
        out[i] = a.value[j] + (b.value[j] - a.value[j]) * u;
    }
}

float AnimationClip::LocalTime(float playedSeconds) const {
    if (length <= 0) return 0;
    if (!loop) return std::min(playedSeconds, length);
    return std::fmod(playedSeconds, length);
}

}  // namespace cadence

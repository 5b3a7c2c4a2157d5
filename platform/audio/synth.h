#pragma once
// Our small synthesizer: renders a Score to a stereo clip, deterministically.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/score.h"

namespace cadence {

/// One note as the synth played it.
struct SynthEvent {
    int instrument = 0;      ///< index into Score::instruments
    double time = 0.0;       ///< seconds from the clip's start (exact, before rounding to a frame)
    std::int64_t frame = 0;  ///< first output frame of the note
    double length = 0.0;     ///< seconds held
    int key = -1;            ///< MIDI note, -1 for unpitched hits
    double velocity = 1.0;
};

struct RenderOptions {
    std::vector<std::string> solo;  ///< when not empty, only these instruments sound
    std::vector<std::string> mute;  ///< these instruments are silent
    bool normalize = true;          ///< scale the mix to the score's peak (off: raw level, for tests)
};

struct RenderResult {
    ClipHandle clip;                 ///< stereo at Score::sampleRate, Score::Length() seconds
    std::vector<SynthEvent> events;  ///< every note of every sounding instrument, in time order
    float peakBeforeNormalize = 0;   ///< largest |sample| after the limiter, before scaling
};

/// Bumped whenever a change to the synthesizer changes what it renders: rendered tracks cached on
/// disk are keyed by it.
inline constexpr int kSynthVersion = 1;

/// Frames of the clip RenderScore makes, known without rendering.
std::int64_t ScoreFrames(const Score& score);

/// Renders the whole arrangement. Throws ScoreError for unknown solo/mute names.
RenderResult RenderScore(const Score& score, const RenderOptions& options = {});

/// Frequency in Hz of a MIDI note (A4 = 69 = 440 Hz).
double KeyFrequency(double key);

}  // namespace cadence

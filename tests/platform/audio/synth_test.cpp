#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/audio/spectrum.h"
#include "platform/audio/synth.h"

namespace cadence {
namespace {

// 128 BPM puts beats on fractional frames (20671.875 frames a beat), which rounding must not drift.
const char* kFixture = R"({
  "format": 1, "name": "fixture", "tempo": 128, "seed": 5,
  "instruments": {
    "kick": {"type": "kick", "decay": 0.15},
    "hat": {"type": "hihat"},
    "bass": {"type": "synth", "wave": "saw", "cutoff": 500, "duck": {"amount": 0.5}},
    "keys": {"type": "synth", "wave": "square", "delay": 0.3, "reverb": 0.3}
  },
  "patterns": {
    "four": {"instrument": "kick", "steps": "X...x...X...x..."},
    "push": {"instrument": "kick", "steps": "X.........x.X..."},
    "offbeat": {"instrument": "hat", "steps": "..x...x...x...x."},
    "line": {"instrument": "bass", "notes": [[0.5, "A1", 0.4], [1.5, "A1", 0.4], [2.5, "C2", 0.4], [3.5, "E2", 0.4]]},
    "chord": {"instrument": "keys", "bars": 2, "notes": [[0, ["A3", "C4", "E4"], 3], [4, ["F3", "A3", "C4"], 3]]}
  },
  "sections": {
    "a": {"bars": 2, "patterns": ["four", "offbeat", "line", "chord"]},
    "b": {"bars": 2, "patterns": ["push", "offbeat", "line", "chord"]}
  },
  "arrangement": ["a", "b"]
})";

RenderOptions Solo(const std::string& name) {
    RenderOptions o;
    o.solo = {name};
    return o;
}
RenderOptions Raw() {
    RenderOptions o;
    o.normalize = false;
    return o;
}

std::vector<float> Mono(const AudioClip& clip) {
    std::vector<float> m(static_cast<std::size_t>(clip.Frames()));
    for (std::int64_t i = 0; i < clip.Frames(); ++i) m[i] = 0.5f * (clip.Sample(i, 0) + clip.Sample(i, 1));
    return m;
}

// Onsets found from the audio alone: where the energy of the next 10 ms jumps far above the
// energy of the 10 ms before, placed at the frame where that jump is sharpest. (10 ms is half a
// period of a kick's low body, whose energy over such a window does not depend on its phase.)
std::vector<std::int64_t> Onsets(const std::vector<float>& x, int rate) {
    const std::int64_t w = rate / 100, n = static_cast<std::int64_t>(x.size());
    std::vector<double> sum(x.size() + 1, 0.0);
    for (std::int64_t i = 0; i < n; ++i) sum[i + 1] = sum[i] + static_cast<double>(x[i]) * x[i];
    auto energy = [&](std::int64_t a, std::int64_t b) {
        return sum[std::clamp(b, 0L, n)] - sum[std::clamp(a, 0L, n)];
    };
    double loudest = 0.0;
    for (std::int64_t i = 0; i + w <= n; i += w) loudest = std::max(loudest, energy(i, i + w));
    std::vector<std::int64_t> onsets;
    for (std::int64_t i = 0; i + w <= n; ++i) {
        const double after = energy(i, i + w);
        if (after < 1e-5 * loudest || after < 6.0 * energy(i - w, i)) continue;  // -50 dB: fades count
        std::int64_t best = i;
        double bestRatio = 0.0;
        for (std::int64_t j = i; j < std::min(n - w, i + w); ++j) {
            const double ratio = energy(j, j + w) / (energy(j - w, j) + 1e-12);
            if (ratio > bestRatio) bestRatio = ratio, best = j;
        }
        onsets.push_back(best);
        i = best + rate / 10;  // no two kicks within 100 ms
    }
    return onsets;
}

std::vector<double> KickTimes(const RenderResult& r, const cadence::Score& s) {
    std::vector<double> t;
    for (const SynthEvent& e : r.events)
        if (s.instruments[e.instrument].kind == InstrumentKind::Kick) t.push_back(e.time);
    return t;
}

TEST(Synth, RendersTheExpectedLength) {
    const cadence::Score score = ParseScore(kFixture, "fixture");
    const RenderResult r = RenderScore(score);
    EXPECT_EQ(r.clip->SampleRate(), 44100);
    EXPECT_EQ(r.clip->Channels(), 2);
    EXPECT_EQ(r.clip->Frames(), std::llround(4 * 4 * 60.0 / 128 * 44100));  // 4 bars of 4/4 at 128 BPM
    float peak = 0;
    for (float v : r.clip->Samples()) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, std::pow(10.0f, -1.0f / 20), 1e-4);  // normalised to -1 dBFS
}

TEST(Synth, KickOnsetsInTheAudioLandOnTheBeatGrid) {
    const cadence::Score score = ParseScore(kFixture, "fixture");
    const RenderResult r = RenderScore(score, Solo("kick"));
    const std::vector<std::int64_t> onsets = Onsets(Mono(*r.clip), 44100);
    // Bars 1-2 four on the floor, bars 3-4 beat 1, the "and" of 3 and beat 4.
    const double beat = 60.0 / 128;
    std::vector<double> expected;
    for (int bar = 0; bar < 2; ++bar)
        for (int b = 0; b < 4; ++b) expected.push_back((bar * 4 + b) * beat);
    for (int bar = 2; bar < 4; ++bar)
        for (double b : {0.0, 2.5, 3.0}) expected.push_back((bar * 4 + b) * beat);
    ASSERT_EQ(onsets.size(), expected.size());
    for (std::size_t i = 0; i < onsets.size(); ++i)
        EXPECT_NEAR(onsets[i] / 44100.0, expected[i], 0.001) << "kick " << i;
    EXPECT_EQ(KickTimes(r, score), expected);  // and the synth played exactly these
}

TEST(Synth, IsDeterministicAndSeeded) {
    cadence::Score score = ParseScore(kFixture, "fixture");
    const RenderResult a = RenderScore(score);
    const RenderResult b = RenderScore(score);
    EXPECT_EQ(a.clip->Samples(), b.clip->Samples());
    score.seed = 6;
    EXPECT_NE(RenderScore(score).clip->Samples(), a.clip->Samples());  // the hats' noise follows the seed
}

TEST(Synth, SoloAndMuteSelectInstruments) {
    const cadence::Score score = ParseScore(kFixture, "fixture");
    RenderOptions muted = Raw();
    muted.mute = {"kick", "hat", "bass", "keys"};
    const RenderResult quiet = RenderScore(score, muted);
    for (float v : quiet.clip->Samples()) ASSERT_EQ(v, 0.0f);
    EXPECT_TRUE(quiet.events.empty());
    const RenderResult hats = RenderScore(score, Solo("hat"));
    EXPECT_EQ(hats.events.size(), 16u);
    EXPECT_THROW(RenderScore(score, Solo("tuba")), ScoreError);
}

TEST(Synth, LoopsWrapTheirTailsToTheStart) {
    // What rings past the last bar (the keys' echoes and room) must open the loop, sample for sample.
    cadence::Score score = ParseScore(kFixture, "fixture");
    score.gain = 0.2;
    const RenderResult once = RenderScore(score, Solo("keys"));
    score.tail = 2.0;
    const RenderResult tail = RenderScore(score, Solo("keys"));
    score.tail = 0.0;
    score.loop = true;
    const RenderResult looped = RenderScore(score, Solo("keys"));
    ASSERT_LT(tail.peakBeforeNormalize, 0.8f);  // below the limiter's knee: the mix is linear
    const std::int64_t music = once.clip->Frames();
    ASSERT_EQ(looped.clip->Frames(), music);
    ASSERT_EQ(tail.clip->Frames(), music + 2 * 44100);
    const double scale = std::pow(10.0, -1.0 / 20);  // every render is normalised to its own peak
    double ringing = 0;
    // From 0.2 s on the DC blocker's memory of the music before the loop point has died away.
    for (std::int64_t i = 44100 / 5; i < 44100; ++i) {
        const double wrapped = tail.clip->Sample(music + i, 0) / scale * tail.peakBeforeNormalize;
        const double start = once.clip->Sample(i, 0) / scale * once.peakBeforeNormalize;
        const double loop = looped.clip->Sample(i, 0) / scale * looped.peakBeforeNormalize;
        ASSERT_NEAR(loop, start + wrapped, 2e-4) << "frame " << i;
        ringing = std::max(ringing, std::fabs(wrapped));
    }
    EXPECT_GT(ringing, 0.01);  // there was a tail to carry
}

// --- the shipped tracks ----------------------------------------------------------------------

cadence::Score Shipped(const char* name) {
    return LoadScore(std::filesystem::path(CADENCE_SOURCE_DIR) / "content/music" / name);
}

double Db(double x) {
    return 20 * std::log10(std::max(x, 1e-12));
}

struct Levels {
    double peak = 0, rms = 0;
};
Levels Measure(const AudioClip& clip) {
    Levels l;
    double sum = 0;
    for (float v : clip.Samples()) {
        l.peak = std::max(l.peak, static_cast<double>(std::fabs(v)));
        sum += static_cast<double>(v) * v;
    }
    l.rms = std::sqrt(sum / clip.Samples().size());
    return l;
}

// Energy of the bands a listener hears as bass, middle and top, over a stretch of the clip.
struct Bands {
    double low = 0, mid = 0, high = 0;
};
Bands BandEnergy(const AudioClip& clip, double from, double to) {
    const int bins = 2048;
    SpectrumAnalyzer analyzer(bins);
    std::vector<float> block(2 * bins), spectrum(bins);
    Bands b;
    const double hz = clip.SampleRate() / (2.0 * bins);
    for (auto start = static_cast<std::int64_t>(from * clip.SampleRate());
         start + 2 * bins < static_cast<std::int64_t>(to * clip.SampleRate()); start += 2 * bins) {
        for (int i = 0; i < 2 * bins; ++i) block[i] = clip.Sample(start + i, 0);
        analyzer.Compute(block, spectrum, FftWindow::Hanning);
        for (int k = 1; k < bins; ++k) {
            const double e = static_cast<double>(spectrum[k]) * spectrum[k];
            if (k * hz < 250)
                b.low += e;
            else if (k * hz >= 400 && k * hz < 4000)
                b.mid += e;
            else if (k * hz >= 6000)
                b.high += e;
        }
    }
    return b;
}

TEST(ShippedMusic, FirstLevelKeepsTempoLevelsAndRange) {
    const cadence::Score score = Shipped("first-level.json");
    const RenderResult full = RenderScore(score);
    EXPECT_NEAR(full.clip->Length(), 80.0, 1e-9);
    const Levels levels = Measure(*full.clip);
    EXPECT_LE(Db(levels.peak), -0.99);  // headroom, never clipped
    EXPECT_GT(Db(levels.rms), -20.0);   // a full mix, not a whisper
    EXPECT_LT(Db(levels.rms), -10.0);
    // In the first drop (24-40 s) bass, middle and top all carry real energy.
    const Bands drop = BandEnergy(*full.clip, 26.0, 38.0);
    const double strongest = std::max({drop.low, drop.mid, drop.high});
    EXPECT_GT(drop.low / strongest, 1e-2);
    EXPECT_GT(drop.mid / strongest, 1e-2);
    EXPECT_GT(drop.high / strongest, 1e-4);
    // The intro is lighter than the drop.
    EXPECT_LT(Measure(AudioClip("intro", 44100, 2,
                                std::vector<float>(full.clip->Samples().begin(),
                                                   full.clip->Samples().begin() + 2 * 44100 * 8)))
                  .rms,
              0.7 * levels.rms);

    // Every kick the audio carries sits on the 120 BPM beat grid, and is one the score wrote.
    const RenderResult kicks = RenderScore(score, Solo("kick"));
    const std::vector<std::int64_t> onsets = Onsets(Mono(*kicks.clip), 44100);
    const std::vector<double> written = KickTimes(kicks, score);
    ASSERT_EQ(onsets.size(), written.size());
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const double t = onsets[i] / 44100.0;
        EXPECT_NEAR(t, written[i], 0.001) << "kick " << i;
        EXPECT_NEAR(t, std::round(t / 0.5) * 0.5, 0.001) << "kick " << i << " off the beat";
    }
    EXPECT_GE(written.size(), 100u);
}

TEST(ShippedMusic, MenuLoopIsCalmAndSeamless) {
    const cadence::Score score = Shipped("menu.json");
    const RenderResult r = RenderScore(score);
    const AudioClip& clip = *r.clip;
    EXPECT_NEAR(clip.Length(), score.TotalBars() * 4 * 60.0 / score.tempo, 1e-4);
    const Levels levels = Measure(clip);
    EXPECT_LE(Db(levels.peak), -2.99);
    EXPECT_TRUE(score.loop);
    EXPECT_LT(Db(levels.rms), -14.0);  // quieter than the level track
    EXPECT_GT(Db(levels.rms), -26.0);
    // Across the loop point the signal steps no more than it does between neighbouring samples
    // elsewhere, and the level on both sides of it matches.
    double largestStep = 0;
    for (std::int64_t i = 1; i < clip.Frames(); ++i)
        largestStep =
            std::max(largestStep, static_cast<double>(std::fabs(clip.Sample(i, 0) - clip.Sample(i - 1, 0))));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE(std::fabs(clip.Sample(0, ch) - clip.Sample(clip.Frames() - 1, ch)), largestStep);
    // Nothing fades at either end: the last beat is as present as the rest of the loop.
    auto rms = [&](std::int64_t a, std::int64_t b) {
        double s = 0;
        for (std::int64_t i = a; i < b; ++i) s += static_cast<double>(clip.Sample(i, 0)) * clip.Sample(i, 0);
        return std::sqrt(s / (b - a));
    };
    const auto beat = static_cast<std::int64_t>(60.0 / score.tempo * clip.SampleRate());
    EXPECT_GT(rms(clip.Frames() - beat, clip.Frames()), 0.3 * levels.rms);
}

}  // namespace
}  // namespace cadence

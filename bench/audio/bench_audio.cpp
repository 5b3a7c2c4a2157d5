// Audio costs: the mixer per second of output, the synthesizer on the first level's track, and
// (only with CADENCE_DRIFT_SECONDS set) the drift between game time and a real-time SDL device.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/score.h"
#include "platform/audio/synth.h"

namespace cadence {
namespace {

// Times audio work on tones made in memory and on scores read from disk. The mixer benchmark never
// opens a device: it calls Render itself, so it measures mixing speed alone. The synthesizer
// benchmarks load a score once and time the rendering. The drift benchmark opens a real device and
// steps a Mixer by measured frame times, comparing the summed game time with the position the
// device reports. Tones are interleaved floats at 44100 frames a second, and channel c sounds at
// freq * (c + 1), so the channels differ.
ClipHandle Tone(double seconds, double freq, int channels) {
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    std::vector<float> s(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] =
                static_cast<float>(0.2 * std::sin(6.283185307 * freq * (c + 1) * i / 44100));
    return std::make_shared<AudioClip>("tone", 44100, channels, std::move(s));
}

// One music stream plus eight one-shots always sounding; one iteration mixes one second of
// output in device-sized blocks.
void BM_MixerSecondMusicAndEightOneShots(benchmark::State& state) {
    Mixer mixer;
    const SourceId music = mixer.CreateSource();
    mixer.SetClip(music, Tone(180.0, 220.0, 2));
    mixer.SetLoop(music, true);
    mixer.Play(music);
    const SourceId sounds = mixer.CreateSource();
    const ClipHandle shot = Tone(0.4, 880.0, 1);
    // The 17640 samples of a 0.4 s tone are relabelled as 22050 Hz, so this clip lasts 0.8 s and
    // its rate differs from the 44100 frames counted as a second of output.
    const ClipHandle shot22k = std::make_shared<AudioClip>("shot22k", 22050, 1, Tone(0.4, 440, 1)->Samples());
    constexpr int block = 1024;
    std::vector<float> out(block * 2);
    for (auto _ : state) {
        // Whole blocks only: 44 passes of 1024 frames give 45056, the first multiple to reach
        // 44100.
        for (int done = 0; done < 44100; done += block) {
            mixer.Advance(0.0);  // reaps finished one-shots, as each frame does
            // Tops the count back up to eight. From none, n runs 0 to 7 and the two clips get four
            // shots each; with six left, n = 6 starts shot22k and n = 7 starts shot.
            for (int n = mixer.OneShotCount(sounds); n < 8; ++n)
                mixer.PlayOneShot(sounds, n % 2 ? shot : shot22k, 0.5f);
            mixer.Render(out.data(), block);
        }
        benchmark::DoNotOptimize(out.data());
    }
    // kIsRate divides the iteration count by the elapsed time, so 500 means 500 iterations in a
    // second.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerSecondMusicAndEightOneShots)->Unit(benchmark::kMicrosecond);

void BM_SynthFirstLevelTrack(benchmark::State& state) {
    // Loaded before the loop, so reading and parsing the file stay out of the timing.
    const Score score =
        LoadScore(std::filesystem::path(CADENCE_SOURCE_DIR) / "content/music/first-level.json");
    double length = 0;
    for (auto _ : state) {
        const RenderResult r = RenderScore(score);
        length = r.clip->Length();
        benchmark::DoNotOptimize(r.clip->Samples().data());
    }
    state.counters["track_s"] = length;
}
BENCHMARK(BM_SynthFirstLevelTrack)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SynthMenuLoop(benchmark::State& state) {
    const Score score = LoadScore(std::filesystem::path(CADENCE_SOURCE_DIR) / "content/music/menu.json");
    // The temporary result lives until the end of the full expression, so the sample pointer is
    // still valid when DoNotOptimize takes it.
    for (auto _ : state) benchmark::DoNotOptimize(RenderScore(score).clip->Samples().data());
}
BENCHMARK(BM_SynthMenuLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// Plays a track for CADENCE_DRIFT_SECONDS of real time on an SDL device (the dummy driver will
// do), with a 60 fps frame loop feeding measured frame times to Advance as the engine does.
void BM_RealtimeDrift(benchmark::State& state) {
    // getenv can't return null here, because kDriftRegistered registers this benchmark only when
    // the variable is set.
    const double seconds = std::atof(std::getenv("CADENCE_DRIFT_SECONDS"));
    for (auto _ : state) {
        Mixer mixer;
        if (mixer.Open(DeviceRequest::Sdl, 1024) != AudioDevice::Sdl) {
            state.SkipWithError(mixer.DeviceNote().c_str());
            return;
        }
        const SourceId s = mixer.CreateSource();
        // Five seconds longer than the run, so the clip doesn't end while positions are still
        // being compared.
        mixer.SetClip(s, Tone(seconds + 5.0, 330.0, 2));
        mixer.Play(s);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto last = start;
        double game = 0.0, worst = 0.0, worstReported = 0.0, final = 0.0;
        int snaps = 0;
        double previous = 0.0;
        const std::int64_t frames0 = mixer.RenderedFrames();
        auto nextFrame = start;
        while (game < seconds) {
            // Deadlines step from the previous deadline, not from the wake-up time, so late
            // wake-ups don't add up.
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
            const auto now = Clock::now();
            // A stall counts for at most a third of a second: after a 0.5 s pause, game time grows
            // by 0.333 s and falls behind the wall clock.
            const double dt = std::min(std::chrono::duration<double>(now - last).count(), 1.0 / 3.0);
            last = now;
            mixer.Advance(dt);
            game += dt;
            const double reported = mixer.Time(s), heard = mixer.DevicePosition(s);
            // A snap is a reported time that runs backwards, or that gains over 50 ms more than
            // the frame did. With dt = 0.017 and previous = 2.0, anything above 2.067 counts.
            if (reported + 1e-9 < previous || reported > previous + dt + 0.05) ++snaps;
            previous = reported;
            if (game > 1.0) {  // after the first second: the device has settled into its blocks
                worst = std::max(worst, std::fabs(game - heard));
                worstReported = std::max(worstReported, std::fabs(reported - heard));
            }
            // Signed, unlike the two maxima: positive means game time is ahead of what is heard.
            final = game - heard;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double deviceSeconds = static_cast<double>(mixer.RenderedFrames() - frames0) / 44100;
        state.counters["seconds"] = game;
        // Example: 10.001 s rendered in 10 s of wall time gives 100 ppm here and 1 ms in the next
        // counter.
        state.counters["device_rate_ppm"] = (deviceSeconds / wall - 1.0) * 1e6;
        state.counters["drift_uncorrected_ms"] = (deviceSeconds - wall) * 1e3;
        state.counters["max_game_minus_heard_ms"] = worst * 1e3;
        state.counters["final_game_minus_heard_ms"] = final * 1e3;
        state.counters["max_reported_minus_heard_ms"] = worstReported * 1e3;
        state.counters["snaps"] = snaps;
        mixer.Close();
    }
}

// Runs during static initialization, so the benchmark is registered before main starts the
// library. The returned value only gives the constant something to hold.
const bool kDriftRegistered = [] {
    if (std::getenv("CADENCE_DRIFT_SECONDS"))
        benchmark::RegisterBenchmark("BM_RealtimeDrift", BM_RealtimeDrift)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace
}  // namespace cadence

BENCHMARK_MAIN();

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"

namespace cadence {
namespace {

constexpr int kRate = 44100;

ClipHandle Constant(float value, double seconds, int rate = kRate, int channels = 1) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    return std::make_shared<AudioClip>("constant", rate, channels,
                                       std::vector<float>(frames * channels, value));
}

// Left and right carry different constants, to tell the channels apart.
ClipHandle Sides(float left, float right, double seconds) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * kRate));
    std::vector<float> s;
    for (std::size_t i = 0; i < frames; ++i) s.insert(s.end(), {left, right});
    return std::make_shared<AudioClip>("sides", kRate, 2, std::move(s));
}

// Frame i holds 0.5 i / frames: the sample value tells where playback is (and stays below the limiter).
ClipHandle Ramp(double seconds, int rate = kRate) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) s[i] = 0.5f * static_cast<float>(i) / frames;
    return std::make_shared<AudioClip>("ramp", rate, 1, std::move(s));
}

std::vector<float> Render(Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    m.Render(out.data(), frames);
    return out;
}

TEST(Mixer, PlaybackTimeFollowsScaledGameTime) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Constant(0.1f, 10.0));
    m.Play(s);
    const float frame = 1.0f / 60;
    struct Step {
        int frames;
        float timeScale;
        bool paused;
        double expected;  // playback time after the step
    };
    const Step steps[] = {
        {60, 1.0f, false, 1.0},   // one second of play
        {60, 0.0f, false, 1.0},   // time scale 0: the game gives 0 s, nothing moves
        {30, 0.5f, false, 1.25},  // half speed: half a second of frames moves a quarter
        {90, 1.0f, true, 1.25},   // paused: frames pass, time holds
        {45, 1.0f, false, 2.0},   // resumed where it was
    };
    for (const Step& step : steps) {
        if (step.paused)
            m.Pause(s);
        else
            m.UnPause(s);
        for (int i = 0; i < step.frames; ++i) m.Advance(frame * step.timeScale);
        EXPECT_NEAR(m.Time(s), step.expected, 1.0 / kRate)
            << "after " << step.frames << " frames at scale " << step.timeScale
            << (step.paused ? " paused" : "");
        EXPECT_EQ(m.IsPlaying(s), !step.paused);
    }
}

TEST(Mixer, PlayStopAndSeekSemantics) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Constant(0.1f, 4.0));
    m.Play(s);
    m.Advance(1.0);
    m.Play(s);  // playing: restarts
    EXPECT_NEAR(m.Time(s), 0.0, 1e-9);
    m.Advance(0.5);
    m.Pause(s);
    m.Play(s);  // paused: resumes
    EXPECT_NEAR(m.Time(s), 0.5, 1.0 / kRate);
    m.Stop(s);
    EXPECT_EQ(m.State(s), PlayState::Stopped);
    EXPECT_EQ(m.Time(s), 0.0);
    m.SetTime(s, 3.0);  // stopped: the next Play starts there
    EXPECT_EQ(m.Time(s), 3.0);
    m.Play(s);
    m.Advance(0.25);
    EXPECT_NEAR(m.Time(s), 3.25, 1.0 / kRate);
    m.SetTime(s, 99.0);  // clamped inside the clip
    EXPECT_LT(m.Time(s), 4.0);
    EXPECT_GT(m.Time(s), 3.99);
    EXPECT_DOUBLE_EQ(m.ClipLength(s), 4.0);
}

TEST(Mixer, NonLoopingClipStopsAtItsEnd) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Constant(0.5f, 0.5));
    m.Play(s);
    const std::vector<float> out = Render(m, kRate);  // one second: the clip is half of it
    EXPECT_EQ(m.State(s), PlayState::Stopped);
    EXPECT_EQ(m.Time(s), 0.0);
    EXPECT_FLOAT_EQ(out[2 * (kRate / 2 - 1)], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * (kRate / 2)], 0.0f);
}

TEST(Mixer, LoopedClipWraps) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Ramp(1.0));
    m.SetLoop(s, true);
    m.Play(s);
    m.Advance(2.25);
    EXPECT_TRUE(m.IsPlaying(s));
    EXPECT_NEAR(m.Time(s), 0.25, 1.0 / kRate);
    // The output went through the ramp's end and started it again.
    std::vector<float> tail(kRate * 3 / 10);
    m.GetOutputData(tail, 0);
    EXPECT_NEAR(tail.front(), 0.475f, 1e-3);  // 1.95 s into the mix is 0.95 s into the ramp
    const auto wrap = std::adjacent_find(tail.begin(), tail.end(), [](float a, float b) { return b < a; });
    ASSERT_NE(wrap, tail.end());
    EXPECT_NEAR(*wrap, 0.5f, 1e-3);
    EXPECT_NEAR(*(wrap + 1), 0.0f, 1e-3);
}

TEST(Mixer, VolumeZeroIsSilentWhileTimeMoves) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Constant(0.8f, 2.0));
    m.SetVolume(s, 0.0f);
    m.Play(s);
    m.PlayOneShot(s, Constant(0.8f, 2.0), 1.0f);  // one-shots take the player's volume too
    const std::vector<float> out = Render(m, kRate);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_NEAR(m.Time(s), 1.0, 1.0 / kRate);
}

TEST(Mixer, VolumeScalesAndIsClamped) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Constant(0.5f, 1.0));
    m.Play(s);
    m.SetVolume(s, 0.5f);
    EXPECT_FLOAT_EQ(Render(m, 16)[0], 0.25f);
    m.SetVolume(s, 7.0f);
    EXPECT_EQ(m.Volume(s), 1.0f);
    m.SetVolume(s, -1.0f);
    EXPECT_EQ(m.Volume(s), 0.0f);
}

TEST(Mixer, OneShotsOverlapAndSum) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetVolume(s, 0.5f);
    m.PlayOneShot(s, Constant(0.4f, 0.5), 1.0f);
    Render(m, kRate / 4);  // the first is half done
    m.PlayOneShot(s, Constant(0.4f, 0.5), 0.5f);
    EXPECT_EQ(m.OneShotCount(s), 2);
    std::vector<float> out = Render(m, kRate / 4);
    EXPECT_FLOAT_EQ(out[0], 0.4f * 0.5f + 0.4f * 0.5f * 0.5f);  // both, each times the player volume
    EXPECT_FLOAT_EQ(out[1], out[0]);                            // mono one-shots feed both sides
    out = Render(m, kRate / 8);
    EXPECT_FLOAT_EQ(out[0], 0.4f * 0.5f * 0.5f);  // the first has ended
    m.Advance(0.0);
    EXPECT_EQ(m.OneShotCount(s), 1);
    EXPECT_EQ(m.State(s), PlayState::Stopped);  // one-shots need no main clip
}

TEST(Mixer, LoudSumsAreLimitedNotWrapped) {
    Mixer m;
    const SourceId a = m.CreateSource();
    const SourceId b = m.CreateSource();
    m.SetClip(a, Constant(0.9f, 1.0));
    m.Play(a);
    for (int i = 0; i < 4; ++i) m.PlayOneShot(b, Constant(0.9f, 1.0));
    m.PlayOneShot(b, Constant(-0.2f, 1.0));
    for (float v : Render(m, 256)) {
        ASSERT_LE(v, 1.0f);
        ASSERT_GT(v, 0.99f);  // 4.3 of input is pinned near full scale, not wrapped or zeroed
    }
}

TEST(Mixer, LimiterPassesQuietSignalsAndBoundsLoudOnes) {
    struct Case {
        float in;
        float lo, hi;
    };
    const Case cases[] = {{0.0f, 0.0f, 0.0f},       {0.5f, 0.5f, 0.5f},  {-0.8f, -0.8f, -0.8f},
                          {0.9f, 0.88f, 0.9f},      {1.5f, 0.99f, 1.0f}, {-40.0f, -1.0f, -0.999f},
                          {INFINITY, 0.999f, 1.0f}, {NAN, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        const float out = Mixer::Limit(c.in);
        EXPECT_GE(out, c.lo) << c.in;
        EXPECT_LE(out, c.hi) << c.in;
    }
    float previous = -1.0f;
    for (float x = 0.0f; x < 4.0f; x += 0.01f) {  // smooth knee: never turns back
        const float y = Mixer::Limit(x);
        ASSERT_GE(y, previous);
        previous = y;
    }
}

TEST(Mixer, PauseHoldsOneShotsAndStopDropsThem) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.PlayOneShot(s, Constant(0.3f, 1.0));
    m.Pause(s);
    EXPECT_EQ(Render(m, 64)[0], 0.0f);
    m.UnPause(s);
    EXPECT_FLOAT_EQ(Render(m, 64)[0], 0.3f);
    m.Stop(s);
    EXPECT_EQ(m.OneShotCount(s), 0);
    EXPECT_EQ(Render(m, 64)[0], 0.0f);
}

TEST(Mixer, ResamplesClipsOfOtherRates) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Ramp(2.0, 22050));
    m.Play(s);
    m.Advance(1.0);
    EXPECT_NEAR(m.Time(s), 1.0, 1.0 / 22050);
    std::vector<float> last(1);
    m.GetOutputData(last, 0);
    EXPECT_NEAR(last[0], 0.25f, 1e-3);  // halfway through the ramp after 1 s of a 2 s clip
}

TEST(Mixer, OutputDataKeepsTheLatestSamplesPerChannel) {
    Mixer m;
    std::vector<float> early(8);
    m.GetOutputData(early, 0);
    for (float v : early) EXPECT_EQ(v, 0.0f);  // nothing rendered yet reads as silence
    const SourceId s = m.CreateSource();
    m.SetClip(s, Sides(0.25f, -0.5f, 1.0));
    m.Play(s);
    m.Advance(0.01);
    m.Stop(s);
    m.Advance(0.001);  // 44 frames of silence after the clip
    std::vector<float> left(100), right(100);
    m.GetOutputData(left, 0);
    m.GetOutputData(right, 1);
    EXPECT_FLOAT_EQ(left[0], 0.25f);
    EXPECT_FLOAT_EQ(right[0], -0.5f);
    EXPECT_EQ(left[99], 0.0f);
    std::vector<float> tooMany(Mixer::kHistoryFrames + 1);
    EXPECT_THROW(m.GetOutputData(tooMany, 0), std::invalid_argument);
    EXPECT_THROW(m.GetOutputData(left, 2), std::invalid_argument);
}

TEST(Mixer, SpectrumOfOutputFindsTheTone) {
    Mixer m;
    const int bins = 64;
    const double bin = 10;  // 10 × 44100 / 128 Hz sits on bin 10
    const double freq = bin * kRate / (2.0 * bins);
    std::vector<float> tone(kRate);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * freq * i / kRate));
    const SourceId s = m.CreateSource();
    m.SetClip(s, std::make_shared<AudioClip>("tone", kRate, 1, tone));
    m.Play(s);
    m.Advance(0.1);
    std::vector<float> spectrum(bins);
    m.GetSpectrumData(spectrum, 0, FftWindow::Hanning);
    const auto peak = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
    EXPECT_EQ(peak, 10);
    EXPECT_NEAR(spectrum[10], 0.5f, 0.05f);
    EXPECT_LT(spectrum[20], 0.01f);
    EXPECT_LT(spectrum[2], 0.01f);
    std::vector<float> none;
    EXPECT_THROW(m.GetSpectrumData(none, 0, FftWindow::Hanning), std::invalid_argument);
}

TEST(Mixer, StaleIdsAreRejectedAndSlotsDoNotAlias) {
    Mixer m;
    const SourceId a = m.CreateSource();
    m.DestroySource(a);
    const SourceId b = m.CreateSource();  // reuses the slot with a new generation
    EXPECT_EQ(a.index, b.index);
    EXPECT_FALSE(m.Valid(a));
    EXPECT_TRUE(m.Valid(b));
    EXPECT_THROW(m.Play(a), std::out_of_range);
    EXPECT_FALSE(m.Valid(SourceId{}));
    EXPECT_THROW(m.PlayOneShot(b, nullptr), std::invalid_argument);
}

TEST(Mixer, ResetGivesAFreshProcess) {
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Constant(0.5f, 1.0));
    m.Play(s);
    m.SetMasterVolume(0.5f);
    m.Advance(0.5);
    m.Reset();
    EXPECT_FALSE(m.Valid(s));
    EXPECT_EQ(m.RenderedFrames(), 0);
    EXPECT_EQ(m.MasterVolume(), 1.0f);
    std::vector<float> out(64);
    m.GetOutputData(out, 0);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    const SourceId fresh = m.CreateSource();
    EXPECT_NE(fresh, s);
    EXPECT_FALSE(m.Valid(s));
}

TEST(Mixer, AutoUsesTheNullDeviceUnderTheDummyDriver) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    Mixer m;
    EXPECT_EQ(m.Open(DeviceRequest::Auto), AudioDevice::Null);
    EXPECT_NE(m.DeviceNote().find("dummy"), std::string::npos);
}

// The real device path: SDL's dummy driver pulls blocks on its own thread in real time.
TEST(Mixer, SdlDeviceRendersOnItsThreadAndClocksFollowGameTime) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, Constant(0.25f, 30.0));
    m.Play(s);
    m.Advance(0.5);  // null device first: state carries over
    ASSERT_EQ(m.Open(DeviceRequest::Sdl, 512), AudioDevice::Sdl) << m.DeviceNote();
    const auto start = std::chrono::steady_clock::now();
    while (m.RenderedFrames() < 0.5 * 44100 + 4 * 512 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m.Advance(0.01);
    }
    EXPECT_GT(m.RenderedFrames(), 0.5 * 44100) << "the callback never ran";
    // The reported clock advances by game time, and stays within the snap distance of the device.
    EXPECT_GT(m.Time(s), 0.5);
    EXPECT_NEAR(m.Time(s), m.DevicePosition(s), Mixer::kSnapSeconds + 0.05);
    m.Pause(s);
    const double held = m.Time(s);
    m.Advance(0.2);
    EXPECT_EQ(m.Time(s), held);
    m.Close();
    EXPECT_EQ(m.Device(), AudioDevice::Null);
    m.UnPause(s);
    const double before = m.Time(s);
    m.Advance(0.1);  // back on the null device, where game time drives playback
    EXPECT_TRUE(m.IsPlaying(s));
    EXPECT_NEAR(m.Time(s), before + 0.1, 0.03);
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

// A clip whose samples are made on demand, counting how often that happened.
ClipHandle Deferred(double seconds, int rate, int* renders) {
    const auto frames = static_cast<std::int64_t>(std::llround(seconds * rate));
    return std::make_shared<AudioClip>("deferred", rate, 1, frames, [frames, renders] {
        ++*renders;
        return std::vector<float>(static_cast<std::size_t>(frames), 0.25f);
    });
}

TEST(Mixer, NullDeviceWithoutMixingKeepsTheSamePlaybackTimes) {
    // The same script on two mixers: one mixes, one only moves its voices. Every reported time,
    // state and one-shot count must match exactly, frame by frame, at odd frame lengths and scales.
    int rendersMixed = 0, rendersSilent = 0;
    Mixer mixed, silent;
    silent.SetNullMixing(false);
    struct Voices {
        SourceId music, loop, other;
    };
    auto setUp = [](Mixer& m, int* renders) {
        Voices v{m.CreateSource(), m.CreateSource(), m.CreateSource()};
        m.SetClip(v.music, Deferred(2.0, kRate, renders));
        m.SetClip(v.loop, Ramp(0.7));
        m.SetLoop(v.loop, true);
        m.SetClip(v.other, Constant(0.1f, 1.3, 22050));  // resampled: a fractional step
        for (SourceId s : {v.music, v.loop, v.other}) m.Play(s);
        m.PlayOneShot(v.music, Constant(0.2f, 0.4));
        return v;
    };
    const Voices a = setUp(mixed, &rendersMixed);
    const Voices b = setUp(silent, &rendersSilent);
    const double scales[] = {1.0, 0.5, 1.0, 0.0, 1.5};
    for (int frame = 0; frame < 200; ++frame) {
        const double dt = (1.0 / 61.3) * scales[frame / 40];
        mixed.Advance(dt);
        silent.Advance(dt);
        if (frame == 70) mixed.SetTime(a.music, 0.3), silent.SetTime(b.music, 0.3);
        if (frame == 90) mixed.Pause(a.other), silent.Pause(b.other);
        ASSERT_EQ(mixed.Time(a.music), silent.Time(b.music)) << "frame " << frame;
        ASSERT_EQ(mixed.Time(a.loop), silent.Time(b.loop)) << "frame " << frame;
        ASSERT_EQ(mixed.Time(a.other), silent.Time(b.other)) << "frame " << frame;
        ASSERT_EQ(mixed.State(a.music), silent.State(b.music)) << "frame " << frame;
        ASSERT_EQ(mixed.OneShotCount(a.music), silent.OneShotCount(b.music)) << "frame " << frame;
        ASSERT_EQ(mixed.RenderedFrames(), silent.RenderedFrames());
    }
    EXPECT_EQ(mixed.State(a.music), PlayState::Stopped);  // the 2 s clip played out
    EXPECT_EQ(rendersMixed, 1);
    EXPECT_EQ(rendersSilent, 0);  // nothing listened: the music was never made
    std::vector<float> last(64, 1.0f);
    silent.GetOutputData(last, 0);
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](float x) { return x == 0.0f; }));
}

TEST(Mixer, DeferredClipRendersOnceWhenMixedAndAheadOnAWorker) {
    int renders = 0;
    ClipHandle clip = Deferred(0.5, kRate, &renders);
    EXPECT_FALSE(clip->Rendered());
    EXPECT_NEAR(clip->Length(), 0.5, 1e-9);  // known before any sample exists
    clip->RenderAhead();
    clip->RenderAhead();
    EXPECT_EQ(clip->Samples().size(), static_cast<std::size_t>(kRate / 2));  // waits for the worker
    EXPECT_TRUE(clip->Rendered());
    EXPECT_EQ(renders, 1);
    Mixer m;
    const SourceId s = m.CreateSource();
    m.SetClip(s, clip);
    m.Play(s);
    const std::vector<float> out = Render(m, 16);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_EQ(renders, 1);
}

TEST(Mixer, DeferredClipThatFailsToRenderPlaysSilence) {
    struct Case {
        const char* what;
        AudioClip::RenderFunction render;
    };
    const Case cases[] = {
        {"throws", []() -> std::vector<float> { throw std::runtime_error("synth broke"); }},
        {"wrong size", [] { return std::vector<float>(7, 0.9f); }},
    };
    for (const Case& c : cases) {
        AudioClip clip("broken", kRate, 2, 100, c.render);
        const std::vector<float>& samples = clip.Samples();
        EXPECT_EQ(samples.size(), 200u) << c.what;
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float x) { return x == 0.0f; })) << c.what;
    }
}

}  // namespace
}  // namespace cadence

#pragma once
// Our own mixer: sources with a main voice and overlapping one-shots, summed to stereo float.
// Runs on an SDL audio device (callback thread) or on a null device advanced by game time.
// Every operation except Render is for the main thread only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/spectrum.h"

namespace cadence {

/// Which driver pulls the mix.
enum class AudioDevice {
    Null,  ///< Advance(scaledSeconds) renders and moves playback: deterministic, no sound.
    Sdl,   ///< an SDL device pulls blocks on its own thread; playback time follows game time (below).
};

/// What Open() should try.
enum class DeviceRequest {
    Auto,  ///< Null under SDL_AUDIODRIVER=dummy; otherwise an SDL device, falling back to Null.
    Null,
    Sdl,  ///< an SDL device; if opening fails, the SDL "dummy" driver; if that fails, Null.
};

/// A mixer source: one player's voice plus its one-shots. Generation-checked; stale ids are rejected.
struct SourceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0 never names a live source
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const SourceId&, const SourceId&) = default;
};

/// How a source's main voice plays.
enum class PlayState { Stopped, Playing, Paused };

class Mixer {
  public:
    static constexpr int kChannels = 2;            ///< output is interleaved stereo
    static constexpr int kHistoryFrames = 16384;   ///< most recent output kept for sampling
    static constexpr double kSnapSeconds = 0.25;   ///< larger clock errors jump instead of easing
    static constexpr double kMaxRateTrim = 0.005;  ///< at most 0.5 % speed change while easing
    static constexpr double kEaseSeconds = 2.0;    ///< time constant of that easing

    /// sampleRate in Hz of the mix (and of the SDL device). Starts on the null device.
    explicit Mixer(int sampleRate = 44100);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // --- device --------------------------------------------------------------------------------
    /// Switches driver; playback state carries over. bufferFrames: SDL block size. Returns the device in use.
    AudioDevice Open(DeviceRequest request = DeviceRequest::Auto, int bufferFrames = 1024);
    /// Closes an SDL device (joining its thread) and returns to the null device.
    void Close();
    AudioDevice Device() const { return _device; }
    /// The SDL driver name in use, or why the mixer fell back to the null device.
    const std::string& DeviceNote() const { return _deviceNote; }
    int SampleRate() const { return _sampleRate; }

    /// Once per frame with the frame's scaled seconds. Null device: renders that much output and
    /// moves every playing voice. SDL device: moves the reported playback clocks and nudges each
    /// voice's speed so the device stays in step with them.
    void Advance(double scaledSeconds);

    /// Null device only: whether Advance mixes the output (on by default). Off, voices and playback
    /// times move exactly as when mixing, but no sample is read or summed and the output history
    /// stays silent: for headless runs where nothing listens. Kept across Reset(), like a setting.
    void SetNullMixing(bool mix);
    bool NullMixing() const;

    // --- sources -------------------------------------------------------------------------------
    SourceId CreateSource();
    /// Stops its voices and frees the slot; the id goes stale.
    void DestroySource(SourceId id);
    bool Valid(SourceId id) const;

    /// Stops the main voice (its one-shots go on) and sets the clip it plays; null clears it.
    void SetClip(SourceId id, ClipHandle clip);
    ClipHandle Clip(SourceId id) const;
    /// 0..1 (clamped); scales the main voice and the source's one-shots.
    void SetVolume(SourceId id, float volume);
    float Volume(SourceId id) const;
    void SetLoop(SourceId id, bool loop);
    bool Loop(SourceId id) const;

    /// Paused: resumes where it was paused (one-shots too). Playing: restarts at 0. Stopped: starts at the
    /// time set while stopped (0 unless SetTime was called). Does nothing without a clip.
    void Play(SourceId id);
    /// Holds the main voice (when playing) and the one-shots where they are.
    void Pause(SourceId id);
    /// Resumes a paused main voice and held one-shots; nothing otherwise.
    void UnPause(SourceId id);
    /// Stops the main voice and the one-shots; playback time goes back to 0.
    void Stop(SourceId id);
    PlayState State(SourceId id) const;
    bool IsPlaying(SourceId id) const { return State(id) == PlayState::Playing; }

    /// Playback time of the main voice, seconds from the clip's start (0 when stopped, also after a
    /// non-looping clip plays to its end).
    double Time(SourceId id) const;
    /// Seeks, clamped to [0, clip length). While stopped, the next Play starts there.
    void SetTime(SourceId id, double seconds);
    /// Seconds; 0 without a clip.
    double ClipLength(SourceId id) const;

    /// Plays clip once over whatever the source plays, at volumeScale (0..1) × the source volume.
    /// One-shots overlap, mix, and play while the main voice is stopped.
    void PlayOneShot(SourceId id, ClipHandle clip, float volumeScale = 1.0f);
    /// One-shots still sounding on the source.
    int OneShotCount(SourceId id) const;

    /// Stops every voice of every source.
    void StopAll();
    /// Stops everything, frees every source (their ids go stale), closes the device, clears the
    /// output history and the null clock: the state of a fresh process.
    void Reset();

    /// 0..1 gain after the sum, before the limiter.
    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // --- output --------------------------------------------------------------------------------
    /// Mixes frames of interleaved stereo into out and moves the voices. Called by the SDL callback
    /// and the null device; direct calls are for tests and benchmarks.
    void Render(float* out, int frames);

    /// The last samples.size() output samples of channel (0 left, 1 right), oldest first.
    /// samples.size() <= kHistoryFrames; throws std::invalid_argument otherwise.
    void GetOutputData(std::span<float> samples, int channel) const;
    /// bins.size() magnitudes of the last 2 × bins.size() output samples of channel (see SpectrumAnalyzer).
    void GetSpectrumData(std::span<float> bins, int channel, FftWindow window) const;

    /// SDL device: best estimate of the playback time being heard now, seconds. Null device: Time(id).
    double DevicePosition(SourceId id) const;
    /// Total output frames rendered since the mixer was created or reset.
    std::int64_t RenderedFrames() const;

    /// Limiter on the summed signal: identity up to 0.8, then a smooth knee that never reaches 1.
    static float Limit(float x);

  private:
    struct OneShot {
        ClipHandle clip;
        float volumeScale = 1.0f;
        double position = 0.0;  // frames of the clip
        bool done = false;
    };
    struct Source {
        std::uint32_t generation = 1;
        bool alive = false;
        ClipHandle clip;
        float volume = 1.0f;
        bool loop = false;
        PlayState state = PlayState::Stopped;
        double position = 0.0;     // frames of the clip, moved by the renderer
        double startTime = 0.0;    // where a Play from stopped begins, seconds
        double clock = 0.0;        // SDL device: reported playback time, seconds, moved by Advance
        double rateTrim = 0.0;     // SDL device: speed offset that pulls the voice toward clock
        bool shotsPaused = false;  // Pause holds the one-shots too, even on a stopped source
        std::vector<OneShot> oneShots;
    };

    Source& Get(SourceId id);
    const Source& Get(SourceId id) const;
    void RenderLocked(float* out, int frames);
    void MoveLocked(int frames);
    float* MixTarget(const AudioClip& clip, float* out) const;  // RenderLocked's voice movement without mixing
    void ReapLocked();
    double HeardLocked(const Source& source) const;
    void CloseLocked(std::unique_lock<std::mutex>& lock);
    static void Callback(void* self, std::uint8_t* stream, int length);

    int _sampleRate;
    AudioDevice _device = AudioDevice::Null;
    std::string _deviceNote = "null device";
    std::uint32_t _sdlDevice = 0;
    bool _sdlSubsystem = false;  // true: SDL_InitSubSystem owns the audio init; false: SDL_AudioInit
    int _bufferFrames = 1024;

    mutable std::mutex _mutex;  // guards everything the callback touches
    std::vector<Source> _sources;
    std::vector<std::uint32_t> _free;
    float _masterVolume = 1.0f;
    std::vector<float> _history;  // kChannels rows of kHistoryFrames
    std::int64_t _rendered = 0;
    std::uint64_t _callbackCounter = 0;  // SDL performance counter at the last callback
    int _callbackFrames = 0;

    bool _nullMixing = true;
    double _nullTime = 0.0;  // seconds the null device has been advanced
    std::int64_t _nullFrames = 0;
    std::vector<float> _scratch;

    mutable std::unique_ptr<SpectrumAnalyzer> _analyzer;
    mutable std::vector<float> _spectrumInput;
};

/// The process-wide mixer that players use. Starts on the null device.
Mixer& AudioMixer();
/// A fresh audio "process" for tests: Reset() of the process-wide mixer.
void ResetAudio();

}  // namespace cadence

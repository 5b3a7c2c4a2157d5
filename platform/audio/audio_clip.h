#pragma once
// Decoded audio held in memory: what players and the mixer play.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace cadence {

/// Thrown when a clip cannot be loaded or saved; the message names the path and the reason.
class AudioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Interleaved float PCM in [-1, 1]. Immutable once built; shared between players through ClipHandle.
/// A clip may be deferred: its length is known at once, its samples are made by a render function the
/// first time something needs them (Samples(), or RenderAhead() on a worker).
class AudioClip {
  public:
    /// Makes the interleaved samples of a deferred clip; must return frames × channels of them.
    using RenderFunction = std::function<std::vector<float>()>;

    /// samples.size() must be a multiple of channels; sampleRate in Hz (> 0), channels >= 1.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    /// A deferred clip of frames frames. A render that throws or returns the wrong count leaves
    /// the clip silent (and says why once in the log) rather than failing the caller that needed it.
    AudioClip(std::string name, int sampleRate, int channels, std::int64_t frames, RenderFunction render);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }  ///< frames per second
    int Channels() const { return _channels; }
    std::int64_t Frames() const { return _frames; }                               ///< samples per channel
    double Length() const { return static_cast<double>(_frames) / _sampleRate; }  ///< seconds
    /// Interleaved; a deferred clip renders here on first use (waiting for a worker already on it).
    const std::vector<float>& Samples() const;
    float Sample(std::int64_t frame, int channel) const { return Samples()[frame * _channels + channel]; }
    /// True once the samples exist (always for a clip built from samples).
    bool Rendered() const;
    /// Starts rendering a deferred clip on a worker thread, so that it is ready before playback
    /// needs it. Does nothing when rendered or already started.
    void RenderAhead() const;

  private:
    std::string _name;
    int _sampleRate;
    int _channels;
    std::int64_t _frames;
    mutable std::vector<float> _samples;
    mutable RenderFunction _render;    // emptied once rendered
    mutable std::once_flag _once;
    mutable std::mutex _workerMutex;
    mutable std::future<void> _worker;  // RenderAhead's thread; joined by the destructor
    mutable std::atomic<bool> _rendered{false};
    void RenderNow() const;
};

using ClipHandle = std::shared_ptr<const AudioClip>;

/// Loads a WAV (any format SDL reads) or Ogg Vorbis file, chosen by its first bytes. Throws AudioError.
ClipHandle LoadAudioClip(const std::filesystem::path& path);
/// WAV only, through SDL_LoadWAV, converted to float at the file's own rate and channel count.
ClipHandle LoadWav(const std::filesystem::path& path);
/// Ogg Vorbis only, through stb_vorbis.
ClipHandle LoadOgg(const std::filesystem::path& path);

/// Writes 16-bit PCM WAV (samples clamped to [-1, 1]). Throws AudioError.
void SaveWav(const AudioClip& clip, const std::filesystem::path& path);

}  // namespace cadence

#pragma once
// Decoded audio held in memory: what players and the mixer play.

#include <cstdint>
#include <filesystem>
#include <memory>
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
class AudioClip {
  public:
    /// samples.size() must be a multiple of channels; sampleRate in Hz (> 0), channels >= 1.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }  ///< frames per second
    int Channels() const { return _channels; }
    std::int64_t Frames() const { return _frames; }                               ///< samples per channel
    double Length() const { return static_cast<double>(_frames) / _sampleRate; }  ///< seconds
    const std::vector<float>& Samples() const { return _samples; }                ///< interleaved
    float Sample(std::int64_t frame, int channel) const { return _samples[frame * _channels + channel]; }

  private:
    std::string _name;
    int _sampleRate;
    int _channels;
    std::int64_t _frames;
    std::vector<float> _samples;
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

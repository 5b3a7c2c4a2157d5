/*
 * Turns WAV and Ogg Vorbis files into interleaved float clips, and writes clips back out as 16-bit
 * WAV. LoadAudioClip looks at a file's first bytes and hands the path to LoadWav or LoadOgg, which
 * decode it whole and build an AudioClip from the samples. A clip can also start with just a
 * length and a render function; Samples() and RenderAhead() both go through RenderNow, which runs
 * that function under a once flag. The atomic _rendered tells readers when the samples may be read
 * without waiting.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/core/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace cadence {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _samples(std::move(samples)) {
    // Messages use _name because the name parameter has already been moved from.
    if (sampleRate <= 0) throw AudioError(_name + ": sample rate must be positive");
    if (channels <= 0) throw AudioError(_name + ": channel count must be positive");
    // The channel check above must come first, or this would divide by zero. With 2 channels, 8
    // samples make 4 frames and 7 throw.
    if (_samples.size() % static_cast<std::size_t>(channels) != 0)
        throw AudioError(_name + ": sample count is not a multiple of the channel count");
    _frames = static_cast<std::int64_t>(_samples.size() / static_cast<std::size_t>(channels));
    _rendered = true;
}

// Leaves _rendered false, so the first Samples() call renders. The frame count given here is a
// promise that RenderNow checks against the real result.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::int64_t frames, RenderFunction render)
    : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _frames(frames),
      _render(std::move(render)) {
    if (sampleRate <= 0) throw AudioError(_name + ": sample rate must be positive");
    if (channels <= 0) throw AudioError(_name + ": channel count must be positive");
    if (frames < 0) throw AudioError(_name + ": frame count must not be negative");
    if (!_render) throw AudioError(_name + ": a deferred clip needs a render function");
}

AudioClip::~AudioClip() {
    // The worker's lambda holds a bare this pointer, so the clip must outlive the render;
    // destroying a clip can therefore block until the render ends.
    std::lock_guard lock(_workerMutex);
    if (_worker.valid()) _worker.wait();
}

// Whichever thread arrives first renders; others block in call_once until it finishes, then find
// the samples ready. Standard exceptions are caught inside, so the once flag is spent and a failed
// render is not tried again.
void AudioClip::RenderNow() const {
    std::call_once(_once, [this] {
        if (_rendered) return;
        const auto expected = static_cast<std::size_t>(_frames) * static_cast<std::size_t>(_channels);
        try {
            std::vector<float> made = _render();
            if (made.size() != expected) {
                Log::Error(_name + ": rendered " + std::to_string(made.size()) + " samples, expected " +
                                        std::to_string(expected) + "; playing silence");
                // Silence has the promised length, so Frames() and the indexing in Sample() still
                // match the data: 100 stereo frames give 200 zeros.
                made.assign(expected, 0.0f);
            }
            _samples = std::move(made);
        } catch (const std::exception& e) {
            Log::Error(_name + ": cannot render: " + e.what() + "; playing silence");
            _samples.assign(expected, 0.0f);
        }
        _render = nullptr;  // frees what the render captured (a parsed score)
        // Must stay last: a reader that sees true skips call_once and reads _samples with no lock,
        // so the vector has to be complete by then.
        _rendered = true;
    });
}

const std::vector<float>& AudioClip::Samples() const {
    if (!_rendered) RenderNow();
    return _samples;
}

bool AudioClip::Rendered() const {
    return _rendered;
}

// The mutex stops two callers from each starting a worker. The future is never consumed with
// get(), so it stays valid after the render and marks the worker as started. If Samples() gets
// there first, the worker just waits on the once flag and ends.
void AudioClip::RenderAhead() const {
    if (_rendered) return;
    std::lock_guard lock(_workerMutex);
    if (_worker.valid()) return;
    _worker = std::async(std::launch::async, [this] { RenderNow(); });
}

namespace {

std::string Where(const std::filesystem::path& path) {
    return path.string();
}

const char* VorbisErrorText(int error) {
    switch (error) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "uses an unsupported Vorbis feature";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_file_open_failure:
            return "cannot open file";
        case VORBIS_unexpected_eof:
            return "file is truncated";
        case VORBIS_invalid_setup:
            return "invalid Vorbis setup header";
        case VORBIS_invalid_stream:
            return "invalid Vorbis stream";
        case VORBIS_missing_capture_pattern:
            return "not an Ogg stream";
        case VORBIS_invalid_stream_structure_version:
            return "unsupported Ogg stream version";
        case VORBIS_invalid_first_page:
            return "invalid first Ogg page";
        case VORBIS_bad_packet_type:
            return "unexpected packet type";
        case VORBIS_cant_find_last_page:
            return "cannot find the last Ogg page";
        default:
            return "corrupt Ogg Vorbis data";
    }
}

std::string ClipName(const std::filesystem::path& path) {
    return path.filename().string();
}

}  // namespace

ClipHandle LoadWav(const std::filesystem::path& path) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.string().c_str(), &wav, &buffer, &length))
        throw AudioError(Where(path) + ": cannot load WAV: " + SDL_GetError());

    // Channels and rate are the same on both sides, so only the sample format changes.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels, wav.freq) <
        0) {
        SDL_FreeWAV(buffer);
        throw AudioError(Where(path) + ": cannot convert WAV samples: " + SDL_GetError());
    }
    // SDL converts in place, so the buffer must already have room for the grown data: 1000 bytes
    // of 16-bit samples become 2000 bytes of float.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * std::max(1, cvt.len_mult));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        throw AudioError(Where(path) + ": cannot convert WAV samples: " + SDL_GetError());
    // len_cvt is filled in by the conversion; without one the loaded length still holds.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    const std::size_t frameFloats = static_cast<std::size_t>(wav.channels);
    std::size_t count = bytes / sizeof(float);
    // AudioClip rejects partial frames. For stereo, 4102 bytes hold 1025 whole floats, cut to
    // 1024.
    count -= count % frameFloats;  // a torn last frame is dropped
    std::vector<float> samples(count);
    if (count > 0) std::memcpy(samples.data(), work.data(), count * sizeof(float));
    return std::make_shared<AudioClip>(ClipName(path), wav.freq, wav.channels, std::move(samples));
}

ClipHandle LoadOgg(const std::filesystem::path& path) {
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_filename(path.string().c_str(), &error, nullptr);
    if (!vorbis) throw AudioError(Where(path) + ": cannot load Ogg Vorbis: " + VorbisErrorText(error));
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    std::vector<float> samples;
    const unsigned expected = stb_vorbis_stream_length_in_samples(vorbis);
    // The stream length is only a hint for reserving memory; the loop below decides the real
    // count.
    if (expected > 0) samples.reserve(static_cast<std::size_t>(expected) * channels);
    std::vector<float> block(4096 * static_cast<std::size_t>(channels));
    for (;;) {
        // Takes the block size in floats but returns frames per channel, hence the multiplication
        // below: 4096 stereo frames are 8192 floats.
        const int frames = stb_vorbis_get_samples_float_interleaved(vorbis, channels, block.data(),
                                                                    static_cast<int>(block.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), block.begin(),
                       block.begin() + static_cast<std::ptrdiff_t>(frames) * channels);
    }
    // Read before closing, which frees the decoder. An error after some audio was decoded keeps
    // that audio; only an empty result throws.
    const int decodeError = stb_vorbis_get_error(vorbis);
    stb_vorbis_close(vorbis);
    if (samples.empty() && decodeError != VORBIS__no_error)
        throw AudioError(Where(path) + ": cannot decode Ogg Vorbis: " + VorbisErrorText(decodeError));
    return std::make_shared<AudioClip>(ClipName(path), static_cast<int>(info.sample_rate), channels,
                                       std::move(samples));
}

// The content decides, so a wrong file extension does no harm. The stream is closed first because
// the loaders reopen the file by path.
ClipHandle LoadAudioClip(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioError(Where(path) + ": cannot open file");
    std::array<char, 4> magic{};
    in.read(magic.data(), magic.size());
    if (in.gcount() < 4) throw AudioError(Where(path) + ": file too short to be audio");
    in.close();
    if (std::memcmp(magic.data(), "RIFF", 4) == 0) return LoadWav(path);
    if (std::memcmp(magic.data(), "OggS", 4) == 0) return LoadOgg(path);
    throw AudioError(Where(path) + ": unsupported audio format (expected WAV or Ogg Vorbis)");
}

namespace {
// Shifts give little-endian order, as WAV requires, on any host: 0x1234 is written as 34 12.
void PutU16(std::vector<char>& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void PutU32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

// Renders a deferred clip if needed. The whole file is built in memory, so a clip that is too long
// throws before an existing file is truncated.
void SaveWav(const AudioClip& clip, const std::filesystem::path& path) {
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(clip.Samples().size()) * 2;
    if (dataBytes > 0xFFFFFFFFull - 44) throw AudioError(Where(path) + ": clip too long for a WAV file");
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after the first 8 bytes of the 44-byte header: 100 samples are 200 data
    // bytes, giving 236.
    PutU32(out, static_cast<std::uint32_t>(36 + dataBytes));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, static_cast<unsigned>(clip.Channels()));
    PutU32(out, static_cast<std::uint32_t>(clip.SampleRate()));
    // Bytes per second: 48000 Hz stereo gives 192000. The next field is bytes per frame, here 4.
    PutU32(out, static_cast<std::uint32_t>(clip.SampleRate() * clip.Channels() * 2));
    PutU16(out, static_cast<unsigned>(clip.Channels() * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, static_cast<std::uint32_t>(dataBytes));
    for (float s : clip.Samples()) {
        // NaN and infinities become silence, since lround has no defined result for them.
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling is symmetric: 1 gives 32767, -1 gives -32767, and 0.5 rounds up to 16384.
        const long v = std::lround(c * 32767.0f);
        PutU16(out, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw AudioError(Where(path) + ": cannot open for writing");
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    // Checked after close, which flushes, so a disk that fills up at the end is still reported.
    if (!file) throw AudioError(Where(path) + ": write failed");
}

}  // namespace cadence

/*
 * Checks that audio files on disk become clips with the right rate, channel count, length and
 * samples, and that unusable input is reported as an AudioError. The WAV tests assemble a file in
 * memory, write it to a temporary path, load it, and compare the result with values computed
 * beforehand. A second route saves a clip and loads it back, so writer and reader are tested
 * against each other, and a stored Ogg file is judged by its measured pitch and peak. Error cases
 * inspect the exception text rather than just its type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio_clip.h"

namespace cadence {
namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running at the same time from overwriting each other's
// files; within one process, the name alone has to be distinct.
fs::path TempPath(const std::string& name) {
    return fs::temp_directory_path() / ("cadence-audio-" + std::to_string(::getpid()) + "-" + name);
}

// WAV fields are little-endian, so the low byte goes first: 44100 (0xAC44) is written as 44 AC.
// Bits above the sixteenth are dropped.
void Put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A WAV written byte by byte, independent of the loader and of SaveWav.
std::string WavBytes(int format, int channels, int rate, int bits, const std::string& data) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 8 + 16 for the fmt chunk and 8
    // for the data header make 36. With 1764 data bytes the field holds 1800.
    Put32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, static_cast<unsigned>(format));
    Put16(out, static_cast<unsigned>(channels));
    Put32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    Put32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(out, static_cast<unsigned>(channels * bits / 8));
    Put16(out, static_cast<unsigned>(bits));
    out += "data";
    Put32(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The name serves both as the temporary file's stem and as the test's suffix, so it has to be
// unique and use only letters, digits and underscores.
struct WavCase {
    const char* name;
    int format;  // 1 integer PCM, 3 float
    int channels;
    int rate;
    int bits;
};

class WavLoad : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavLoad, DecodesSamplesRateAndLength) {
    const WavCase& c = GetParam();
    // A ramp from -0.75 to +0.75 on channel 0, its negation on channel 1.
    const int frames = 441;
    std::vector<double> expected;
    std::string data;
    for (int i = 0; i < frames; ++i) {
        // Dividing by frames - 1 makes the last frame land on the end of the ramp: i = 0 gives
        // -0.75, i = 220 gives 0, i = 440 gives 0.75.
        const double v = -0.75 + 1.5 * i / (frames - 1);
        for (int ch = 0; ch < c.channels; ++ch) {
            const double s = ch == 0 ? v : -v;
            expected.push_back(s);
            if (c.format == 3) {
                const float f = static_cast<float>(s);
                std::uint32_t bits;
                // Copies the float's bit pattern; a cast would convert the value, and reading it
                // through another pointer type is undefined.
                std::memcpy(&bits, &f, 4);
                Put32(data, bits);
            } else if (c.bits == 16) {
                // Going through int16_t keeps the two's complement pattern: -0.75 rounds to
                // -24575, stored as 0xA001.
                Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
            } else {
                // 8-bit WAV samples are unsigned with silence at 128, so -0.75 becomes 33 and 0.75
                // becomes 223.
                data += static_cast<char>(static_cast<std::uint8_t>(std::lround(128 + s * 127)));
            }
        }
    }
    const fs::path path = TempPath(std::string(c.name) + ".wav");
    WriteFile(path, WavBytes(c.format, c.channels, c.rate, c.bits, data));
    const ClipHandle clip = LoadAudioClip(path);
    // The file is removed before any sample is read, so the clip has to hold its data
    // independently of it.
    fs::remove(path);

    EXPECT_EQ(clip->SampleRate(), c.rate);
    EXPECT_EQ(clip->Channels(), c.channels);
    // Fatal on mismatch, because the loop below indexes by this frame count.
    ASSERT_EQ(clip->Frames(), frames);
    EXPECT_NEAR(clip->Length(), static_cast<double>(frames) / c.rate, 1e-12);
    // Half a step of rounding is about 0.004 at 8 bits and 0.000015 at 16; the rest leaves room
    // for the reader's scale. Float samples share the tighter bound.
    const double tolerance = c.bits == 8 ? 1.0 / 100 : 1.0 / 16000;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_NEAR(clip->Sample(i, ch), expected[static_cast<std::size_t>(i * c.channels + ch)],
                        tolerance)
                << "frame " << i << " channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(Clip, WavLoad,
                         ::testing::Values(WavCase{"pcm16_stereo_44k", 1, 2, 44100, 16},
                                           WavCase{"pcm16_mono_22k", 1, 1, 22050, 16},
                                           WavCase{"pcm8_mono_11k", 1, 1, 11025, 8},
                                           WavCase{"float_stereo_48k", 3, 2, 48000, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Clip, SaveWavLoadsBackWithinOneStep) {
    std::vector<float> samples;
    for (int i = 0; i < 1000; ++i) {
        samples.push_back(std::sin(i * 0.05f) * 0.9f);
        samples.push_back(i % 2 ? 1.5f : -1.5f);  // out of range: clamped on save
    }
    const AudioClip clip("roundtrip", 32000, 2, samples);
    const fs::path path = TempPath("roundtrip.wav");
    SaveWav(clip, path);
    const ClipHandle loaded = LoadAudioClip(path);
    fs::remove(path);
    ASSERT_EQ(loaded->Frames(), 1000);
    EXPECT_EQ(loaded->SampleRate(), 32000);
    EXPECT_EQ(loaded->Channels(), 2);
    for (int i = 0; i < 1000; ++i) {
        // Half a step of rounding plus the 32767-versus-32768 scale of writer and reader.
        ASSERT_NEAR(loaded->Sample(i, 0), samples[2 * i], 2.0 / 32767);
        // Channel 1 alternates between both clamped extremes, so the absolute value lets one bound
        // cover them.
        ASSERT_NEAR(std::fabs(loaded->Sample(i, 1)), 1.0, 2.0 / 32767);
    }
}

TEST(Clip, LoadsOggVorbis) {
    // 0.5 s of a 440 Hz sine at half scale, stereo 44.1 kHz, made with sox for this test.
    const ClipHandle clip =
        LoadAudioClip(fs::path(CADENCE_SOURCE_DIR) / "tests/platform/audio/data/tone-440.ogg");
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_NEAR(clip->Length(), 0.5, 0.001);
    int crossings = 0;
    float peak = 0;
    for (std::int64_t i = 1; i < clip->Frames(); ++i) {
        if ((clip->Sample(i - 1, 0) < 0) != (clip->Sample(i, 0) < 0)) ++crossings;
        peak = std::max(peak, std::fabs(clip->Sample(i, 1)));
    }
    // A sine changes sign twice per cycle: 440 crossings over 0.5 s give 440 / 0.5 / 2 = 440 Hz.
    // Pitch is taken from channel 0 and peak from channel 1, so both channels are exercised.
    EXPECT_NEAR(crossings / clip->Length() / 2.0, 440.0, 5.0);
    EXPECT_NEAR(peak, 0.5, 0.05);
}

struct BadFile {
    const char* name;
    std::string bytes;  // empty: the file is not created
    const char* reason;
};

class LoadError : public ::testing::TestWithParam<BadFile> {};

TEST_P(LoadError, NamesPathAndReason) {
    const fs::path path = TempPath(GetParam().name);
    if (!GetParam().bytes.empty()) WriteFile(path, GetParam().bytes);
    try {
        LoadAudioClip(path);
        FAIL() << "loaded " << path;
    } catch (const AudioError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    }
    // Removing a path that does not exist is not an error, so the case without a file needs no
    // special handling.
    fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Clip, LoadError,
    ::testing::Values(BadFile{"missing.wav", "", "cannot open file"},
                      BadFile{"text.wav", "hello, this is not audio", "unsupported audio format"},
                      BadFile{"short.ogg", "Og", "too short"},
                      BadFile{"truncated.wav", "RIFF\x24\x00\x00\x00WAVEfmt ", "cannot load WAV"},
                      BadFile{"garbage.ogg", std::string("OggS") + std::string(200, '\x07'), "Ogg Vorbis"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so
        // "missing.wav" becomes "missing_wav".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == '.') ch = '_';
        return n;
    });

// Three samples cannot be split evenly between two channels, and a rate of zero gives no usable
// time base; both must fail in the constructor.
TEST(Clip, RejectsInconsistentSampleCount) {
    EXPECT_THROW(AudioClip("odd", 44100, 2, std::vector<float>(3)), AudioError);
    EXPECT_THROW(AudioClip("rate", 0, 1, {}), AudioError);
}

}  // namespace
}  // namespace cadence

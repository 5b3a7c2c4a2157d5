/*
 * Turns score text into a clip whose samples are produced late. MakeScoreClip parses and measures
 * the score at once, then hands the clip a closure that first tries the cached file and otherwise
 * renders and stores. The file name comes from a hash of the text, and a header in front of the
 * samples lets the reader reject whatever does not match the caller's expectations. A rejected
 * entry simply counts as a miss.
 */
#include "platform/audio/track_cache.h"

#include <cstdint>
#include <cstring>

#include "platform/audio/score.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/io/file_io.h"

namespace cadence {

namespace {

constexpr char kMagic[4] = {'C', 'T', 'R', 'K'};
constexpr std::uint32_t kFormat = 1;

// Copied to and from disk as raw bytes, so numbers are in the machine's own byte order. The
// samples follow directly as floats.
struct Header {
    char magic[4];
    std::uint32_t format;
    std::uint32_t sampleRate;
    std::uint32_t channels;
    std::uint64_t frames;
    std::uint64_t checksum;
};
// Four 4-byte and two 8-byte members leave no padding: 16 + 16 = 32. The reader's size check and
// the writer's buffer both rely on this layout.
static_assert(sizeof(Header) == 32);

// FNV-1a with the running hash passed in, so calls chain: hashing one text and feeding the result
// into the next equals hashing both joined. The unsigned char keeps bytes above 127 from
// sign-extending into the upper bits.
std::uint64_t Fnv(std::string_view bytes, std::uint64_t h) {
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Word at a time: the tracks are tens of megabytes and are checked on every start.
std::uint64_t Checksum(const char* data, std::size_t size) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    std::size_t i = 0;
    // Stops before a partial word: 20 bytes give two rounds, and the last 4 bytes go through Fnv.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0x100000001b3ull;
        // Multiplication carries only upward, so the shift brings high bits back down to affect
        // the low ones.
        h ^= h >> 29;
    }
    return Fnv(std::string_view(data + i, size - i), h);
}

}  // namespace

std::string TrackKey(std::string_view scoreText) {
    // The newline ends the version number, so its digits cannot run into a score that starts with
    // a digit.
    const std::string version = "synth " + std::to_string(kSynthVersion) + "\n";
    const std::uint64_t a = Fnv(scoreText, Fnv(version, 0xcbf29ce484222325ull));
    const std::uint64_t b = Fnv(scoreText, Fnv(version, 0x84222325cbf29ce4ull) ^ 0x9e3779b97f4a7c15ull);
    char text[33];
    // Zero padding keeps both halves at 16 digits, so the key always fills 32 characters plus the
    // terminator.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

std::filesystem::path TrackCacheFile(const std::filesystem::path& folder, std::string_view key) {
    return folder / ("track-" + std::string(key) + ".pcm");
}

std::optional<std::vector<float>> ReadCachedTrack(const std::filesystem::path& file, int sampleRate,
                                                  int channels, std::int64_t frames) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadFileIfExists(file);
    } catch (const IoError&) {
        // An unreadable file is treated like an absent one, and the caller renders instead.
        return std::nullopt;
    }
    if (!bytes) return std::nullopt;
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    // Must come before the header is copied, since it proves the bytes are there. For 100 stereo
    // frames only 32 + 200 * 4 = 832 bytes pass.
    if (bytes->size() != sizeof(Header) + count * sizeof(float)) return std::nullopt;
    Header h;
    std::memcpy(&h, bytes->data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, 4) != 0 || h.format != kFormat ||
        h.sampleRate != static_cast<std::uint32_t>(sampleRate) ||
        h.channels != static_cast<std::uint32_t>(channels) || h.frames != static_cast<std::uint64_t>(frames))
        return std::nullopt;
    const char* data = bytes->data() + sizeof(Header);
    if (Checksum(data, count * sizeof(float)) != h.checksum) return std::nullopt;
    std::vector<float> samples(count);
    std::memcpy(samples.data(), data, count * sizeof(float));
    return samples;
}

void WriteCachedTrack(const std::filesystem::path& file, int sampleRate, int channels,
                      const std::vector<float>& samples) {
    const std::size_t size = samples.size() * sizeof(float);
    Header h{};
    std::memcpy(h.magic, kMagic, 4);
    h.format = kFormat;
    h.sampleRate = static_cast<std::uint32_t>(sampleRate);
    h.channels = static_cast<std::uint32_t>(channels);
    // Channels must not be zero and must divide the sample count: 200 samples in 2 channels are
    // 100 frames.
    h.frames = samples.size() / static_cast<std::size_t>(channels);
    h.checksum = Checksum(reinterpret_cast<const char*>(samples.data()), size);
    std::string bytes(sizeof h + size, '\0');
    std::memcpy(bytes.data(), &h, sizeof h);
    std::memcpy(bytes.data() + sizeof h, samples.data(), size);
    WriteFileAtomic(file, bytes);
}

ClipHandle MakeScoreClip(const std::string& scoreText, const std::string& source,
                         const std::optional<std::filesystem::path>& cacheFolder) {
    // Shared because the closure outlives this call and needs the score whenever it finally
    // renders.
    auto score = std::make_shared<const Score>(ParseScore(scoreText, source));
    const std::int64_t frames = ScoreFrames(*score);
    std::optional<std::filesystem::path> file;
    if (cacheFolder) file = TrackCacheFile(*cacheFolder, TrackKey(scoreText));
    const std::string name = score->name.empty() ? "score" : score->name;
    auto render = [score, file, frames]() -> std::vector<float> {
        if (file) {
            if (auto cached = ReadCachedTrack(*file, score->sampleRate, 2, frames)) return std::move(*cached);
        }
        RenderResult result = RenderScore(*score);
        std::vector<float> samples = result.clip->Samples();
        if (file) {
            // Catches folder creation errors as well as write errors. The samples are already
            // complete, so the clip plays either way.
            try {
                std::filesystem::create_directories(file->parent_path());
                WriteCachedTrack(*file, score->sampleRate, 2, samples);
            } catch (const std::exception& e) {
                Log::Warning(std::string("cannot cache a rendered track: ") + e.what());
            }
        }
        return samples;
    };
    return std::make_shared<AudioClip>(name, score->sampleRate, 2, frames, std::move(render));
}

}  // namespace cadence

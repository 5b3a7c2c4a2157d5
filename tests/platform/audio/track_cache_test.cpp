/*
 * Exercises the disk cache for rendered tracks by making clips from a one-bar score and comparing
 * their samples with a render that goes around the cache. Making a clip settles its length but
 * renders nothing; the first request for samples either reads a stored entry or renders and stores
 * one. The entry's file follows from the folder and a key computed from the score text. Tests
 * therefore ask for samples before they look for, damage or reread the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/audio/score.h"
#include "platform/audio/synth.h"
#include "platform/audio/track_cache.h"

namespace cadence {
namespace {

const std::string kScore = R"({
  "format": 1, "name": "cached", "tempo": 140, "seed": 3,
  "instruments": {"kick": {"type": "kick"}, "lead": {"type": "synth", "wave": "saw", "reverb": 0.2}},
  "patterns": {
    "four": {"instrument": "kick", "steps": "X...x...X...x..."},
    "tune": {"instrument": "lead", "notes": [[0, "A3", 1], [1, "C4", 1], [2, "E4", 2]]}
  },
  "sections": {"a": {"bars": 1, "patterns": ["four", "tune"]}},
  "arrangement": ["a"]
})";

// Gives each test an empty folder, so an entry stored by one test cannot answer the lookup of
// another that uses the same text.
class TrackCache : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "cadence-tracks-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // writable buffer, and the final path is known only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path CacheFile(const std::string& text) const { return TrackCacheFile(folder, TrackKey(text)); }

    std::filesystem::path folder;
};

// The reference result, made without touching any cache. It is returned by value because the
// render result it comes from ends with this statement.
std::vector<float> FreshRender(const std::string& text) {
    return RenderScore(ParseScore(text, "test")).clip->Samples();
}

TEST_F(TrackCache, ClipKnowsItsLengthBeforeRenderingAndCachedEqualsFresh) {
    const std::vector<float> fresh = FreshRender(kScore);
    ClipHandle first = MakeScoreClip(kScore, "test", folder);
    // These checks must come before the first call to Samples, which would render the clip and
    // write the file.
    EXPECT_FALSE(first->Rendered());
    // Samples are interleaved stereo, two floats for each frame.
    EXPECT_EQ(first->Frames() * 2, static_cast<std::int64_t>(fresh.size()));
    EXPECT_FALSE(std::filesystem::exists(CacheFile(kScore)));
    ASSERT_EQ(first->Samples(), fresh);  // rendered by the synthesizer, then stored
    ASSERT_TRUE(std::filesystem::exists(CacheFile(kScore)));

    // A second start reads the stored track: the very same bytes.
    ClipHandle second = MakeScoreClip(kScore, "test", folder);
    const std::vector<float>& cached = second->Samples();
    ASSERT_EQ(cached.size(), fresh.size());
    // Comparing bytes is stricter than comparing floats, where 0.0 and -0.0 count as equal.
    EXPECT_EQ(std::memcmp(cached.data(), fresh.data(), fresh.size() * sizeof(float)), 0);
}

TEST_F(TrackCache, DamagedEntryIsRenderedAgainNeverPlayed) {
    const std::vector<float> fresh = FreshRender(kScore);
    // The clip itself is dropped at once; the call is made to fill the cache.
    MakeScoreClip(kScore, "test", folder)->Samples();
    const std::filesystem::path file = CacheFile(kScore);
    // Measured while the entry is intact. Each round damages the file that the round before it
    // restored, so this size holds for all of them.
    const auto size = std::filesystem::file_size(file);
    struct Damage {
        const char* what;
        void (*apply)(const std::filesystem::path&, std::uintmax_t);
    };
    const Damage damages[] = {
        {"one sample flipped",
         [](const std::filesystem::path& f, std::uintmax_t n) {
             // Opening for both reading and writing keeps the existing contents, so only the byte
             // at the write position changes and the length stays the same.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(n / 2));
             io.put('\x7f');
         }},
        {"truncated", [](const std::filesystem::path& f, std::uintmax_t n) { std::filesystem::resize_file(f, n - 5); }},
        {"header broken",
         [](const std::filesystem::path& f, std::uintmax_t) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.put('X');
         }},
        {"empty", [](const std::filesystem::path& f, std::uintmax_t) { std::filesystem::resize_file(f, 0); }},
    };
    for (const Damage& d : damages) {
        d.apply(file, size);
        // Checked before a new clip is made, since rendering would replace the bad file and hide
        // whether the reader had rejected it.
        EXPECT_FALSE(ReadCachedTrack(file, 44100, 2, static_cast<std::int64_t>(fresh.size() / 2))) << d.what;
        ClipHandle clip = MakeScoreClip(kScore, "test", folder);
        EXPECT_EQ(clip->Samples(), fresh) << d.what;
        // The fresh render replaced the damaged entry.
        EXPECT_EQ(std::filesystem::file_size(file), size) << d.what;
        EXPECT_TRUE(ReadCachedTrack(file, 44100, 2, static_cast<std::int64_t>(fresh.size() / 2))) << d.what;
    }
}

TEST_F(TrackCache, KeyFollowsEveryEditOfTheScore) {
    std::string edited = kScore;
    // The search text includes the quotes, so both the old and the new note are four characters
    // long and the JSON stays valid.
    edited.replace(edited.find("\"E4\""), 4, "\"F4\"");  // one note
    EXPECT_NE(TrackKey(kScore), TrackKey(edited));
    EXPECT_EQ(TrackKey(kScore), TrackKey(std::string(kScore)));
    EXPECT_EQ(TrackKey(kScore).size(), 32u);
    // The original is stored first, so a key that ignored the edit would hand its old samples to
    // the edited clip below.
    MakeScoreClip(kScore, "test", folder)->Samples();
    ClipHandle other = MakeScoreClip(edited, "test", folder);
    EXPECT_EQ(other->Samples(), FreshRender(edited));
    EXPECT_TRUE(std::filesystem::exists(CacheFile(edited)));
}

TEST_F(TrackCache, WithoutAFolderNothingIsStoredAndBadScoresFailAtOnce) {
    ClipHandle clip = MakeScoreClip(kScore, "test", std::nullopt);
    EXPECT_EQ(clip->Samples(), FreshRender(kScore));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The error comes from making the clip, with no request for samples needed.
    EXPECT_THROW(MakeScoreClip("{\"format\": 1}", "bad", folder), ScoreError);
}

}  // namespace
}  // namespace cadence

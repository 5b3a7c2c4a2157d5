/*
 * Checks the score parser from three sides: note names turned into key numbers, one small valid
 * score read back field by field, and a table of broken scores whose errors must name the file,
 * the field and the reason. A helper joins text fragments into a whole score, so an error case
 * swaps the fragment it wants to break and leaves the fixed frame around it alone. The last two
 * tests go through the disk, with a path that cannot be opened and with the tracks under
 * content/music.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/audio/score.h"

namespace cadence {
namespace {

// A key is 12 * (octave + 1) plus the semitone above C, so A4 is 12 * 5 + 9 = 69 and Bb1 is 12 * 2
// + 10 = 34. C-1 and G9 are the two ends of the range, 0 and 127. B#3 shows that an accidental may
// cross the octave: 48 + 11 + 1 = 60, the same key as C4.
TEST(Score, NoteNames) {
    struct Case {
        const char* name;
        int key;
    };
    const Case cases[] = {{"A4", 69}, {"C4", 60},  {"C#3", 49}, {"Bb1", 34},
                          {"C-1", 0}, {"G9", 127}, {"B#3", 60}};
    for (const Case& c : cases) EXPECT_EQ(ParseNoteName(c.name), c.key) << c.name;
    // Cb-1 would be key -1 and G#9 key 128, one step outside the range on either side. The others
    // break the spelling: no octave, a letter beyond G, a lower-case letter, or text left over
    // after the octave.
    for (const char* bad : {"", "A", "H2", "a4", "A#", "A10", "Cb-1", "G#9", "C4x"})
        EXPECT_THROW(ParseNoteName(bad), ScoreError) << bad;
}

// The smallest valid score; each error case below breaks one thing of it.
std::string Score(const std::string& instruments, const std::string& patterns, const std::string& sections,
                  const std::string& extra = "") {
    // The extra text lands between two fields, so it must end with a comma. The arrangement is
    // fixed to a, b, a, which means the sections passed in have to define both names unless the
    // missing one is the point of the case.
    return R"({"format": 1, "tempo": 100, )" + extra + R"("instruments": {)" + instruments +
           R"(}, "patterns": {)" + patterns + R"(}, "sections": {)" + sections +
           R"(}, "arrangement": ["a", "b", "a"]})";
}
const std::string kInstruments = R"("k": {"type": "kick"}, "s": {"type": "synth", "wave": "square"})";
// The beat has 16 steps in its single bar of four beats, so one step is a quarter of a beat. The
// tune uses each accepted form of a note: an array with one key, an array with a chord and a
// velocity as fourth element, and an object with named fields.
const std::string kPatterns =
    R"("beat": {"instrument": "k", "steps": "X...x...X...o..."},
       "tune": {"instrument": "s", "bars": 2, "notes": [[0, "A3", 1], [4, ["C4", "E4"], 2, 0.5],
                                                         {"beat": 6.5, "note": 62, "length": 0.5}]})";
const std::string kSections = R"("a": {"bars": 2, "patterns": ["beat", "tune"]},
                                 "b": {"bars": 4, "patterns": [{"pattern": "beat", "startBar": 3}],
                                       "gain": {"k": 0.5}, "fade": "out"})";

TEST(Score, ParsesTheArrangement) {
    // The qualifier is needed: inside the unnamed namespace plain Score finds the helper function
    // above, which hides the parsed type.
    const cadence::Score s = ParseScore(Score(kInstruments, kPatterns, kSections), "small.json");
    EXPECT_EQ(s.tempo, 100);
    EXPECT_EQ(s.beatsPerBar, 4);
    ASSERT_EQ(s.instruments.size(), 2u);
    EXPECT_EQ(s.instruments[0].name, "k");
    EXPECT_EQ(s.instruments[1].wave, Wave::Square);
    ASSERT_EQ(s.sections.size(), 3u);  // a, b, a: repeats expanded
    EXPECT_EQ(s.sections[1].name, "b");
    EXPECT_TRUE(s.sections[1].fadeOut);
    // Gains are indexed like the instruments, so entry 0 belongs to "k", the only one the
    // section's gain object mentions.
    EXPECT_EQ(s.sections[1].gains[0], 0.5);
    EXPECT_EQ(s.sections[1].patterns[0].startBar, 3);
    // Repeats count each time they are played: 2 + 4 + 2 bars.
    EXPECT_EQ(s.TotalBars(), 8);
    // At tempo 100 a beat lasts 60 / 100 = 0.6 s, which gives 19.2 s for 8 bars of 4 beats.
    EXPECT_DOUBLE_EQ(s.Length(), 8 * 4 * 0.6);

    const Pattern& beat = s.patterns[0];
    ASSERT_EQ(beat.notes.size(), 4u);
    // The second hit is at step 4, and 4 * 0.25 is beat 1. Dots make no note, which is why 16
    // steps leave four notes.
    EXPECT_EQ(beat.notes[1].beat, 1.0);
    EXPECT_EQ(beat.notes[1].velocity, 0.8);
    EXPECT_EQ(beat.notes[3].velocity, 0.5);
    const Pattern& tune = s.patterns[1];
    ASSERT_EQ(tune.notes.size(), 3u);
    EXPECT_EQ(tune.notes[1].keys, (std::vector<int>{60, 64}));
    EXPECT_EQ(tune.notes[1].velocity, 0.5);
    EXPECT_EQ(tune.notes[2].keys, (std::vector<int>{62}));
}

// One row of the error table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct BadScore {
    const char* name;
    std::string text;
    const char* where;  // the field path the message names
    const char* why;
};

class ScoreErrors : public ::testing::TestWithParam<BadScore> {};

TEST_P(ScoreErrors, NameFileFieldAndReason) {
    // The exception is caught by hand because its message has to be inspected. If parsing
    // succeeds, FAIL records that and leaves the test.
    try {
        ParseScore(GetParam().text, "broken.json");
        FAIL() << "parsed";
    } catch (const ScoreError& e) {
        const std::string m = e.what();
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(m.rfind("broken.json: ", 0), 0u) << m;
        EXPECT_NE(m.find(GetParam().where), std::string::npos) << m;
        EXPECT_NE(m.find(GetParam().why), std::string::npos) << m;
    }
}

// Cases that replace the beat pattern with a tune also pass sections without patterns, since
// kSections refers to "beat". The step cases keep kSections although "tune" is gone, and so expect
// the pattern's own error to be reported before the dangling reference. In tempo_range the extra
// text repeats a key already present, and the later value is the one expected to be checked. A
// one-bar pattern covers beats 0 up to but not including 4, hence the error for a note at beat 4.
INSTANTIATE_TEST_SUITE_P(
    Score, ScoreErrors,
    ::testing::Values(
        BadScore{"not_json", "{", "broken.json", "not valid JSON"},
        BadScore{"unknown_top_field", Score(kInstruments, kPatterns, kSections, R"("tempi": 3, )"), "tempi",
                 "unknown field"},
        BadScore{"wrong_format", R"({"format": 2})", "format", "format 1"},
        BadScore{"tempo_range", Score(kInstruments, kPatterns, kSections, R"("tempo": 1000, )"), "tempo",
                 "between"},
        BadScore{"unknown_instrument_type", Score(R"("k": {"type": "kazoo"})", kPatterns, kSections),
                 "instruments.k.type", "kazoo"},
        BadScore{"field_of_other_kind",
                 Score(R"("k": {"type": "kick", "wave": "saw"})", kPatterns, kSections), "instruments.k.wave",
                 "unknown field"},
        BadScore{"step_count",
                 Score(kInstruments, R"("beat": {"instrument": "k", "steps": "X..."})", kSections),
                 "patterns.beat.steps", "has 4 steps"},
        BadScore{
            "step_char",
            Score(kInstruments, R"("beat": {"instrument": "k", "steps": "X...y...X...x..."})", kSections),
            "patterns.beat.steps", "unknown step 'y'"},
        BadScore{"bad_note",
                 Score(kInstruments, R"("tune": {"instrument": "s", "notes": [[0, "H4", 1]]})",
                       R"("a": {"bars": 1}, "b": {"bars": 1})"),
                 "patterns.tune.notes[0][1]", "not a note name"},
        BadScore{"pitch_missing",
                 Score(kInstruments, R"("tune": {"instrument": "s", "steps": "X...X...X...X..."})",
                       R"("a": {"bars": 1}, "b": {"bars": 1})"),
                 "patterns.tune", "needs a pitch"},
        BadScore{"note_after_end",
                 Score(kInstruments, R"("tune": {"instrument": "s", "notes": [[4, "A4", 1]]})",
                       R"("a": {"bars": 1}, "b": {"bars": 1})"),
                 "patterns.tune.notes[0]", "starts after the pattern's end"},
        BadScore{"unknown_pattern", Score(kInstruments, kPatterns, R"("a": {"bars": 1, "patterns": ["nope"]},
                                                                      "b": {"bars": 1})"),
                 "sections.a.patterns[0]", "no pattern named \"nope\""},
        BadScore{"unknown_section", Score(kInstruments, kPatterns, R"("a": {"bars": 1})"), "arrangement[1]",
                 "no section named \"b\""},
        BadScore{"bars_disagree", Score(kInstruments, kPatterns, kSections, R"("bars": 9, )"), "bars",
                 "arrangement has 8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Score, LoadReportsMissingFile) {
    try {
        LoadScore("/nonexistent/dir/track.json");
        FAIL();
    } catch (const ScoreError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/track.json: cannot open file"),
                  std::string::npos);
    }
}

TEST(Score, ShippedScoresLoad) {
    // Building the path from the source directory keeps the test independent of the working
    // directory.
    const std::filesystem::path music = std::filesystem::path(CADENCE_SOURCE_DIR) / "content/music";
    const cadence::Score level = LoadScore(music / "first-level.json");
    EXPECT_EQ(level.tempo, 120);
    EXPECT_EQ(level.TotalBars(), 40);
    // 40 bars of 4 beats at 0.5 s a beat.
    EXPECT_DOUBLE_EQ(level.Length(), 80.0);
    EXPECT_FALSE(level.loop);
    const cadence::Score menu = LoadScore(music / "menu.json");
    EXPECT_TRUE(menu.loop);
    EXPECT_GE(menu.TotalBars(), 8);
    EXPECT_LE(menu.TotalBars(), 16);
}

}  // namespace
}  // namespace cadence

/*
 * Checks that a level source becomes the right pieces, that a malformed one is refused with its
 * file, line and field, and that scenes are built from it as expected. ParseLevelSource reads the
 * text, and its result goes with a LevelKit into the scene builder. The first and last tests share
 * kSmall, so a change to it must be worked through both. The shipped-level test takes the same
 * path with the files under content.
 */
#include <gtest/gtest.h>

#include "tools/level/level_source.h"

namespace cadence::level {
namespace {

// At tempo 120 a beat lasts 0.5 s, so speed 10 gives 5 units a beat: beat 4 is x 20, beat 20 is x
// 100. Moving the direction orb also moves the pieces placed by beat after it.
const char* kSmall = R"({
  "name": "Tiny",
  "music": "music/first-level.json",
  "tempo": 120,
  "speed": 10,
  "pieces": [
    {"type": "spike", "beat": 4},
    {"type": "spike", "tap": 8, "count": 2},
    {"type": "block", "x": 60, "y": 0, "width": 4, "height": 2},
    {"type": "jumpOrb", "beat": 16, "y": 3},
    {"type": "directionOrb", "beat": 20},
    {"type": "spike", "beat": 22},
    {"type": "end", "beat": 24}
  ]
})";

TEST(LevelSource, BeatsBecomeUnitsAlongTheRun) {
    LevelSource src = ParseLevelSource(kSmall, "tiny.json");
    EXPECT_EQ(src.name, "Tiny");
    EXPECT_FLOAT_EQ(src.UnitsPerBeat(), 5.0f);
    // Finds the nth piece of a kind, counting from 0. The kind is tested first, so nth drops only
    // when a piece matches.
    auto find = [&](PieceKind k, int nth = 0) {
        for (auto& p : src.pieces) {
            if (p.kind == k && nth-- == 0) return p;
        }
        ADD_FAILURE() << "missing piece";
        return Piece{};
    };
    EXPECT_FLOAT_EQ(find(PieceKind::Spike, 0).x, 20.0f);
    // A spike cleared by a tap on beat 8 stands at the top of that jump (speed x 0.4 s), then a row.
    EXPECT_FLOAT_EQ(find(PieceKind::Spike, 1).x, 44.0f);
    EXPECT_FLOAT_EQ(find(PieceKind::Spike, 2).x, 45.0f);
    EXPECT_FLOAT_EQ(find(PieceKind::JumpOrb).y, 3.0f);
    EXPECT_FLOAT_EQ(find(PieceKind::DirectionOrb).x, 100.0f);
    // After the direction orb at beat 20 the run goes back left: beat 22 is 10 units short of it.
    EXPECT_FLOAT_EQ(find(PieceKind::End).x, 80.0f);
    bool sawTurnedSpike = false;
    // Two beats after the turn: 100 - 2 x 5 = 90. The comparison is exact, so a rounding error
    // would leave the flag false.
    for (auto& p : src.pieces) sawTurnedSpike |= p.kind == PieceKind::Spike && p.x == 90.0f;
    EXPECT_TRUE(sawTurnedSpike);
}

// A malformed text and the error it must give. Lines count from 1 by the newlines inside text;
// field is a path from the root, or (syntax) when the text is not valid JSON.
struct BadCase {
    const char* name;
    const char* text;
    int line;
    const char* field;
};

class BadSource : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadSource, NamesFileLineAndField) {
    try {
        ParseLevelSource(GetParam().text, "bad.json");
        FAIL() << "accepted a malformed source";
    } catch (const LevelSourceError& e) {
        EXPECT_EQ(e.file, "bad.json");
        EXPECT_EQ(e.line, GetParam().line) << e.what();
        EXPECT_EQ(e.field, GetParam().field) << e.what();
        EXPECT_NE(std::string(e.what()).find("bad.json:"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BadSource,
    ::testing::Values(
        BadCase{"Syntax", "{\n \"name\": \"A\",\n \"tempo\": 120,,\n}", 3, "(syntax)"},
        BadCase{"MissingTempo", "{\"name\":\"A\",\"music\":\"m.json\",\"pieces\":[{\"type\":\"end\",\"x\":1}]}", 1,
                "tempo"},
        BadCase{"WrongKind",
                "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\n\"pieces\":[\n{\"type\":\"spike\",\"beat\":\"four\"}]}",
                3, "pieces[0].beat"},
        BadCase{"UnknownPiece",
                "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\"pieces\":[\n\n{\"type\":\"laser\",\"x\":1}]}", 3,
                "pieces[0].type"},
        BadCase{"UnknownField", "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\n\"colour\":1,\"pieces\":[]}", 2,
                "colour"},
        BadCase{"TwoPlacements",
                "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\"pieces\":[\n{\"type\":\"spike\",\"x\":1,\"beat\":2}]}",
                2, "pieces[0].x"},
        BadCase{"NoEnd", "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\"pieces\":[{\"type\":\"spike\",\"x\":1}]}", 1,
                "pieces"},
        BadCase{"NameLeavesFolder", "{\"name\":\"../evil\",\"music\":\"m\",\"tempo\":120,\"pieces\":[]}", 1, "name"},
        BadCase{"SizeOnSpike",
                "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\"pieces\":[\n{\"type\":\"spike\",\"x\":1,\n\"width\":2}]}",
                3, "pieces[0].width"},
        BadCase{"HugeNumber",
                "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\"pieces\":[\n{\"type\":\"spike\",\n\"x\":1e30}]}", 3,
                "pieces[0].x"},
        BadCase{"FarPiece",
                "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\"pieces\":[\n{\"type\":\"spike\",\"x\":2e6}]}", 2,
                "pieces[0].x"},
        BadCase{"HugeMoney", "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\n\"moneyBefore\":1e30,\"pieces\":[]}", 2,
                "moneyBefore"},
        BadCase{"MoneyOutOfRange", "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\n\"moneyAfter\":-5,\"pieces\":[]}", 2,
                "moneyAfter"},
        BadCase{"FractionalMoney", "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\"moneyAfter\":2.5,\"pieces\":[]}", 1,
                "moneyAfter"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limits must come before the ordinary checks: the deep text also lacks a tempo, and the many
// pieces are empty objects without a type, yet the errors expected are those of the limits.
TEST(LevelSourceLimits, DeepNestingAndTooManyPiecesAreRefusedWithTheirLine) {
    struct Case {
        std::string text;
        int line;
        std::string field, reason;
    };
    std::string deep = "{\"name\":\"A\",\n\"pieces\":" + std::string(40000, '[') + std::string(40000, ']') + "}";
    std::string many = "{\"name\":\"A\",\"music\":\"m\",\"tempo\":120,\"pieces\":[";
    // i runs from 0 to 100000, which gives 100001 objects, one over the limit. A comma goes before
    // each but the first.
    for (int i = 0; i < 100001; ++i) many += i ? ",{}" : "{}";
    many += "]}";
    for (const Case& c : {Case{deep, 2, "(syntax)", "nested deeper than 128 levels"},
                          Case{many, 1, "pieces", "more than 100000 pieces"}}) {
        try {
            ParseLevelSource(c.text, "bad.json");
            ADD_FAILURE() << "accepted " << c.reason;
        } catch (const LevelSourceError& e) {
            EXPECT_EQ(e.line, c.line) << e.what();
            EXPECT_EQ(e.field, c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // rfind from position 0 can match only at the start, so the message must begin with
            // the file name; BadSource accepts it anywhere.
            EXPECT_EQ(std::string(e.what()).rfind("bad.json:", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace cadence::level

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "tools/level/level_scene.h"

namespace cadence::level {
namespace {

// Binary mode keeps line endings as they are on disk, which matters because scenes are compared
// byte for byte. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every shipped level's scene is built from its source; a stale scene means someone edited one
// without the other (run cadence-level, see docs/level-format.md).
TEST(ShippedLevels, ScenesAreUpToDateWithTheirSources) {
    namespace fs = std::filesystem;
    const fs::path content = fs::path(CADENCE_SOURCE_DIR) / "content";
    const std::string kitText = ReadAll(content / "levels" / "kit.json");
    LevelKit kit = ParseLevelKit(kitText, "kit.json");
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(content / "levels")) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "kit.json") continue;
        LevelSource src = ParseLevelSource(ReadAll(entry.path()), entry.path().string());
        EXPECT_EQ(src.name, entry.path().stem().string()) << "a level's scene is named after its source file";
        const fs::path scene = content / "scenes" / (src.name + ".json");
        ASSERT_TRUE(fs::exists(scene)) << scene;
        // Whole texts are compared, so a change in the builder's formatting or key order makes a
        // scene stale just as a moved piece does.
        const std::string committed = ReadAll(scene), built = BuildLevelSceneText(src, kit);
        if (committed != built) {
            // Name the first line that differs rather than printing two whole scenes.
            std::istringstream a(committed), b(built);
            std::string la, lb;
            // Counts the equal lines from the top. If two match and the third differs, line is 2
            // and the message says 3. If one text ends early, the message gives the line after the
            // last shared one.
            int line = 0;
            while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
            ADD_FAILURE() << scene << " is stale from line " << line + 1 << ": rebuild it with cadence-level";
        }
        ++checked;
    }
    // An empty folder would otherwise pass without comparing anything.
    EXPECT_GT(checked, 0) << "no level sources found";
}

TEST(LevelScene, PiecesBecomeTemplateInstancesAtTheirPlaces) {
    LevelSource src = ParseLevelSource(kSmall, "tiny.json");
    LevelKit kit = ParseLevelKit(R"({"objects": [{"id": 1, "name": "$name", "transform": {"position": ["$startX", 0, 0]}}],
      "pieces": {"block": {"template": "b"}, "spike": {"template": "s", "originY": 0.5}, "jumpPad": {"template": "p"},
                 "jumpOrb": {"template": "o"}, "gravityPadUp": {"template": "u"}, "gravityPadDown": {"template": "d"},
                 "gravityOrb": {"template": "g"}, "directionOrb": {"template": "m"}, "end": {"template": "e"},
                 "toRun": {"template": "r"}, "toFly": {"template": "f"}, "toSpider": {"template": "w"},
                 "toRotator": {"template": "t"}, "rotatorLeft": {"template": "rl"},
                 "rotatorRight": {"template": "rr"}, "hookBody": {"template": "hb"}, "hookTile": {"template": "ht"}}})",
                                 "kit.json");
    auto scene = BuildLevelScene(src, kit);
    // Pieces sit inside the time line's segments: gather every object, children included.
    nlohmann::ordered_json objs = nlohmann::ordered_json::array();
    // Each parent is pushed before its children, so the first top-level object stays at objs[0].
    std::function<void(const nlohmann::ordered_json&)> gather = [&](const nlohmann::ordered_json& list) {
        for (const auto& o : list) {
            objs.push_back(o);
            if (o.contains("children")) gather(o["children"]);
        }
    };
    gather(scene["objects"]);
    EXPECT_EQ(objs[0]["name"], "Tiny") << "placeholders take the level's values";
    bool sawBlock = false;
    for (const auto& o : objs) {
        if (o.value("template", "") == "b") {
            sawBlock = true;
            // A 4x2 block with its lower-left corner at (60, 0) is centred at (62, 1).
            EXPECT_EQ(o["transform"]["position"][0].get<double>(), 62.0);
            EXPECT_EQ(o["transform"]["position"][1].get<double>(), 1.0);
            EXPECT_EQ(o["transform"]["scale"][0].get<double>(), 4.0);
        }
        // Of the spikes at x 20, 44, 45 and 90 this picks the one at beat 4. It is given no y, and
        // the kit's originY of 0.5 raises it from 0.
        if (o.value("template", "") == "s" && o["transform"]["position"][0].get<double>() == 20.0) {
            EXPECT_EQ(o["transform"]["position"][1].get<double>(), 0.5) << "spikes stand on their base";
        }
    }
    EXPECT_TRUE(sawBlock);
    EXPECT_THROW(ParseLevelKit(R"({"objects": [], "pieces": {"block": {"template": "b"}}})", "kit.json"),
                 LevelSourceError)
        << "a kit names a template for every piece kind";
}

}  // namespace
}  // namespace cadence::level

// The level builder's light show: moments by bar and beat become trigger positions along the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/level/level_show.h"
#include "tools/level/level_source.h"

namespace cadence::level {
namespace {

using Json = nlohmann::ordered_json;

// 120 BPM at speed 10: 5 units a beat, a bar of 4 beats 20 units. A direction orb on beat 24
// turns the run back.
std::string Source(const std::string& show, const std::string& extra = "", int speed = 10) {
    // Pastes a show into a minimal level. The text in `extra` lands right after the speed, so it
    // has to begin with a comma, as the offset test does.
    return R"({
  "name": "Show", "music": "music/first-level", "tempo": 120, "speed": )" +
           std::to_string(speed) + extra + R"(,
  "pieces": [
    {"type": "directionOrb", "beat": 24},
    {"type": "end", "beat": 40}
  ],
  "show": )" +
           show + "\n}";
}

// Kept apart from kShow because many of the rejected shows below begin with it and add one wrong
// part. The palettes include colours of three and of four numbers.
const std::string kSlots = R"("slots": {"block": "level/colors/block", "sky": "level/colors/background"},
    "palettes": [{"name": "night", "block": [0.5, 0.6, 1], "sky": [0.3, 0.4, 0.9]},
                 {"name": "neon", "block": [1, 0.6, 0.9], "sky": [0.5, 0.2, 0.7, 1]}])";

// Moments are bar and beat counted from 1, and a missing beat means the first: [7, 3] is 6 * 4 + 2
// = beat 26. The end of a range is not included, so [2] to [3] gives beats 4 to 7. The single
// pulse in bar 7 is written before the range in bar 6, so the parsed list also has to come out
// sorted.
const std::string kShow = R"({
    )" + kSlots + R"(,
    "beats": [{"name": "scenery", "slots": ["block"],
               "shapes": {"soft": {"color": [0.9, 0.9, 1]}, "strong": {"color": [1, 1, 1], "up": 0.03, "down": 0.3}}}],
    "pulses": [{"from": [2], "to": [3], "shape": "strong"}, {"at": [7, 3]}, {"from": [6], "to": [7], "every": 2, "skip": [[6, 3]]}],
    "paletteChanges": [{"at": [3, 1], "palette": "neon"}],
    "textures": {"list": ["level/background-texture", "level/background-texture-2"]},
    "textureChanges": [{"at": [4], "texture": 1}, {"at": [5], "texture": 0}],
    "shakes": [{"at": [3], "power": 0.4, "duration": 0.6}],
    "particles": [{"color": [0.6, 0.7, 1]}, {"at": [3], "color": [1, 0.6, 0.9], "texture": "level/ambient-texture"}],
    "movers": [{"name": "lift", "beat": 10, "y": 7, "width": 2, "height": 0.5,
                "steps": [{"at": [3], "to": [0, 1]}, {"at": [4], "size": [4, 0.5]}]}]
  })";

// Returns a reference into `objects`, which must outlive it. If nothing matches, the failure is
// recorded and a static null value is returned, so the reference itself stays valid.
const Json& ObjectNamed(const Json& objects, const std::string& name) {
    for (const Json& o : objects)
        if (o.value("name", "") == name) return o;
    static const Json none;
    ADD_FAILURE() << "no object " << name;
    return none;
}

// Finds a component by type because an object can carry several; the mover below has BlockMove,
// BlockScale and BoxCollider.
const Json& Fields(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
        if (c["type"] == type) return c["fields"];
    static const Json none;
    ADD_FAILURE() << "no component " << type;
    return none;
}

TEST(LevelShow, MomentsByBarAndBeatBecomeZonesWhereTheCharacterIsOnThatBeat) {
    LevelSource src = ParseLevelSource(Source(kShow), "show.json");
    ASSERT_TRUE(src.show.present);
    // Bar 2 = beats 4..7; bar 6 every 2 beats without its third beat = beat 20; bar 7 beat 3 = 26.
    std::vector<float> beats;
    // Gathers the beats so that one comparison checks their number, values and order.
    for (auto& p : src.show.pulses) beats.push_back(p.beat);
    EXPECT_EQ(beats, (std::vector<float>{4, 5, 6, 7, 20, 26}));
    // The index follows the order in which the shapes are written: soft is 0 and strong is 1. The
    // first range names strong, while the pulse on beat 20 names none.
    EXPECT_EQ(src.show.pulses[0].shape, 1) << "strong";
    EXPECT_EQ(src.show.pulses[4].shape, 0) << "soft: the first shape is the default";

    Json objects = Json::array();
    AppendShowObjects(src, objects);
    const Json& positions = Fields(ObjectNamed(objects, "Beats"), "BeatTrigger")["triggerDatas"];
    // An ASSERT, because indexing past the end of a const JSON array is undefined.
    ASSERT_EQ(positions.size(), 6u);
    // The zone's leading edge meets the character's front edge (0.5 ahead of its centre) on the
    // beat: centre = x + 0.5 + half the zone's width (0.5).
    EXPECT_FLOAT_EQ(positions[0]["position"][0].get<float>(), 20 + 0.75f);
    // Entry 4 is beat 20: 20 * 5 = 100, still before the turn, so the 0.75 is added.
    EXPECT_FLOAT_EQ(positions[4]["position"][0].get<float>(), 100 + 0.75f);
    // After the turn on beat 24 (x 120) the run goes back: beat 26 is at x 110, the zone on its left.
    EXPECT_FLOAT_EQ(positions[5]["position"][0].get<float>(), 110 - 0.75f);
    // Carries the pulse's shape over to the trigger, here 1 for strong.
    EXPECT_EQ(positions[0]["beatDataIndex"], 1);
    EXPECT_FLOAT_EQ(positions[0]["size"][1].get<float>(), 30);
}

// Goes through the objects made from kShow one trigger at a time, checking that names have become
// indices and moments have become positions.
TEST(LevelShow, EveryTriggerGetsItsRecords) {
    LevelSource src = ParseLevelSource(Source(kShow), "show.json");
    Json objects = Json::array();
    AppendShowObjects(src, objects);
    const Json& beat = Fields(ObjectNamed(objects, "Beats"), "BeatTrigger")["beatTriggerData"];
    ASSERT_EQ(beat["lerpColorDatas"].size(), 2u) << "one palette record per slot";
    // Record 1 belongs to the sky slot, the second one written. Its colour 1 comes from the neon
    // palette, whose sky starts with 0.5.
    EXPECT_EQ(beat["lerpColorDatas"][1]["musicColorDatas"][0], "level/colors/background");
    EXPECT_FLOAT_EQ(beat["lerpColorDatas"][1]["colors"][1][0].get<float>(), 0.5f);
    // One entry for each shape, soft and strong, which beatDataIndex picks from.
    EXPECT_EQ(beat["beatContainer"]["beats"][0]["beatDatas"].size(), 2u);

    const Json& colors = Fields(ObjectNamed(objects, "PaletteChanges"), "ColorTrigger")["colorTriggerDatas"];
    ASSERT_EQ(colors.size(), 1u);
    // Neon is the second palette, so its index is 1. The change at [3, 1] is beat 8, x 40, and the
    // zone's centre lies 0.75 further on.
    EXPECT_EQ(colors[0]["index"], 1);
    EXPECT_FLOAT_EQ(colors[0]["pos"][0].get<float>(), 40.75f);

    // Texture 1 fades the second layer in; back to texture 0 fades it out again.
    const Json& textures =
        Fields(ObjectNamed(objects, "TextureChanges"), "TextureTrigger")["textureTriggerDatas"];
    ASSERT_EQ(textures.size(), 2u);
    // Both records name texture 1, the layer being faded; lerpIndex gives the direction, 1 for in
    // and 0 for out.
    EXPECT_EQ(textures[0]["textureIndex"], 1);
    EXPECT_EQ(textures[0]["lerpIndex"], 1);
    EXPECT_EQ(textures[1]["textureIndex"], 1);
    EXPECT_EQ(textures[1]["lerpIndex"], 0);

    const Json& shakes =
        Fields(ObjectNamed(objects, "CameraShakes"), "CameraShakeTrigger")["cameraShakeDatas"];
    EXPECT_FLOAT_EQ(shakes[0]["power"].get<float>(), 0.4f);

    // The first particle record holds from the start and hands over where the second begins;
    // the last hands over at the end zone.
    const Json& particles =
        Fields(ObjectNamed(objects, "ParticleChanges"), "ParticlesController")["particlesDatas"];
    ASSERT_EQ(particles.size(), 2u);
    // The second record begins in bar 3, on beat 8, so the first one ends at the same 40.75 as a
    // zone placed there.
    EXPECT_FLOAT_EQ(particles[0]["nextTriggerPos"][0].get<float>(), 40.75f);
    // A texture that isn't given is written as null, not left out.
    EXPECT_TRUE(particles[0]["texture"].is_null());
    EXPECT_EQ(particles[1]["texture"], "level/ambient-texture");
    // This is the end's own x, without the 0.75 of a zone: 24 * 5 = 120 up to the turn, then 16 *
    // 5 = 80 back.
    EXPECT_FLOAT_EQ(particles[1]["nextTriggerPos"][0].get<float>(),
                    40);  // the end on beat 40: x 120 - 16 beats back

    // The mover: one entry per moment of the event system, its own steps at theirs.
    const Json& lift = ObjectNamed(objects, "lift");
    // Both lists have an entry for each of the two moments, although the lift only moves at the
    // first and only changes size at the second. One event index can therefore pick the matching
    // entry in either list.
    const Json& moves = Fields(lift, "BlockMove")["positions"];
    const Json& scales = Fields(lift, "BlockScale")["scales"];
    ASSERT_EQ(moves.size(), 2u);
    // Beat 10 is x 50, and half of the width 2 makes 51; the step moves it by 0 along x.
    EXPECT_FLOAT_EQ(moves[0][0].get<float>(), 51);  // lower-left x 50 + half its width
    // The starting y of 7, plus the step's 1, plus half the height of 0.5.
    EXPECT_FLOAT_EQ(moves[0][1].get<float>(), 8.25f);
    EXPECT_FLOAT_EQ(scales[1][0].get<float>(), 4);
    EXPECT_EQ(Fields(lift, "BoxCollider")["movable"], true) << "the physics follows the moves";
    const Json& events = Fields(ObjectNamed(objects, "BlockEvents"), "EventObjectSystem")["eventDatas"];
    ASSERT_EQ(events.size(), 2u);
    // The step with `to` drives BlockMove and the step with `size` drives BlockScale, so each
    // moment calls the component that has something to do.
    EXPECT_EQ(events[0]["blockEvents"][0]["component"], "BlockMove");
    EXPECT_EQ(events[1]["blockEvents"][0]["component"], "BlockScale");
    EXPECT_EQ(events[1]["index"], 1);
}

TEST(LevelShow, OffsetShiftsEveryBeatAlongTheRun) {
    // 100 ms before beat 0: a fifth of a beat, one unit at speed 10.
    LevelSource src = ParseLevelSource(Source(kShow, R"(, "offsetMs": 100)"), "show.json");
    Json objects = Json::array();
    AppendShowObjects(src, objects);
    const Json& positions = Fields(ObjectNamed(objects, "Beats"), "BeatTrigger")["triggerDatas"];
    // Beat 4 moves from x 20 to 21, while the zone's own 0.75 stays as it was.
    EXPECT_FLOAT_EQ(positions[0]["position"][0].get<float>(), 21 + 0.75f);
    for (auto& p : src.pieces)
        if (p.kind == PieceKind::DirectionOrb) {
            // The orb on beat 24 stands at 24 * 5 = 120 without the offset, and one unit further
            // with it.
            EXPECT_FLOAT_EQ(p.x, 121) << "pieces follow the offset too";
        }
}

// A width below one step is corrected while parsing and reported in a note; it doesn't reject the
// level. A zone thinner than a step could fall between two positions of the character.
TEST(LevelShow, ZoneThinnerThanOneStepIsWidenedAndSaysSo) {
    std::string show = kShow;
    // Inserted just behind the opening brace, hence the comma at the end: the show's other fields
    // follow.
    show.insert(show.find('{') + 1, R"("zoneWidth": 0.05,)");
    // At speed 10 one step covers 0.2 units.
    LevelSource src = ParseLevelSource(Source(show), "show.json");
    EXPECT_FLOAT_EQ(src.show.zoneWidth, 0.2f);
    ASSERT_EQ(src.notes.size(), 1u);
    EXPECT_NE(src.notes[0].find("widened to 0.2"), std::string::npos) << src.notes[0];
    // Compares with the step length as the builder works it out, besides the literal 0.2 above.
    EXPECT_GE(src.show.zoneWidth, StepTravel(src));
}

// The show of docs/level-format.md, with the small example level it belongs to, builds.
TEST(LevelShow, TheDocumentedExampleBuilds) {
    // The source folder is compiled in, so the document is found from whatever folder the test
    // runs in.
    std::ifstream in(std::filesystem::path(CADENCE_SOURCE_DIR) / "docs" / "level-format.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    // Returns the text of the first JSON block after the given words. The opening fence with its
    // line end is 8 characters long, so the content starts at open + 8; the search for the closing
    // fence starts at the line end before it. The words have to stay in the document as they are,
    // or the test fails here.
    auto block = [&](const std::string& after) {
        size_t at = doc.find(after);
        EXPECT_NE(at, std::string::npos) << after;
        size_t open = doc.find("```json\n", at);
        size_t close = doc.find("```", open + 7);
        return doc.substr(open + 8, close - open - 8);
    };
    Json level = Json::parse(block("## A small complete example"));
    std::string show = block("A show for the small level above");
    // Parsing starts at the first brace, so that a key written in front of the object in the
    // document is skipped, and the result is added to the level under that key.
    level["show"] = Json::parse(show.substr(show.find('{')));
    LevelSource src = ParseLevelSource(level.dump(2), "level-format.md");
    EXPECT_EQ(src.show.palettes.size(), 2u);
    EXPECT_EQ(src.show.pulses.size(), 24u);  // every 2 beats in bars 1-4 (8), every beat in bars 5-8 (16)
    // A note would mean that the parser had to adjust something, which the documented example
    // shouldn't need.
    EXPECT_TRUE(src.notes.empty());
    Json objects = Json::array();
    AppendShowObjects(src, objects);
    EXPECT_EQ(objects.size(), 7u) << "six triggers and the mover";
}

// One show that has to be rejected: `name` becomes part of the test's name, and `field` is the
// path that the error has to give.
struct BadShow {
    const char* name;
    std::string show;
    const char* field;
};

class BadShowTest : public ::testing::TestWithParam<BadShow> {};

// Parsing alone has to refuse the show; no objects are built. An accepted show reaches FAIL, and
// an exception of another type isn't caught here, so GoogleTest reports it as a failure.
TEST_P(BadShowTest, NamesTheField) {
    try {
        ParseLevelSource(Source(GetParam().show), "bad.json");
        FAIL() << "accepted";
    } catch (const LevelSourceError& e) {
        EXPECT_EQ(e.field, GetParam().field) << e.what();
        // The error also has to carry a place in the source text, not just the field's path.
        EXPECT_GT(e.line, 0) << e.what();
    }
}

// Each case names the path down to the list index and field. Bars count from 1, so bar 0 is
// refused, and a bar has 4 beats, so beat 5 is too. The two shakes in ZonesTooClose are a quarter
// beat apart, 0.25 * 5 = 1.25 units. The names have to be unique and made of letters and digits,
// as GoogleTest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Tools, BadShowTest,
    ::testing::Values(
        BadShow{"NoSlots", R"({"palettes": []})", "show.slots"},
        BadShow{"PaletteMissesASlot",
                R"({"slots": {"a": "x/a", "b": "x/b"}, "palettes": [{"name": "p", "a": [1, 1, 1]}]})",
                "show.palettes[0].b"},
        BadShow{"PaletteNamesAnUnknownSlot",
                R"({"slots": {"a": "x/a"}, "palettes": [{"name": "p", "a": [1, 1, 1], "c": [1, 1, 1]}]})",
                "show.palettes[0].c"},
        BadShow{"ColourOutOfRange", R"({"slots": {"a": "x/a"}, "palettes": [{"name": "p", "a": [2, 1, 1]}]})",
                "show.palettes[0].a"},
        BadShow{"BarZero", "{" + kSlots + R"(, "shakes": [{"at": [0, 1]}]})", "show.shakes[0].at"},
        BadShow{"BeatPastTheBar", "{" + kSlots + R"(, "shakes": [{"at": [3, 5]}]})", "show.shakes[0].at"},
        BadShow{"UnknownPalette", "{" + kSlots + R"(, "paletteChanges": [{"at": [2], "palette": "day"}]})",
                "show.paletteChanges[0].palette"},
        BadShow{"PulsesWithoutBeats", "{" + kSlots + R"(, "pulses": [{"at": [2]}]})", "show.pulses"},
        BadShow{"ZonesTooClose", "{" + kSlots + R"(, "shakes": [{"at": [2, 1]}, {"at": [2, 1.25]}]})",
                "show.shakes"},
        BadShow{"OneTexture", "{" + kSlots + R"(, "textures": {"list": ["a/b"]}})", "show.textures.list"},
        BadShow{"PathOutsideContent", R"({"slots": {"a": "../a"}, "palettes": []})", "show.slots.a"},
        BadShow{"FirstParticlesHaveAMoment", "{" + kSlots + R"(, "particles": [{"at": [2]}]})",
                "show.particles[0].at"},
        BadShow{"StepDoesNothing", "{" + kSlots + R"(, "movers": [{"beat": 1, "steps": [{"at": [2]}]}]})",
                "show.movers[0].steps[0].to"},
        BadShow{"UnknownField", "{" + kSlots + R"(, "flashes": []})", "show.flashes"}),
    [](const ::testing::TestParamInfo<BadShow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence::level

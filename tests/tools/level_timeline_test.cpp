// What the level builder works out for the time line: segments at the turns, appear and disappear
// distances, sorted lists, shared animators, combined meshes, flashes and decoration chunks, and
// the errors an author gets for a malformed time line or decoration.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "tools/level/level_scene.h"
#include "tools/level/level_timeline.h"

namespace cadence::level {
namespace {

using Json = nlohmann::ordered_json;

// ParseLevelKit throws unless every kind has a template. The spikes and orbs whose switching is
// looked up below are marked editable; the end is not.
const char* kKit =
    R"({"objects": [{"id": 1, "name": "Player", "transform": {"position": ["$startX", 0.5, 0]}}],
  "pieces": {"block": {"template": "b", "editable": true}, "spike": {"template": "s", "originY": 0.5, "editable": true},
             "jumpPad": {"template": "p", "editable": true}, "jumpOrb": {"template": "o", "editable": true},
             "gravityPadUp": {"template": "u", "editable": true}, "gravityPadDown": {"template": "d", "editable": true},
             "gravityOrb": {"template": "g", "editable": true}, "directionOrb": {"template": "m", "editable": true},
             "end": {"template": "e"}, "toRun": {"template": "r"}, "toFly": {"template": "f"},
             "toSpider": {"template": "i"}, "toRotator": {"template": "t"}, "rotatorLeft": {"template": "rl"},
             "rotatorRight": {"template": "rr"}, "hookBody": {"template": "hb"}, "hookTile": {"template": "ht"}}})";

// Builds a source that runs 5 units a beat. extra goes straight before the pieces key, so it must
// be empty or end in a comma. pieces must hold at least one piece, because the end is added after
// a comma.
std::string Source(const std::string& extra, const std::string& pieces) {
    return R"({"name": "T", "music": "m", "tempo": 120, "speed": 10, )" + extra + R"("pieces": [)" + pieces +
           R"(, {"type": "end", "beat": 200}]})";
}

// Takes a source text through parsing and building, then indexes the scene. byId holds copies,
// each with its whole subtree, so children can be read from a parent's entry too. A malformed text
// throws out of the constructor.
struct Built {
    LevelSource src;
    Json scene;
    std::map<int, Json> byId;  // every object, children included
    Json timeline;             // the TimeOptimizator's fields

    explicit Built(const std::string& text) : src(ParseLevelSource(text, "t.json")) {
        LevelKit kit = ParseLevelKit(kKit, "kit.json");
        scene = BuildLevelScene(src, kit);
        std::function<void(const Json&)> gather = [&](const Json& list) {
            for (const Json& o : list) {
                if (o.contains("id")) byId[o["id"].get<int>()] = o;
                if (o.contains("children")) gather(o["children"]);
            }
        };
        gather(scene["objects"]);
        for (auto& [id, o] : byId)
            for (const Json& c : o.value("components", Json::array()))
                if (c["type"] == "TimeOptimizator") timeline = c["fields"];
    }
    // A const Json does not create a missing key, so this relies on the constructor having found a
    // time line in the scene.
    const Json& Segments() const { return timeline["timePointDatas"]; }
    /// The object named so, or null.
    const Json* Named(const std::string& name) const {
        // Goes by ascending id and returns the first match. The pointer leads into byId, so it is
        // good only while this Built lives.
        for (auto& [id, o] : byId)
            if (o.value("name", "") == name) return &o;
        return nullptr;
    }
    /// (segment, time) of the entry switching `id` in the list `list`.
    std::pair<int, double> EntryOf(int id, const char* list) const {
        // An entry is a group with one time and the ids it switches. Segments are searched in
        // order, and the first group holding the id is returned.
        for (size_t k = 0; k < Segments().size(); ++k)
            for (const Json& g : Segments()[k][list])
                for (const Json& member : g["editableObjects"])
                    if (member.get<int>() == id) return {static_cast<int>(k), g["time"].get<double>()};
        // -1 marks an id found in no group; it is not a valid index for FiresAt.
        return {-1, 0};
    }
    /// The character's x at which segment k reads distance t.
    double FiresAt(int k, double t) const {
        // Times are distances from the segment's start, whichever way it runs: from startPosX 100,
        // a time of 30 is x 130 going right but x 70 going left.
        const Json& s = Segments()[static_cast<size_t>(k)];
        return s["startPosX"].get<double>() + (s["moveDirection"] == "Right" ? t : -t);
    }
};

TEST(LevelTimeline, OneSegmentPerLegOfTheRun) {
    // Turns at beats 20 (x 100, now left) and 60 (x -100, right again).
    Built b(Source("", R"({"type": "directionOrb", "beat": 20}, {"type": "directionOrb", "beat": 60})"));
    const Json& segs = b.Segments();
    ASSERT_EQ(segs.size(), 3u);
    // From beat 20 to 60 the run goes back 40 x 5 = 200 units, from x 100 to -100. The end at beat
    // 200 is 140 x 5 = 700 further, at 600, and 40 more gives 640.
    const struct {
        const char* direction;
        double start, end;
    } want[] = {
        {"Right", 0, 100}, {"Left", 100, -100}, {"Right", -100, 640}};  // the last runs on 40 past the end
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(segs[k]["index"], static_cast<int>(k));
        EXPECT_EQ(segs[k]["moveDirection"], want[k].direction) << k;
        EXPECT_DOUBLE_EQ(segs[k]["startPosX"].get<double>(), want[k].start) << k;
        EXPECT_DOUBLE_EQ(segs[k]["endPosX"].get<double>(), want[k].end) << k;
        EXPECT_DOUBLE_EQ(segs[k]["length"].get<double>(), std::fabs(want[k].end - want[k].start)) << k;
        EXPECT_TRUE(b.byId.count(segs[k]["parent"].get<int>())) << "the segment's container exists";
    }
    // Each segment but the last starts the next with an empty group just before its turn.
    for (size_t k = 0; k < 2; ++k) {
        // The 2 units come off the segment's length in either direction, giving times 98 and 198,
        // which are x 98 and x -98.
        const Json& last = segs[k]["activateEditableObjectDatas"].back();
        EXPECT_DOUBLE_EQ(last["time"].get<double>(), segs[k]["length"].get<double>() - 2) << k;
        EXPECT_TRUE(last["editableObjects"].empty());
    }
}

TEST(LevelTimeline, ListsAreInAscendingDistance) {
    // The last spike is on the way back: the turn is at x 350 and the spike at x 250, so there x
    // falls while distance grows.
    Built b(Source(
        "",
        R"({"type": "spike", "beat": 30, "count": 5, "spacing": 3}, {"type": "block", "beat": 10, "width": 4},
        {"type": "jumpOrb", "beat": 50}, {"type": "directionOrb", "beat": 70}, {"type": "spike", "beat": 90})"));
    // The comparison is strict, so objects due at the same distance must share one group. A list
    // with one entry or none passes.
    for (const Json& seg : b.Segments())
        for (const char* list : {"activateEditableObjectDatas", "deactivateEditableObjectDatas"})
            for (size_t i = 1; i < seg[list].size(); ++i)
                EXPECT_LT(seg[list][i - 1]["time"].get<double>(), seg[list][i]["time"].get<double>()) << list;
}

struct LeadCase {
    const char* name;
    std::string extra;
    std::string piece;
    double ahead;  // units before its near edge (x 100 - 0.5) at which it must be switched on
};

class AppearDistances : public ::testing::TestWithParam<LeadCase> {};

// One piece 1 wide at x 100 (beat 20): the character (1 wide) reaches it at x 99 and has left it
// at x 101.
TEST_P(AppearDistances, FireWhenTheCharacterIsThatFarAhead) {
    Built b(Source(GetParam().extra, GetParam().piece));
    const Json* piece = nullptr;
    for (auto& [id, o] : b.byId)
        if (o.contains("template") && o["template"] != "e") piece = &o;
    ASSERT_TRUE(piece);
    const int id = (*piece)["id"].get<int>();
    auto [k, t] = b.EntryOf(id, "activateEditableObjectDatas");
    ASSERT_GE(k, 0) << "switched on by the time line";
    // For the default lead of 11 this is x 88. The run starts at x 0 and has no turn, so time and
    // x are the same number.
    EXPECT_NEAR(b.FiresAt(k, t), 99 - GetParam().ahead, 0.011);
    auto [kd, td] = b.EntryOf(id, "deactivateEditableObjectDatas");
    ASSERT_GE(kd, 0) << "and off again";
    // 101 is the piece's far edge, 100.5, plus half the character's width. The appear settings do
    // not change it, so all cases expect 109.
    EXPECT_NEAR(b.FiresAt(kd, td), 101 + 8, 0.011) << "8 units after the character has left it";
    EXPECT_EQ((*piece)["active"], false) << "level objects start inactive";
}

// LongerAnimation replaces 0.4 s with 1 s: (0.6 + 1) x 10 + 1 = 17. EarlyGroup adds its offset to
// the default: 11 + 4 = 15. An offset of -6 would give 5, but the lead never drops below the 11
// needed to see the piece and play its animation.
INSTANTIATE_TEST_SUITE_P(Tools, AppearDistances,
                         ::testing::Values(
                             // 0.6 s seen plus a 0.4 s animation at 10 units a second, and a unit to spare.
                             LeadCase{"Default", "", R"({"type": "spike", "beat": 20})", 11},
                             LeadCase{"LongerAnimation", R"("timeline": {"appearSeconds": 1}, )",
                                      R"({"type": "spike", "beat": 20})", 17},
                             LeadCase{"EarlyGroup",
                                      R"("timeline": {"offsetGroups": [{"name": "Early", "offset": 4}]}, )",
                                      R"({"type": "spike", "beat": 20, "appearGroup": "Early"})", 15},
                             LeadCase{"NegativeGroupNeverBelowTheLeast",
                                      R"("timeline": {"offsetGroups": [{"name": "Late", "offset": -6}]}, )",
                                      R"({"type": "jumpOrb", "beat": 20, "appearGroup": "Late"})", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelTimeline, ADetourHoldsNothingAndItsNeighboursSwitchByX) {
    // A turn at beat 20 and back at 21: the player may take both or neither.
    Built b(Source("", R"({"type": "directionOrb", "beat": 20}, {"type": "directionOrb", "beat": 21, "y": 4},
        {"type": "spike", "beat": 24})"));
    // The segments run from 0 to 100, back to 95, then right again. Beat 24 is three beats after
    // the second turn: 95 + 15 = 110.
    const Json& segs = b.Segments();
    ASSERT_EQ(segs.size(), 3u);
    // Even the empty group that normally comes just before a turn is absent, since a player who
    // skips both orbs never runs this leg.
    for (const char* list :
         {"activateEditableObjectDatas", "deactivateEditableObjectDatas", "illuminationDatas"})
        EXPECT_TRUE(segs[1][list].empty()) << list;
    // The spike after the pair stands at x 110 (the run turned twice); it is on 11 units before
    // the character reaches it (x 109), and the last segment reads that distance by x, so it holds
    // whether the turns are taken or not.
    const Json* spike = b.Named("spike-1");
    ASSERT_TRUE(spike);
    auto [k, t] = b.EntryOf((*spike)["id"].get<int>(), "activateEditableObjectDatas");
    EXPECT_NE(k, 1);
    EXPECT_LE(b.FiresAt(k, t), 109 - 11 + 0.011);
    // The first orb (x 100) is passed again after the turn back: it goes 8 units after the
    // character has left it on the last leg, by x.
    const Json* orb = b.Named("directionOrb-2");
    ASSERT_TRUE(orb);
    EXPECT_DOUBLE_EQ((*orb)["transform"]["position"][0].get<double>(), 100);
    auto [kd, td] = b.EntryOf((*orb)["id"].get<int>(), "deactivateEditableObjectDatas");
    // The orb must stay on through the first leg and the detour, because the run passes x 100
    // again on the last leg. That leg starts at x 95, so the time is about 109 - 95 = 14.
    EXPECT_EQ(kd, 2);
    EXPECT_NEAR(b.FiresAt(kd, td), 101 + 8, 0.011);
}

TEST(LevelTimeline, AnimatorsAreSharedAndChosenPerKindOrPiece) {
    // The narrowest choice wins: the pad's own appear, then the spikes' entry for their kind, then
    // * for the orb. disappear is a single name, so all of them use it.
    Built b(Source(
        R"("timeline": {"appear": {"spike": "grow", "*": "colour"}, "disappear": "slide"}, )",
        R"({"type": "spike", "beat": 10, "count": 3}, {"type": "jumpOrb", "beat": 20}, {"type": "jumpPad", "beat": 30, "appear": "fadeSlide"})"));
    const Json* animators = b.Named("Animators");
    ASSERT_TRUE(animators);
    std::map<std::string, std::string> typeByName;
    for (const Json& a : (*animators)["children"])
        typeByName[a["components"][0]["fields"]["name"]] = a["components"][0]["type"];
    EXPECT_EQ(typeByName["in:grow:1"], "ScaleObjectAnimator");
    EXPECT_EQ(typeByName["in:colour"], "ColorObjectAnimator");
    EXPECT_EQ(typeByName["in:fadeSlide:up"], "AlphaAndMoveObjectAnimator");
    EXPECT_EQ(typeByName["out:slide:up"], "MoveObjectAnimator");
    // Five pieces need three ways in and share one way out, which makes 4. The end piece adds
    // none.
    EXPECT_EQ(typeByName.size(), 4u) << "one animator per choice, however many objects use it";
    const Json* spike = b.Named("spike-2");
    // The stored scale is where the animation starts, so the scene does not show a growing piece's
    // full size.
    EXPECT_DOUBLE_EQ((*spike)["transform"]["scale"][0].get<double>(), 0.1) << "a growing piece starts small";
}

TEST(LevelTimeline, SpikeRowsShareACombinedMeshOfAtMostTen) {
    // The row of 25 splits into 10, 10 and 5. The lone spike at beat 40 gets no mesh, or there
    // would be a fourth.
    Built b(Source("", R"({"type": "spike", "beat": 10, "count": 25}, {"type": "spike", "beat": 40})"));
    std::map<int, int> members;
    for (auto& [id, o] : b.byId)
        for (const Json& ov : o.value("overrides", Json::array()))
            if (ov.value("component", "") == "EditableObject" && ov["fields"].contains("combinedMesh"))
                ++members[ov["fields"]["combinedMesh"].get<int>()];
    ASSERT_EQ(members.size(), 3u);
    std::vector<int> counts;
    for (auto& [mesh, n] : members) {
        counts.push_back(n);
        const Json& o = b.byId.at(mesh);
        EXPECT_EQ(o["active"], false);
        EXPECT_EQ(o["components"][1]["type"], "CombinedMesh");
        // childCount is stored apart from the spikes' references to the mesh, so a change to the
        // grouping must keep both in step.
        EXPECT_EQ(o["components"][1]["fields"]["childCount"], n) << "the count matches its members";
    }
    // The map is walked by ascending id, so the order is checked too: the short remainder has the
    // highest id.
    EXPECT_EQ(counts, (std::vector<int>{10, 10, 5}));
}

TEST(LevelTimeline, FlashesAreLightsOnTheTimeLine) {
    // A flash's spacing is in beats: 4 x 5 = 20 units, which puts the second one at 220.
    Built b(Source(R"("decoration": [{"type": "flash", "beat": 40, "count": 2, "spacing": 4}], )",
                   R"({"type": "spike", "beat": 10})"));
    const Json& lights = b.Segments()[0]["illuminationDatas"];
    ASSERT_EQ(lights.size(), 2u);
    // The only segment starts at 0, so a time equals an x. No lead is taken off, unlike for
    // pieces.
    EXPECT_NEAR(lights[0]["time"].get<double>(), 200, 0.011) << "on its beat";
    EXPECT_NEAR(lights[1]["time"].get<double>(), 220, 0.011);
    const Json& light = b.byId.at(lights[0]["illuminations"][0].get<int>());
    EXPECT_EQ(light["active"], false);
    EXPECT_EQ(light["components"][1]["type"], "Illumination");
}

TEST(LevelTimeline, DecorationComesInChunksSwitchedAlongTheRun) {
    // Decoration is grouped into stretches 32 units wide: x 5 falls in the first, x 100 in 96 to
    // 128, and 300 and 305 share 288 to 320. Empty stretches get no chunk, so there are 3 and not
    // 10.
    Built b(Source(
        R"("decoration": [{"type": "light", "x": 5}, {"type": "spinner", "x": 100}, {"type": "arrow", "x": 300},
        {"type": "pillar", "x": 305}], )",
        R"({"type": "spike", "beat": 10})"));
    const Json* controller = b.Named("Chunks");
    ASSERT_TRUE(controller);
    const Json& fields = (*controller)["components"][1]["fields"];
    ASSERT_EQ(fields["chunks"].size(), 3u) << "the start, x 96-128, x 288-320";
    // An object without an active key is on, so the first chunk shows at the start without a
    // switch.
    EXPECT_FALSE(b.byId.at(fields["chunks"][0].get<int>()).contains("active")) << "chunk 0 is on";
    EXPECT_EQ(b.byId.at(fields["chunks"][1].get<int>())["active"], false);
    EXPECT_EQ(b.byId.at(fields["chunks"][2].get<int>())["children"].size(), 2u) << "the arrow and the column";
    // Along the run: chunk 0 goes once the start is behind; chunk 1 comes 26 units ahead of its
    // decoration and goes 20 units after it; the same for chunk 2.
    std::vector<std::pair<double, std::string>> switches;
    // Turns each state into a short text: chunk 1 switched on gives +1, switched off gives -1. The
    // numbers are positions in the chunks array, not object ids.
    for (const Json& s : fields["chunksStates"]) {
        std::string what;
        for (const Json& c : s["activateChunkIds"]) what += "+" + std::to_string(c.get<int>());
        for (const Json& c : s["deactivateChunkIds"]) what += "-" + std::to_string(c.get<int>());
        switches.emplace_back(s["triggerPosition"][0].get<double>(), what);
    }
    ASSERT_EQ(switches.size(), 5u);
    EXPECT_EQ(switches[0].second, "-0");
    EXPECT_EQ(switches[1].second, "+1");
    EXPECT_NEAR(switches[1].first, 100 - 0.96 - 26, 1.01);
    EXPECT_EQ(switches[2].second, "-1");
    EXPECT_EQ(switches[3].second, "+2");
    EXPECT_EQ(switches[4].second, "-2");
    EXPECT_NEAR(switches[4].first, 305.7 + 20, 1.01) << "20 units after the column's far side";
    // Ascending x stands for ascending distance here only because the run has no turn.
    for (size_t i = 1; i < switches.size(); ++i) EXPECT_LT(switches[i - 1].first, switches[i].first);
    const Json& light = b.byId.at(b.byId.at(fields["chunks"][0].get<int>())["children"][0]["id"].get<int>());
    EXPECT_EQ(light["components"][1]["type"], "BG_Light");
    EXPECT_EQ(light["components"][2]["type"], "OptimizeCleaner") << "seen decoration is cleaned up";
}

// ---- authoring errors ---------------------------------------------------------------------

struct BadCase {
    const char* name;
    std::string text;
    int line;
    const char* field;
};

class BadTimeline : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTimeline, NamesFileLineAndField) {
    try {
        ParseLevelSource(GetParam().text, "bad.json");
        FAIL() << "accepted a malformed source";
    } catch (const LevelSourceError& e) {
        EXPECT_EQ(e.line, GetParam().line) << e.what();
        EXPECT_EQ(e.field, GetParam().field) << e.what();
    }
}

std::string Bad(const std::string& extra, const std::string& pieces = R"({"type": "spike", "beat": 4})") {
    return "{\"name\": \"A\", \"music\": \"m\", \"tempo\": 120,\n" + extra + "\"pieces\": [\n" + pieces +
           ", {\"type\": \"end\", \"beat\": 40}]}";
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BadTimeline,
    ::testing::Values(
        BadCase{"UnknownAnimation", Bad("\"timeline\": {\"appear\": \"wobble\"},\n"), 2, "timeline.appear"},
        BadCase{"UnknownKindInChoice", Bad("\"timeline\": {\"appear\": {\"laser\": \"fade\"}},\n"), 2,
                "timeline.appear.laser"},
        BadCase{"UnknownTimelineField", Bad("\"timeline\": {\"speed\": 3},\n"), 2, "timeline.speed"},
        BadCase{"BehindTooFar", Bad("\"timeline\": {\"behind\": 30},\n"), 2, "timeline.behind"},
        BadCase{"PieceAnimation", Bad("", "{\"type\": \"spike\", \"beat\": 4,\n \"appear\": \"spin\"}"), 4,
                "pieces[0].appear"},
        BadCase{"UnknownGroup", Bad("", "{\"type\": \"spike\", \"beat\": 4,\n \"appearGroup\": \"Early\"}"),
                4, "pieces[0].appearGroup"},
        BadCase{"TwoGroupsOneName",
                Bad("\"timeline\": {\"offsetGroups\": [{\"name\": \"A\"},\n {\"name\": \"A\"}]},\n"), 3,
                "timeline.offsetGroups[1].name"},
        BadCase{"GrowingABlockNotSquare",
                Bad("", "{\"type\": \"block\", \"beat\": 4, \"width\": 3,\n \"appear\": \"grow\"}"), 4,
                "pieces[0].appear"},
        BadCase{"UnknownDecoration", Bad("\"decoration\": [\n{\"type\": \"fountain\", \"x\": 3}],\n"), 3,
                "decoration[0].type"},
        BadCase{"DecorationTwoPlaces",
                Bad("\"decoration\": [\n{\"type\": \"light\", \"x\": 3, \"beat\": 2}],\n"), 3,
                "decoration[0].x"},
        BadCase{"FlashByX", Bad("\"decoration\": [\n{\"type\": \"flash\", \"x\": 3}],\n"), 3,
                "decoration[0].beat"},
        BadCase{"BadColour",
                Bad("\"decoration\": [\n{\"type\": \"light\", \"x\": 3,\n \"color\": \"blue\"}],\n"), 4,
                "decoration[0].color"},
        BadCase{"HeightOnALight",
                Bad("\"decoration\": [\n{\"type\": \"light\", \"x\": 3,\n \"height\": 2}],\n"), 4,
                "decoration[0].height"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence::level

// Level-builder pieces of the other modes: portals and fly corridors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/level/level_source.h"

namespace cadence::level {
namespace {

std::string Level(const std::string& pieces, const std::string& extra = "") {
    return "{\"name\":\"M\",\"music\":\"m\",\"tempo\":120" + extra + ",\"pieces\":[\n" + pieces +
           ",\n{\"type\":\"end\",\"x\":300}]}";
}

std::vector<Piece> Blocks(const LevelSource& src) {
    std::vector<Piece> out;
    for (const Piece& p : src.pieces)
        if (p.kind == PieceKind::Block) out.push_back(p);
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return out;
}

TEST(ModePieces, ACorridorIsOneFloorAndOneCeilingRunWithItsOpeningsAgainstThem) {
    LevelSource src = ParseLevelSource(
        Level("{\"type\":\"corridor\",\"beat\":2,\"length\":40,\"floor\":1,\"ceiling\":9,\"thickness\":2,"
              "\"openings\":[{\"at\":10,\"width\":4,\"bottom\":4},{\"at\":20,\"width\":3,\"top\":5}]}"),
        "m.json");
    // Beat 2 at speed 10 and 120 bpm is x = 10.
    std::vector<Piece> b = Blocks(src);
    ASSERT_EQ(b.size(), 4u);
    auto has = [&](float x, float y, float w, float h) {
        for (const Piece& p : b)
            if (p.x == x && p.y == y && p.width == w && p.height == h) return true;
        return false;
    };
    EXPECT_TRUE(has(10, 0, 40, 1)) << "the floor run, from the ground to its top";
    EXPECT_TRUE(has(10, 9, 40, 2)) << "the ceiling run, one piece: no seams to catch a sliding aircraft";
    EXPECT_TRUE(has(20, 1, 4, 3)) << "an opening's raised floor";
    EXPECT_TRUE(has(30, 5, 3, 4)) << "an opening's lowered ceiling";
}

TEST(ModePieces, AfterADirectionOrbACorridorRunsBackLeft) {
    LevelSource src = ParseLevelSource(
        Level("{\"type\":\"directionOrb\",\"beat\":10},\n"
              "{\"type\":\"corridor\",\"beat\":12,\"length\":20,\"ceiling\":8,\"openings\":[{\"at\":5,\"width\":2,"
              "\"top\":4}]}"),
        "m.json");
    // The orb is at x = 50; two beats later the run is back at 40, and the corridor reaches to 20.
    std::vector<Piece> b = Blocks(src);
    ASSERT_EQ(b.size(), 2u) << "no floor blocks on the ground itself";
    EXPECT_FLOAT_EQ(b[0].x, 20);
    EXPECT_FLOAT_EQ(b[0].width, 20);
    EXPECT_FLOAT_EQ(b[1].x, 33) << "5 units into the corridor, running left";
    EXPECT_FLOAT_EQ(b[1].y, 4);
}

TEST(ModePieces, PortalsStandOnTheirCentreAndTheModesCanStartALevel) {
    LevelSource src = ParseLevelSource(Level("{\"type\":\"toFly\",\"x\":5},{\"type\":\"toSpider\",\"x\":9,\"y\":4},"
                                             "{\"type\":\"toRotator\",\"x\":12},{\"type\":\"toRun\",\"x\":15}"),
                                       "m.json");
    std::vector<PieceKind> kinds;
    for (const Piece& p : src.pieces) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, (std::vector<PieceKind>{PieceKind::PortalFly, PieceKind::PortalSpider, PieceKind::PortalRotator,
                                             PieceKind::PortalRun, PieceKind::End}));
    EXPECT_FLOAT_EQ(src.pieces[0].y, 1.7f) << "a portal's centre stands 1.7 above the ground by default";
    EXPECT_FLOAT_EQ(src.pieces[1].y, 4);
    for (const char* mode : {"Fly", "Spider", "Rotator"})
        EXPECT_EQ(ParseLevelSource(Level("{\"type\":\"toRun\",\"x\":5}", std::string(",\"mode\":\"") + mode + "\""),
                                   "m.json")
                      .mode,
                  mode);
}

struct BadCorridor {
    const char* name;
    const char* piece;
    const char* field;
};

class BadCorridors : public ::testing::TestWithParam<BadCorridor> {};

TEST_P(BadCorridors, AreRefusedWithTheirField) {
    try {
        ParseLevelSource(Level(GetParam().piece), "m.json");
        FAIL() << "accepted " << GetParam().piece;
    } catch (const LevelSourceError& e) {
        EXPECT_EQ(e.field, GetParam().field) << e.what();
        EXPECT_EQ(e.line, 2) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, BadCorridors,
    ::testing::Values(
        BadCorridor{"NoLength", "{\"type\":\"corridor\",\"x\":0,\"ceiling\":8}", "pieces[0].length"},
        BadCorridor{"NoCeiling", "{\"type\":\"corridor\",\"x\":0,\"length\":8}", "pieces[0].ceiling"},
        BadCorridor{"TooLow", "{\"type\":\"corridor\",\"x\":0,\"length\":8,\"floor\":3,\"ceiling\":3.5}",
                    "pieces[0].ceiling"},
        BadCorridor{"OpeningOutside",
                    "{\"type\":\"corridor\",\"x\":0,\"length\":8,\"ceiling\":8,\"openings\":[{\"at\":6,\"width\":4}]}",
                    "pieces[0].openings"},
        BadCorridor{"OpeningsOverlap",
                    "{\"type\":\"corridor\",\"x\":0,\"length\":20,\"ceiling\":8,\"openings\":[{\"at\":2,\"width\":4},"
                    "{\"at\":5,\"width\":2}]}",
                    "pieces[0].openings"},
        BadCorridor{"WindowTooNarrow",
                    "{\"type\":\"corridor\",\"x\":0,\"length\":20,\"ceiling\":8,\"openings\":[{\"at\":2,\"width\":4,"
                    "\"bottom\":4,\"top\":4.5}]}",
                    "pieces[0].openings"},
        BadCorridor{"UnknownOpeningField",
                    "{\"type\":\"corridor\",\"x\":0,\"length\":20,\"ceiling\":8,\"openings\":[{\"at\":2,\"width\":4,"
                    "\"colour\":1}]}",
                    "pieces[0].openings[0].colour"},
        BadCorridor{"CorridorFieldOnABlock", "{\"type\":\"block\",\"x\":0,\"ceiling\":8}", "pieces[0].ceiling"},
        BadCorridor{"SizeOnACorridor", "{\"type\":\"corridor\",\"x\":0,\"length\":8,\"ceiling\":8,\"width\":3}",
                    "pieces[0].width"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence::level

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

// Keeps just the Block pieces and sorts them by x, then y, so a test can index the result whatever
// order the parser emitted them in.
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
    // Searches the whole list with exact float equality, which works because the expected
    // coordinates are small whole numbers that a float holds exactly.
    auto has = [&](float x, float y, float w, float h) {
        for (const Piece& p : b)
            if (p.x == x && p.y == y && p.width == w && p.height == h) return true;
        return false;
    };
    EXPECT_TRUE(has(10, 0, 40, 1)) << "the floor run, from the ground to its top";
    EXPECT_TRUE(has(10, 9, 40, 2)) << "the ceiling run, one piece: no seams to catch a sliding aircraft";
    // The opening begins at 10 + 10 = 20 and is filled from the floor at 1 up to its bottom at 4,
    // so the block is 3 high.
    EXPECT_TRUE(has(20, 1, 4, 3)) << "an opening's raised floor";
    // The second opening begins at 10 + 20 = 30. Its block hangs from the ceiling at 9 down to the
    // opening's top at 5, which makes it 4 high.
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
    // A block is stored by its left edge even when the run goes left: the corridor is entered at
    // 40 and its ceiling starts at 40 - 20 = 20, which sorts it first.
    EXPECT_FLOAT_EQ(b[0].x, 20);
    EXPECT_FLOAT_EQ(b[0].width, 20);
    // The opening's offset counts from the entry, so its right edge is 40 - 5 = 35 and its left
    // edge 35 - 2 = 33.
    EXPECT_FLOAT_EQ(b[1].x, 33) << "5 units into the corridor, running left";
    EXPECT_FLOAT_EQ(b[1].y, 4);
}

TEST(ModePieces, PortalsStandOnTheirCentreAndALevelMayStartFlying) {
    LevelSource src = ParseLevelSource(Level("{\"type\":\"toFly\",\"x\":5},{\"type\":\"toSpider\",\"x\":9,\"y\":4},"
                                             "{\"type\":\"toRotator\",\"x\":12},{\"type\":\"toRun\",\"x\":15}"),
                                       "m.json");
    std::vector<PieceKind> kinds;
    for (const Piece& p : src.pieces) kinds.push_back(p.kind);
    // The pieces must keep the order they were written in; the last kind is the end piece that
    // Level() adds.
    EXPECT_EQ(kinds, (std::vector<PieceKind>{PieceKind::PortalFly, PieceKind::PortalSpider, PieceKind::PortalRotator,
                                             PieceKind::PortalRun, PieceKind::End}));
    EXPECT_FLOAT_EQ(src.pieces[0].y, 1.7f) << "a portal's centre stands 1.7 above the ground by default";
    EXPECT_FLOAT_EQ(src.pieces[1].y, 4);
    // The mode is a top-level field, so it goes in through the second argument of Level() and not
    // through the pieces.
    EXPECT_EQ(ParseLevelSource(Level("{\"type\":\"toRun\",\"x\":5}", ",\"mode\":\"Fly\""), "m.json").mode, "Fly");
    // On the ground at the start the spider and the rotator would die at once.
    for (const char* mode : {"Spider", "Rotator"})
        EXPECT_THROW(ParseLevelSource(Level("{\"type\":\"toRun\",\"x\":5}", std::string(",\"mode\":\"") + mode + "\""),
                                      "m.json"),
                     LevelSourceError);
}

TEST(ModePieces, AHookSurfaceIsOneSolidBoxUnderItsTiles) {
    LevelSource src = ParseLevelSource(Level("{\"type\":\"hook\",\"x\":10,\"y\":8,\"width\":3,\"height\":1.5}"),
                                       "m.json");
    int bodies = 0, tiles = 0;
    for (const Piece& p : src.pieces) {
        if (p.kind == PieceKind::HookBody) {
            ++bodies;
            EXPECT_EQ(p.x, 10);
            EXPECT_EQ(p.y, 8);
            EXPECT_EQ(p.width, 3);
            EXPECT_EQ(p.height, 1.5f);
        }
        if (p.kind == PieceKind::HookTile) {
            ++tiles;
            EXPECT_GE(p.x, 10);
            // The slack absorbs float rounding when the last column's right edge is added up to 10
            // + 3.
            EXPECT_LE(p.x + p.width, 13 + 1e-5f);
            EXPECT_FLOAT_EQ(p.height, 0.75f) << "1.5 high in two rows";
        }
    }
    EXPECT_EQ(bodies, 1);
    // A width of 3 gives three columns and a height of 1.5 gives two rows, so six tiles cover the
    // one body.
    EXPECT_EQ(tiles, 3 * 2);
    EXPECT_THROW(ParseLevelSource(Level("{\"type\":\"hookTile\",\"x\":1}"), "m.json"), LevelSourceError)
        << "tiles come only with their hook";
}

// A box held by its lower and upper corners, whereas a Piece carries a corner and a size; the maze
// test converts walls to this form.
struct Rect {
    float x0, y0, x1, y1;
    bool Overlaps(const Rect& o) const {
        // Boxes must overlap by more than 1e-4 on both axes to count, so a wall that merely shares
        // an edge with the path, or misses it by rounding, passes.
        return x0 < o.x1 - 1e-4f && o.x0 < x1 - 1e-4f && y0 < o.y1 - 1e-4f && o.y0 < y1 - 1e-4f;
    }
    // The comparisons are strict, so a point on an edge is outside. Probe points should therefore
    // lie well within the wall they test for.
    bool Contains(float x, float y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

TEST(ModePieces, ARotatorMazeWallsItsPathAndSetsTheSideBeforeEachTurn) {
    // From (10, 2): right 6, up 8, right 6, down 8, right 6. Turns: left, right, right, left.
    LevelSource src = ParseLevelSource(
        Level("{\"type\":\"rotatorMaze\",\"x\":10,\"y\":2,\"width\":3,\"path\":[\"R6\",\"U8\",\"R6\",\"D8\",\"R6\"]}"),
        "m.json");
    // Each leg is its centre line widened by half the path width, 1.5, on all sides, ends
    // included. The first runs from (10, 2) to (16, 2) and becomes 8.5..17.5 by 0.5..3.5. Widening
    // the ends makes neighbouring legs share the corner square, so the corners are checked too.
    const std::vector<Rect> path = {{8.5f, 0.5f, 17.5f, 3.5f},  {14.5f, 0.5f, 17.5f, 11.5f}, {14.5f, 8.5f, 23.5f, 11.5f},
                                    {20.5f, 0.5f, 23.5f, 11.5f}, {20.5f, 0.5f, 29.5f, 3.5f}};
    std::vector<Rect> walls;
    std::vector<std::pair<PieceKind, std::pair<float, float>>> zones;
    for (const Piece& p : src.pieces) {
        if (p.kind == PieceKind::Block) walls.push_back({p.x, p.y, p.x + p.width, p.y + p.height});
        if (p.kind == PieceKind::RotatorLeft || p.kind == PieceKind::RotatorRight) zones.push_back({p.kind, {p.x, p.y}});
    }
    // Each wall is tested against each leg, so a wall that closes a corner fails just like one
    // across a straight stretch.
    for (const Rect& w : walls) {
        for (const Rect& leg : path) EXPECT_FALSE(w.Overlaps(leg)) << "a wall on the path at " << w.x0 << "," << w.y0;
        EXPECT_GE(w.x0, 10) << "nothing behind the start, where the square comes in";
    }
    // Walled in: just outside the path, inside the maze, stands a wall; the way out is open.
    auto walled = [&](float x, float y) {
        return std::any_of(walls.begin(), walls.end(), [&](const Rect& w) { return w.Contains(x, y); });
    };
    EXPECT_TRUE(walled(12, 4));     // above the first leg
    EXPECT_TRUE(walled(12, 0));     // below it
    EXPECT_TRUE(walled(19, 7));     // between the two uprights
    EXPECT_TRUE(walled(16, 12));    // over the top leg
    EXPECT_FALSE(walled(30.5f, 2));  // the exit
    EXPECT_LT(walls.size(), 16u) << "merged into few blocks";
    // Left before the first turn; right before the second; the third turns right again (no zone);
    // left before the fourth. Each half way along the leg leading to its turn.
    using Z = std::pair<PieceKind, std::pair<float, float>>;
    // Sorting by x alone is enough because the expected zones stand at three different x values,
    // 13, 16 and 22.
    std::sort(zones.begin(), zones.end(), [](const Z& a, const Z& b) { return a.second.first < b.second.first; });
    ASSERT_EQ(zones.size(), 3u);
    // These are leg midpoints: (10, 2) to (16, 2) gives (13, 2), (16, 2) to (16, 10) gives (16,
    // 6), and the falling leg at x = 22 gives (22, 6). The third leg's midpoint, (19, 10), is
    // absent because the side is already right.
    EXPECT_EQ(zones[0], (Z{PieceKind::RotatorLeft, {13, 2}}));
    EXPECT_EQ(zones[1], (Z{PieceKind::RotatorRight, {16, 6}}));
    EXPECT_EQ(zones[2], (Z{PieceKind::RotatorLeft, {22, 6}}));
}

// One refused piece. The name becomes the suffix of the test's name, so it must be unique in its
// suite and hold only letters, digits or underscores.
struct BadMaze {
    const char* name;
    const char* piece;
    const char* field;
};

class BadMazes : public ::testing::TestWithParam<BadMaze> {};

TEST_P(BadMazes, AreRefusedWithTheirField) {
    try {
        ParseLevelSource(Level(GetParam().piece), "m.json");
        // Reached only when the parser accepts the piece. FAIL records the failure and returns, so
        // the handler below sees nothing but real parser errors.
        FAIL() << "accepted " << GetParam().piece;
    } catch (const LevelSourceError& e) {
        EXPECT_EQ(e.field, GetParam().field) << e.what();
    }
}

// Indices in the expected fields count from 0, so path[1] is the second leg. In RunsIntoItself the
// legs go to (8, 0), (8, 6), (4, 6) and then down 8 at x = 4, relative to the start, which crosses
// the first leg; the error must name that fourth leg, path[3].
INSTANTIATE_TEST_SUITE_P(
    Tools, BadMazes,
    ::testing::Values(
        BadMaze{"NoPath", "{\"type\":\"rotatorMaze\",\"x\":0}", "pieces[0].path"},
        BadMaze{"UnknownLeg", "{\"type\":\"rotatorMaze\",\"x\":0,\"path\":[\"R6\",\"Q4\"]}", "pieces[0].path[1]"},
        BadMaze{"NoTurn", "{\"type\":\"rotatorMaze\",\"x\":0,\"path\":[\"R6\",\"R4\"]}", "pieces[0].path[1]"},
        BadMaze{"TurnBack", "{\"type\":\"rotatorMaze\",\"x\":0,\"path\":[\"R6\",\"L4\"]}", "pieces[0].path[1]"},
        BadMaze{"LegShorterThanThePath", "{\"type\":\"rotatorMaze\",\"x\":0,\"path\":[\"R6\",\"U2\"]}",
                "pieces[0].path[1]"},
        BadMaze{"RunsIntoItself",
                "{\"type\":\"rotatorMaze\",\"x\":0,\"path\":[\"R8\",\"U6\",\"L4\",\"D8\"]}",
                "pieces[0].path[3]"},
        BadMaze{"TooNarrow", "{\"type\":\"rotatorMaze\",\"x\":0,\"width\":1,\"path\":[\"R6\"]}",
                "pieces[0].width"},
        BadMaze{"PathOnABlock", "{\"type\":\"block\",\"x\":0,\"path\":[\"R6\"]}", "pieces[0].path"}),
    [](const auto& info) { return std::string(info.param.name); });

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

// OpeningOutside ends at 6 + 4 = 10 in a corridor 8 long, and OpeningsOverlap has spans 2..6 and
// 5..7. Such faults in how openings fit are reported on the whole list, while an unknown field is
// reported on the entry that holds it.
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

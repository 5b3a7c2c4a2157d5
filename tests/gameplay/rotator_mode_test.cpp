// The rotator mode in small levels with real physics: right-angle turns, the side set by the
// rotator zones, the velocity-driven body, deaths and portals.
#include <string>
#include <vector>

#include "gameplay/rotator_controller.h"
#include "tests/gameplay/run_fixture.h"

namespace cadence {
namespace {

using testing::LevelOptions;
using testing::RunLevel;

// At the glide speed of 10 that these tests expect, one step moves the body 0.2 units. The step
// counts below are chosen from that: 10 steps cover about 2 units.
constexpr float kStep = 0.02f;

class RotatorLevel : public RunLevel {
  protected:
    // With flatGround off, the body meets only the blocks a test adds. Contact kills in this mode,
    // so a stray surface would end a run early.
    void BuildRotator(Vec2 start = {0, 5}) {
        LevelOptions o;
        o.mode = GameMode::Rotator;
        o.start = start;
        o.flatGround = false;
        Build(o);
    }
    // Press and release each get their own frame, so repeated calls register as separate presses.
    // One tap therefore costs two steps, about 0.4 units of travel.
    void Tap() {
        harness.PointerDown();
        harness.Frame(kStep);
        harness.PointerUp();
        harness.Frame(kStep);
    }
    void Steps(int n) { harness.Frames(n, kStep); }
};

struct TurnCase {
    const char* name;
    // Must not be null: the test reads its first character to decide whether to build a zone.
    const char* zone;  ///< the zone passed first, or ""
    int taps;
    Vec2 direction;
};

class RotatorTurns : public RotatorLevel, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotatorTurns, EveryTapTurnsARightAngleToTheZonesSide) {
    const TurnCase& c = GetParam();
    BuildRotator({0, 5});
    if (*c.zone) Block(c.zone, {1.5f, 5}, {0.6f, 2}, true);
    Steps(10);  // through the zone, if any
    for (int i = 0; i < c.taps; ++i) Tap();
    EXPECT_EQ(rotator->direction(), c.direction);
    // Sampled after the last tap, so the measured stretch is straight. Five steps last 0.1 s and
    // should cover 1 unit, which divided by 0.1 gives 10.
    const Vec2 before = pos();
    Steps(5);
    const Vec2 moved = (pos() - before) / (5 * kStep);
    EXPECT_NEAR(moved.x, c.direction.x * 10, 1e-3) << "it glides at speed 10 along its direction";
    EXPECT_NEAR(moved.y, c.direction.y * 10, 1e-3);
    EXPECT_EQ(body->velocity(), c.direction * 10.0f);
    EXPECT_NEAR(angle(), 0, 1e-6) << "the body does not turn";
}

// With the left side, two taps go (1,0), (0,1), (-1,0). With the right side, four go (1,0),
// (0,-1), (-1,0), (0,1) and back to (1,0). The names become test name suffixes, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Gameplay, RotatorTurns,
    ::testing::Values(TurnCase{"NoTapGoesRight", "", 0, {1, 0}}, TurnCase{"BeforeAnyZoneTurnsLeft", "", 1, {0, 1}},
                      TurnCase{"LeftZoneTwoTapsRightUpLeft", "RotatorLeft", 2, {-1, 0}},
                      TurnCase{"RightZoneTurnsDown", "RotatorRight", 1, {0, -1}},
                      TurnCase{"RightZoneFourTapsComeRound", "RotatorRight", 4, {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotatorLevel, TheLastZonePassedChoosesTheSide) {
    BuildRotator({0, 5});
    Block("RotatorRight", {1.5f, 5}, {0.6f, 2}, true);
    Block("RotatorLeft", {3.5f, 5}, {0.6f, 2}, true);
    // Eight steps bring the body to about x = 1.6, past the first zone's centre but well short of
    // the second. The next twelve take it to about x = 4.
    Steps(8);
    EXPECT_EQ(rotator->side(), RotatorType::Right);
    Steps(12);
    EXPECT_EQ(rotator->side(), RotatorType::Left);
    Tap();
    EXPECT_EQ(rotator->direction(), (Vec2{0, 1}));
}

TEST_F(RotatorLevel, AnyContactKillsAndTheBodyStopsAtOnce) {
    BuildRotator({0, 5});
    Block("Ground", {4, 5}, {1, 4});
    ASSERT_TRUE(RunUntil([&] { return character->IsDead(); }, 60, kStep));
    EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
    const Vec2 at = pos();
    Steps(10);
    EXPECT_EQ(pos(), at);
}

TEST_F(RotatorLevel, ADeadZoneIsNothingToTheRotator) {
    BuildRotator({0, 5});
    Block("DeadZone", {3, 5}, {1, 2}, true);
    // Thirty steps cover about 6 units, enough to carry the body right through the zone at x = 3.
    Steps(30);
    EXPECT_FALSE(character->IsDead());
}

struct RotatorPortalCase {
    const char* tag;
    GameMode after;
};

class RotatorPortal : public RotatorLevel, public ::testing::WithParamInterface<RotatorPortalCase> {};

// Heading up into a portal: the next mode takes the velocity as its own mode takes it over.
TEST_P(RotatorPortal, HandsOverItsVelocity) {
    BuildRotator({0, 5});
    Steps(2);
    Tap();
    ASSERT_EQ(rotator->direction(), (Vec2{0, 1}));
    // Placed relative to the current position, because the steps and the tap have already moved
    // the body. Two units ahead is about ten steps, well within the limit of 30.
    Block(GetParam().tag, {pos().x, pos().y + 2}, {4, 0.6f}, true);
    ASSERT_TRUE(RunUntil([&] { return character->gameMode != GameMode::Rotator; }, 30, kStep));
    EXPECT_EQ(character->gameMode, GetParam().after);
    EXPECT_FALSE(rotator->enabled());
    switch (GetParam().after) {
        case GameMode::Run:
            EXPECT_EQ(run->moveVector(), (Vec2{0, 10})) << "the run mode starts at the body's velocity";
            break;
        case GameMode::Fly:
            EXPECT_EQ(fly->moveVector(), (Vec2{1, 1})) << "(1, vertical part of the unit velocity)";
            break;
        // Spider has no velocity check here; its case covers the mode change, the disabled rotator
        // and the stop on death.
        default:
            break;
    }
    const Vec2 at = pos();
    // The next mode drives the body from here; it does not keep gliding on the old velocity.
    character->OnDead();
    // A leftover velocity of 10 would move the body a full unit in these five steps, so the exact
    // comparison would catch it.
    Steps(5);
    EXPECT_EQ(pos(), at);
}

INSTANTIATE_TEST_SUITE_P(Gameplay, RotatorPortal,
                         ::testing::Values(RotatorPortalCase{"ToAirCraft", GameMode::Fly},
                                           RotatorPortalCase{"ToSpider", GameMode::Spider},
                                           RotatorPortalCase{"ToRun", GameMode::Run}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST_F(RotatorLevel, TheDirectionOfTravelOutlastsAVisitToAnotherMode) {
    BuildRotator({0, 5});
    Steps(2);
    Tap();
    character->SetGameMode(GameMode::Fly);
    Steps(3);
    character->SetGameMode(GameMode::Rotator);
    // Checked before any frame runs, so the switch itself must keep the direction. A reset to the
    // starting direction would give (1,0) here and a velocity of (10,0) below.
    EXPECT_EQ(rotator->direction(), (Vec2{0, 1}));
    Steps(2);
    EXPECT_EQ(body->velocity(), (Vec2{0, 10}));
}

}  // namespace
}  // namespace cadence

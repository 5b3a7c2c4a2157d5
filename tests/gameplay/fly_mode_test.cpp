// The fly mode in small levels with real physics: climb and sink rates, the nose, sliding on
// floors and ceilings, the crash angle, deaths, portals and the hand-over from the run mode.
#include <cmath>
#include <string>
#include <vector>

#include "gameplay/aircraft_controller.h"
#include "tests/gameplay/run_fixture.h"

namespace cadence {
namespace {

using testing::LevelOptions;
using testing::RunLevel;

// The expected values below are worked out per frame of this length, with one physics step to a
// frame. At the forward speed of 18 units per second a frame covers 0.36 units.
constexpr float kStep = 0.02f;

// Puts the run fixture's level into fly mode and wraps the pointer and frame calls, so that a test
// reads as hold, release and a number of steps.
class FlyLevel : public RunLevel {
  protected:
    // Blocks are placed by their centre: the ground, centred at y = -0.5 and one unit high, has
    // its top at y = 0. It reaches x = 200, about 11 seconds of flight from the start. Pass ground
    // = false when a test lays a floor of its own.
    void BuildFly(Vec2 start = {0, 5}, MoveDirection direction = MoveDirection::Right, bool ground = true) {
        LevelOptions o;
        o.mode = GameMode::Fly;
        o.start = start;
        o.direction = direction;
        o.flatGround = false;
        Build(o);
        // The parameter hides the fixture's member of the same name, so the member needs this->.
        if (ground) this->ground = Block("Ground", {0, -0.5f}, {400, 1});
    }
    void Hold() { harness.PointerDown(); }
    void Release() { harness.PointerUp(); }
    void Steps(int n) { harness.Frames(n, kStep); }
};

// The press starts the rate at 1, and a step multiplies it by 1 + 5 x 0.02 = 1.1. Seven steps give
// 1.949 and the eighth would give 2.144, which is capped at 2. The other 22 of the 30 steps
// therefore run at the top rate.
TEST_F(FlyLevel, HoldingFromRestGrowsTheClimbRateToTwoThenClimbsAtThirtySixUnitsPerSecondSquared) {
    BuildFly({0, 5});
    harness.Frame(kStep);
    ASSERT_TRUE(fly->IsFalling()) << "the mode starts sinking";
    Hold();
    harness.Frame(kStep);  // the press is taken in this frame's input, after its physics step
    ASSERT_TRUE(fly->IsHolding());
    EXPECT_FLOAT_EQ(fly->rate(), 1) << "a press starts the rate at the sinking state's lower limit";
    float expected = 1;
    std::vector<float> heights;
    for (int step = 0; step < 30; ++step) {
        harness.Frame(kStep);
        expected = std::min(2.0f, expected * (1 + 5 * kStep));
        EXPECT_NEAR(fly->rate(), expected, 1e-5) << "step " << step;
        heights.push_back(pos().y);
    }
    EXPECT_FLOAT_EQ(fly->rate(), 2);
    // At the top rate the direction's y grows by 2 per second: 2 x 18 = 36 units/s² of climb.
    const size_t n = heights.size();
    // The second difference of three neighbouring heights over the step squared is the
    // acceleration. The last three heights are used because the rate no longer changes there. 36
    // units/s² shows up as a difference of 36 x 0.0004 = 0.0144 units.
    const float accel = (heights[n - 1] - 2 * heights[n - 2] + heights[n - 3]) / (kStep * kStep);
    EXPECT_NEAR(accel, 36, 0.05);
    // 32 frames have run: one before the press, the one that takes it and 30 in the loop, so x is
    // 11.52.
    EXPECT_NEAR(pos().x, 18 * kStep * 32, 1e-3) << "the forward speed is moveSpeed";
}

TEST_F(FlyLevel, ReleasingSinksAndTheRateRestartsAtTheClimbingLowerLimit) {
    BuildFly({0, 8});
    Hold();
    // Twenty steps are more than the rate needs to reach its cap, so the fall back to 1 after the
    // release is a real change.
    Steps(20);
    ASSERT_FLOAT_EQ(fly->rate(), 2);
    Release();
    harness.Frame(kStep);
    EXPECT_TRUE(fly->IsFalling());
    EXPECT_FLOAT_EQ(fly->rate(), 1);
    // Read after the frame that took the release, so the comparison covers sinking alone: 40
    // steps, or 0.8 seconds.
    const float vy = fly->moveVector().y;
    Steps(40);
    EXPECT_LT(fly->moveVector().y, vy - 1) << "sinking bends the flight down";
}

// The name becomes the suffix of the test's name, where GoogleTest accepts just letters, digits
// and underscores, and it must be unique within the suite.
struct EntryCase {
    const char* name;
    bool heldAtEntry;
    bool climbs;
};

class FlyEntry : public FlyLevel, public ::testing::WithParamInterface<EntryCase> {};

// The pointer goes down before the first frame, so the mode has to notice a finger that is held,
// not one that is pressed while it runs.
TEST_P(FlyEntry, AFingerAlreadyDownClimbsAtOnce) {
    BuildFly({0, 6});
    if (GetParam().heldAtEntry) Hold();
    Steps(12);
    EXPECT_EQ(fly->IsHolding(), GetParam().climbs);
    // Both sides are truth values: the held case must end above its starting height of 6, and the
    // other case at or below it.
    EXPECT_EQ(pos().y > 6, GetParam().climbs) << "y=" << pos().y;
}

INSTANTIATE_TEST_SUITE_P(Gameplay, FlyEntry,
                         ::testing::Values(EntryCase{"Held", true, true}, EntryCase{"NotHeld", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two angles are compared. GetAngle() gives the direction of flight, which the nose limits do not
// hold back, while angle() gives the turn of the body, which they do.
TEST_F(FlyLevel, TheNoseFollowsTheFlightPathWithinItsLimits) {
    BuildFly({0, 3});
    fly->maxAngle = 25;
    fly->minAngle = -25;
    Hold();
    Steps(60);
    EXPECT_GT(fly->GetAngle(), 40) << "the flight path is steeper than the nose may turn";
    EXPECT_NEAR(angle(), 25, 0.5) << "the nose stops at maxAngle";
}

// Contact is awaited with a cap of 100 frames, so a missed floor fails the assertion instead of
// looping for ever. The checks then follow the slide for 30 steps and end it with a press.
TEST_F(FlyLevel, SinkingOntoAFloorSlidesAlongIt) {
    BuildFly({0, 1.2f});
    bool slid = false;
    for (int i = 0; i < 100 && !slid; ++i) {
        harness.Frame(kStep);
        slid = fly->IsSlidingOnFloor();
    }
    ASSERT_TRUE(slid);
    EXPECT_FALSE(character->IsDead());
    EXPECT_FLOAT_EQ(fly->slideHeight(), 0.2f) << "the contact point's y plus 0.2";
    // Taken once the slide has begun, so the distance below measures sliding alone: 18 x 0.02 x 30
    // = 10.8 units.
    const float x0 = pos().x;
    Steps(30);
    EXPECT_NEAR(pos().y, 0.2f, 1e-3) << "the height eased to the sliding height";
    EXPECT_NEAR(angle(), 0, 1e-3) << "the nose levels";
    EXPECT_NEAR(pos().x - x0, 18 * kStep * 30, 1e-3);
    EXPECT_TRUE(fly->IsSlidingOnFloor());
    Hold();
    Steps(15);
    EXPECT_FALSE(fly->IsSlidingOnFloor()) << "a press lifts off";
    EXPECT_GT(pos().y, 0.5f);
}

// The mirror of the floor slide: the underside is at 5 and the aircraft rides 0.2 below it, at
// 4.8. Here the pointer must stay down, as the release at the end shows.
TEST_F(FlyLevel, ClimbingIntoAFlatCeilingSlidesAlongItWhileHeld) {
    BuildFly({0, 3});
    Block("Ground", {0, 5.5f}, {400, 1});  // underside at y = 5
    Hold();
    bool slid = false;
    // Death also ends the loop, so a crash shows up at the assertion below without using up the
    // remaining frames.
    for (int i = 0; i < 100 && !slid && !character->IsDead(); ++i) {
        harness.Frame(kStep);
        slid = fly->IsSlidingOnCeiling();
    }
    ASSERT_TRUE(slid);
    Steps(30);
    EXPECT_NEAR(pos().y, 4.8f, 1e-3);
    EXPECT_FALSE(character->IsDead());
    Release();
    Steps(10);
    EXPECT_FALSE(fly->IsSlidingOnCeiling()) << "a release lets go of the ceiling";
    EXPECT_LT(pos().y, 4.8f);
}

TEST_F(FlyLevel, TouchingAFloorWhileHoldingNeitherSlidesNorKills) {
    BuildFly({0, 0.6f});
    fly->minAngle = -10;  // a shallow nose, well inside the crash limit
    Steps(3);             // sinks into the floor
    ASSERT_FALSE(fly->IsSlidingOnFloor() && fly->IsHolding());
    Hold();
    harness.Frame(kStep);
    Steps(20);
    EXPECT_FALSE(character->IsDead());
    EXPECT_FALSE(fly->IsSlidingOnFloor());
    EXPECT_GT(pos().y, 0.8f) << "holding climbs away from the floor";
}

// A case changes nothing but the upper nose limit. 30 and 60 degrees lie below the crash angle of
// about 66.4 and 85 lies above it, so the pair 60 and 85 brackets the limit.
struct CrashCase {
    const char* name;
    float maxAngle;  ///< degrees the nose may reach
    bool dies;
};

class FlyCeilingCrash : public FlyLevel, public ::testing::WithParamInterface<CrashCase> {};

// The nose may meet a level ceiling at most arccos 0.4 (about 66.4 degrees) off its surface.
TEST_P(FlyCeilingCrash, ASteepClimbIntoTheCeilingKills) {
    BuildFly({0, 0.5f});
    fly->maxAngle = GetParam().maxAngle;
    // The height gives the climb room to grow steep. At 36 units/s² over 39.5 units the upward
    // speed nears the root of 2 x 36 x 39.5, about 53, against 18 forward: a path of roughly 71
    // degrees, past the crash angle.
    Block("Ground", {0, 40.5f}, {800, 1});  // underside at y = 40
    Hold();
    // Ends at the first outcome, death or slide. If neither comes within 300 frames, one of the
    // two checks below fails in either kind of case, so a ceiling that was never reached cannot
    // pass.
    for (int i = 0; i < 300 && !character->IsDead() && !fly->IsSlidingOnCeiling(); ++i) harness.Frame(kStep);
    EXPECT_EQ(character->IsDead(), GetParam().dies) << "nose at " << angle();
    EXPECT_EQ(fly->IsSlidingOnCeiling(), !GetParam().dies);
}

INSTANTIATE_TEST_SUITE_P(Gameplay, FlyCeilingCrash,
                         ::testing::Values(CrashCase{"Nose30Slides", 30, false}, CrashCase{"Nose60Slides", 60, false},
                                           CrashCase{"Nose85Crashes", 85, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TiltCase {
    const char* name;
    MoveDirection direction;
    bool dies;
};

// The same floor is met from both sides. Its normal leans towards positive x, along a flight to
// the right and against one to the left, so the direction alone decides the outcome.
class FlyTiltedFloor : public FlyLevel, public ::testing::WithParamInterface<TiltCase> {};

// A floor tilted by 0.573 degrees has the normal (0.01, 0.99995): neither floor nor ceiling, and
// a face against the run only when flying left.
TEST_P(FlyTiltedFloor, ANormalOffTheVerticalKillsOnlyAgainstTheRun) {
    BuildFly({0, 1.0f}, GetParam().direction, false);
    SceneObject* floor = Block("Ground", {0, -0.5f}, {400, 1});
    floor->transform().SetEulerAngles({0, 0, -0.573f});
    // Limits of 5 degrees keep the nose almost level, so that a steep nose is not what decides
    // between life and death here.
    fly->minAngle = -5;
    fly->maxAngle = 5;
    // Flying left the vertical control is mirrored: holding sinks there.
    if (GetParam().direction == MoveDirection::Left) Hold();
    int touchedAt = -1;
    // Two more frames run after the touching one, to let the contact take effect. With a touch at
    // i = 5 the frames 6 and 7 follow, and the loop stops at 8.
    for (int i = 0; i < 60 && !character->IsDead() && (touchedAt < 0 || i < touchedAt + 3); ++i) {
        harness.Frame(kStep);
        // The tilt makes the floor fall by 0.01 units for each unit of x, so its top is at y =
        // -0.01x. Flying left, where x is negative, the floor rises.
        const float floorTop = -0.01f * pos().x;
        // The touch is judged from the geometry, because the surviving case neither dies nor
        // reports a slide that could be waited for.
        if (touchedAt < 0 && pos().y - floorTop < 0.32f) touchedAt = i;
    }
    // Without this the surviving case would pass just by never reaching the floor.
    ASSERT_GE(touchedAt, 0) << "the aircraft reached the floor";
    EXPECT_EQ(character->IsDead(), GetParam().dies);
    EXPECT_FALSE(fly->IsSlidingOnFloor()) << "not a level floor";
}

INSTANTIATE_TEST_SUITE_P(Gameplay, FlyTiltedFloor,
                         ::testing::Values(TiltCase{"FlyingRightLives", MoveDirection::Right, false},
                                           TiltCase{"FlyingLeftDies", MoveDirection::Left, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlyLevel, AtThreeHundredFiftyDegreesResetAllClampsTheNoseToMinusTen) {
    BuildFly({0, 6});
    fly->minAngle = -30;
    fly->maxAngle = 30;
    // 350 degrees is the same heading as -10, which lies inside the limits of -30 and 30. Clamping
    // the raw 350 would give 30 instead, so the angle has to be wrapped before it is clamped.
    body->SetRotation(350);
    fly->ResetAll();
    EXPECT_NEAR(fly->rotation(), -10, 1e-4);
    EXPECT_EQ(fly->moveVector(), (Vec2{1, 0}));
}

// A case describes one block in the flight path; the trigger flag makes it an area to pass through
// instead of a solid body.
struct ContactCase {
    const char* name;
    const char* tag;
    Vec2 center;
    Vec2 size;
    bool trigger;
    bool dies;
};

class FlyContact : public FlyLevel, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(FlyContact, WhatKills) {
    BuildFly({0, 3});
    const ContactCase& c = GetParam();
    Block(c.tag, c.center, c.size, c.trigger);
    // 40 steps cover 14.4 units, well past the blocks at x = 6, so the harmless case has really
    // flown through its trigger.
    Steps(40);
    EXPECT_EQ(character->IsDead(), c.dies);
}

// The smaller blocks are centred at 2.5, a little under the starting height, because the aircraft
// sinks on its way to them.
INSTANTIATE_TEST_SUITE_P(
    Gameplay, FlyContact,
    ::testing::Values(ContactCase{"GroundWallAhead", "Ground", {6, 3}, {1, 6}, false, true},
                      ContactCase{"SolidHazard", "Untagged", {6, 2.5f}, {1, 1}, false, true},
                      ContactCase{"DeadZoneTrigger", "DeadZone", {6, 2.5f}, {1, 2}, true, true},
                      ContactCase{"OtherTriggerIsHarmless", "Jumper", {6, 2.5f}, {1, 2}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The tag serves twice, as the portal block's tag and as the suffix of the test's name.
struct PortalCase {
    const char* tag;
    GameMode after;
};

class FlyPortal : public FlyLevel, public ::testing::WithParamInterface<PortalCase> {};

TEST_P(FlyPortal, PortalsInFlight) {
    BuildFly({0, 3});
    Block(GetParam().tag, {4, 3}, {1, 3}, true);
    // Covers 7.2 units, beyond the portal, which spans x = 3.5 to 4.5.
    Steps(20);
    EXPECT_EQ(character->gameMode, GetParam().after);
    // The flight controller and the aircraft's box are on just in fly mode and the square is on in
    // the others, so a portal that keeps the mode must leave the three as they were.
    EXPECT_EQ(fly->enabled(), GetParam().after == GameMode::Fly);
    EXPECT_EQ(air->enabled(), GetParam().after == GameMode::Fly);
    EXPECT_EQ(square->enabled(), GetParam().after != GameMode::Fly);
    EXPECT_FALSE(character->IsDead());
}

INSTANTIATE_TEST_SUITE_P(Gameplay, FlyPortal,
                         ::testing::Values(PortalCase{"ToRun", GameMode::Run}, PortalCase{"ToSpider", GameMode::Spider},
                                           PortalCase{"ToRotator", GameMode::Fly},
                                           PortalCase{"ToAirCraft", GameMode::Fly}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST_F(FlyLevel, TheExhaustBurnsWhileClimbing) {
    BuildFly({0, 5});
    auto* exhaust = airTrail->AddComponent<ParticleEmitter>();
    character->airTrailParticles = exhaust;
    // The emitter is attached after the level was built, so both set-up calls are made again with
    // it in place.
    fly->Init();
    character->InitGameMode();
    harness.Frame(kStep);
    EXPECT_FALSE(exhaust->emitting);
    EXPECT_TRUE(airTrail->activeSelf());
    Hold();
    harness.Frame(kStep);
    EXPECT_TRUE(exhaust->emitting);
    Release();
    harness.Frame(kStep);
    EXPECT_FALSE(exhaust->emitting);
    // Placed ahead of wherever the aircraft is now, and four units high, so the small drift in
    // height does not carry it past. The ten steps cover 3.6 units.
    Block("ToRun", {pos().x + 1.5f, pos().y}, {1, 4}, true);
    Steps(10);
    EXPECT_EQ(character->gameMode, GameMode::Run);
    EXPECT_FALSE(airTrail->activeSelf()) << "leaving the mode hides the exhaust";
}

TEST_F(FlyLevel, TheAircraftBoxTakesTheSkinsProportions) {
    // Compares the ratio of the sides and not their lengths: the height must be 5/8 of the width.
    BuildFly({0, 5});
    // The fixture's aircraft picture is 8 x 5 pixels.
    EXPECT_NEAR(air->size.y, air->size.x * 5.0f / 8.0f, 1e-6);
    EXPECT_EQ(sprite->sprite, Character::aircraftSprite);
}

// Releases and presses are treated differently while paused. A lost release would leave the
// aircraft climbing after the resume with no finger down, whereas a press made on the pause screen
// must not steer it.
TEST_F(FlyLevel, APausedLevelTakesNoPressButAReleaseEndsTheClimb) {
    BuildFly({0, 5});
    Hold();
    Steps(5);
    ASSERT_TRUE(fly->IsHolding());
    Engine::Current().time().timeScale = 0;
    character->OnPausePressed(true);
    Release();
    harness.Frame(kStep);
    EXPECT_FALSE(fly->IsHolding()) << "the release during the pause reached the aircraft";
    Hold();
    harness.Frame(kStep);
    EXPECT_FALSE(fly->IsHolding()) << "a press during the pause is not a climb";
    // The finger is lifted before the resume, because a finger still down could count as holding
    // once the level runs again.
    Release();
    harness.Frame(kStep);
    Engine::Current().time().timeScale = 1;
    character->OnPausePressed(false);
    Steps(5);
    EXPECT_FALSE(fly->IsHolding());
    EXPECT_EQ(character->gameMode, GameMode::Fly);
}

// A portal taken mid-jump: the aircraft leaves in the direction the square was going.
TEST_F(RunLevel, APortalTakenMidJumpHandsTheVelocityToTheAircraft) {
    Build();
    harness.Frames(10, kStep);
    ASSERT_TRUE(run->IsGrounded());
    harness.PointerDown();
    harness.Frame(kStep);
    harness.PointerUp();
    harness.Frames(5, kStep);  // rising
    const float x = pos().x;
    // Spans y = 0 to 6, so the square meets it at whatever height its jump has reached.
    Block("ToAirCraft", {x + 1.2f, 3}, {0.4f, 6}, true);
    Vec2 before = run->moveVector();
    for (int i = 0; i < 10 && character->gameMode == GameMode::Run; ++i) {
        // Overwritten before each frame, so after the loop it holds the velocity just ahead of the
        // frame that switched the mode.
        before = body->velocity();
        harness.Frame(kStep);
    }
    ASSERT_EQ(character->gameMode, GameMode::Fly);
    ASSERT_GT(before.y, 1) << "the square was rising";
    EXPECT_NEAR(fly->moveVector().x, 1, 1e-6);
    // The flight vector keeps x at 1 and takes y from the normalised velocity. A velocity of (18,
    // 9) has length 20.1, which gives y = 0.447. The tolerance allows for the change of speed
    // within the switching frame.
    EXPECT_NEAR(fly->moveVector().y, before.y / before.Length(), 0.03)
        << "velocity before the portal " << before.x << "," << before.y;
}

}  // namespace
}  // namespace cadence

// The run mode's edge cases: tap buffer, held touch, pads and orbs, contact normals, gravity.
#include <cmath>

#include "tests/gameplay/run_fixture.h"

namespace cadence {
namespace {

using testing::LevelOptions;
using testing::RunLevel;

constexpr float k60 = 1.0f / 60.0f;

// ---- tap buffer ------------------------------------------------------------------------------------

class TapBuffer : public RunLevel {
  protected:
    // Frames (at 60 fps) from the start until the character is inside the gravity orb.
    int BuildAndFindEntry() {
        Build();
        Zone("GravitySwitcher", {20, 4}, {1, 8});
        int frames = 0;
        while (run->currentJumpType() != JumpType::GravitySwitcher && frames < 400) {
            harness.Frame(k60);
            ++frames;
        }
        return frames;
    }
};

TEST_F(TapBuffer, TapShortlyBeforeAnOrbStillFlipsGravity) {
    const int entry = BuildAndFindEntry();
    ASSERT_LT(entry, 400);
    EXPECT_EQ(run->gravityDirection, GravityDirection::Down);

    struct Case {
        int framesBefore;  // at 60 fps: 3 frames = 0.05 s, 6 frames = 0.1 s
        bool flips;
    };
    for (Case c : {Case{3, true}, Case{6, false}}) {
        SCOPED_TRACE(c.framesBefore);
        ResetProcess();
        Build();
        Zone("GravitySwitcher", {20, 4}, {1, 8});
        for (int frame = 1; frame <= entry; ++frame) {
            if (frame == entry - c.framesBefore) harness.PointerDown();
            if (frame == entry - c.framesBefore + 1) harness.PointerUp();
            harness.Frame(k60);
            if (frame < entry) {
                EXPECT_EQ(run->gravityDirection, GravityDirection::Down) << frame;
                EXPECT_NE(run->currentJumpType(), JumpType::GravitySwitcher) << frame;
            }
        }
        // The frame of the entry: the orb is in force and the buffered tap, if alive, uses it.
        EXPECT_EQ(run->gravityDirection, c.flips ? GravityDirection::Up : GravityDirection::Down);
        harness.Frames(5, k60);
        EXPECT_EQ(run->gravityDirection, c.flips ? GravityDirection::Up : GravityDirection::Down);
    }
}

// ---- held touch --------------------------------------------------------------------------------

TEST_F(RunLevel, HeldTouchJumpsAgainRightAfterEveryLanding) {
    Build();
    harness.Frames(10, 0.02f);
    harness.PointerDown();
    int takeOffs = 0;
    int groundedFrameEnds = 0;
    for (int i = 0; i < 150; ++i) {  // 3 s
        harness.Frame(0.02f);
        // A take-off leaves the full take-off speed for the next step.
        if (run->moveVector().y == run->takeOffSpeed()) ++takeOffs;
        if (run->IsGrounded()) ++groundedFrameEnds;
    }
    EXPECT_EQ(takeOffs, 4);           // 0.8 s a jump
    EXPECT_EQ(groundedFrameEnds, 0);  // the frame of each landing takes off again
    harness.PointerUp();
}

TEST_F(RunLevel, TapReleasedInTheAirDoesNotJumpAtTheLanding) {
    Build();
    harness.Frames(10, 0.02f);
    harness.Tap();  // down and up: a jump
    ASSERT_TRUE(run->IsJumping());
    harness.Frames(15, 0.02f);
    harness.Tap();  // in the air: buffered, then gone
    ASSERT_TRUE(RunUntil([&] { return run->IsGrounded(); }, 100));
    for (int i = 0; i < 30; ++i) {
        harness.Frame(0.02f);
        EXPECT_TRUE(run->IsGrounded()) << i;
    }
    EXPECT_FALSE(run->IsTapBuffered());
}

TEST_F(RunLevel, HoldingInsideAnOrbZoneDoesNotJump) {
    Build();
    SceneObject* orb = Zone("JumpBoost", {10, 1}, {10, 2});  // x 5..15 on the ground
    orb->GetComponent<JumpBoost>()->Jump();                  // already used this attempt
    ASSERT_TRUE(RunUntil([&] { return pos().x >= 7; }, 100));
    ASSERT_EQ(run->currentJumpType(), JumpType::Boost);
    harness.PointerDown();
    while (pos().x < 15.4f) {
        harness.Frame(0.02f);
        ASSERT_TRUE(run->IsGrounded()) << pos().x;
        ASSERT_FALSE(run->IsJumping()) << pos().x;
    }
    // Out of the zone the state is plain running again, and the held touch jumps.
    ASSERT_TRUE(RunUntil([&] { return run->IsJumping(); }, 10));
    EXPECT_LT(pos().x, 16.2f);
    EXPECT_TRUE(Log::Contains("START RESET from trigger exit"));
    harness.PointerUp();
}

// ---- jump pads and orbs ------------------------------------------------------------------------

TEST_F(RunLevel, JumpPadEnteredBeforeItsFiringPointWaitsForIt) {
    Build();
    SceneObject* pad = Zone("Jumper", {10, 0.25f}, {2, 0.5f});  // x 9..11
    JumpBoost* jump = pad->GetComponent<JumpBoost>();
    ASSERT_TRUE(RunUntil([&] { return Log::Contains("Enter JumperZone"); }, 100));
    EXPECT_LT(pos().x, 9.35f);
    EXPECT_FALSE(run->IsJumping());
    EXPECT_FALSE(jump->IsJumped());
    ASSERT_TRUE(RunUntil([&] { return run->IsJumping(); }, 20));
    // Fired in the frame whose step started at x >= 10 - 0.65.
    EXPECT_GE(pos().x, 9.35f + 0.2f - 1e-4f);
    EXPECT_LT(pos().x, 9.35f + 0.4f);
    EXPECT_TRUE(jump->IsJumped());
    EXPECT_EQ(run->currentJumpType(), JumpType::JumpBoostFly);
    EXPECT_NEAR(run->takeOffSpeed(), 2 * 2 / 0.22f, 1e-3);
    EXPECT_TRUE(jumpTrail->emitting);
    EXPECT_TRUE(pad->GetComponent<AnimationController>() != nullptr);

    ASSERT_TRUE(RunUntil([&] { return Log::Contains("Exit JumperZone"); }, 50));
    ASSERT_TRUE(RunUntil([&] { return run->IsGrounded(); }, 100));
    EXPECT_TRUE(Log::Contains("START RESET from collision"));
    EXPECT_EQ(run->currentJumpType(), JumpType::Jump);
    EXPECT_FLOAT_EQ(run->takeOffSpeed(), 20);  // back to the normal jump
    EXPECT_FALSE(jumpTrail->emitting);
}

TEST_F(RunLevel, JumpPadEnteredBeyondItsFiringPointFiresAtOnce) {
    Build();
    SceneObject* pad = Zone("Jumper", {0.3f, 0.25f}, {1, 0.5f});  // around the start: x0 = -0.35
    harness.Frame(0.02f);
    EXPECT_TRUE(pad->GetComponent<JumpBoost>()->IsJumped());
    EXPECT_TRUE(run->IsJumping());
    EXPECT_TRUE(run->IsTriggered());
}

TEST_F(RunLevel, UsedJumpOrbNeverFiresAgain) {
    Build();
    SceneObject* orb = Zone("JumpBoost", {10, 1}, {1, 2});
    JumpBoost* jump = orb->GetComponent<JumpBoost>();
    ASSERT_TRUE(RunUntil([&] { return run->currentJumpType() == JumpType::Boost; }, 100));
    harness.Tap();
    EXPECT_TRUE(jump->IsJumped());
    EXPECT_TRUE(run->IsJumping());
    ASSERT_TRUE(RunUntil([&] { return run->IsGrounded() && pos().x > 12; }, 100));
    harness.Frames(10, 0.02f);

    playerObject->transform().SetPosition({6, 0.5f, 0});  // run through it once more
    ASSERT_TRUE(RunUntil([&] { return run->currentJumpType() == JumpType::Boost; }, 100));
    harness.Tap();
    EXPECT_FALSE(run->IsJumping());
    EXPECT_TRUE(run->IsGrounded());
}

// ---- contact normals ---------------------------------------------------------------------------

TEST_F(RunLevel, FirstContactNormalDecidesLandingOrDeath) {
    struct Case {
        const char* what;
        MoveDirection direction;
        GravityDirection gravity;
        Vec2 normal;
        bool dies;
        float posY;  // contact at y = 0
    };
    const Case cases[] = {
        {"gentle slope against the run",
         MoveDirection::Right,
         GravityDirection::Down,
         {-0.6f, 0.8f},
         false,
         0.7f},
        {"steep slope against the run",
         MoveDirection::Right,
         GravityDirection::Down,
         {-0.6f, -0.8f},
         true,
         0},
        {"wall ahead", MoveDirection::Right, GravityDirection::Down, {-0.8f, 0.6f}, true, 0},
        {"slope with the run is not tested",
         MoveDirection::Right,
         GravityDirection::Down,
         {0.6f, -0.8f},
         false,
         0.5f},
        {"flat floor", MoveDirection::Right, GravityDirection::Down, {0, 1}, false, 0.5f},
        {"ceiling", MoveDirection::Right, GravityDirection::Down, {0, -0.9f}, true, 0},
        {"running left: gentle slope",
         MoveDirection::Left,
         GravityDirection::Down,
         {0.6f, 0.8f},
         false,
         0.7f},
        {"running left: wall ahead", MoveDirection::Left, GravityDirection::Down, {0.8f, 0.6f}, true, 0},
        {"running left: the wall behind",
         MoveDirection::Left,
         GravityDirection::Down,
         {-0.8f, 0.6f},
         false,
         0.5f},
        {"upward gravity: floor above", MoveDirection::Right, GravityDirection::Up, {0, -1}, false, -0.5f},
        {"upward gravity: gentle slope",
         MoveDirection::Right,
         GravityDirection::Up,
         {-0.6f, -0.8f},
         false,
         -0.7f},
        {"upward gravity: ceiling below", MoveDirection::Right, GravityDirection::Up, {0, 0.9f}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProcess();
        LevelOptions options;
        options.flatGround = false;
        options.direction = c.direction;
        options.gravity = c.gravity;
        Build(options);
        SceneObject* surface = Block("Ground", {0, -5}, {1, 1});
        harness.Frame(0.02f);
        Collision collision;
        collision.collider = surface->GetComponent<BoxCollider>();
        collision.otherCollider = square;
        collision.gameObject = surface;
        collision.contacts.push_back({{0.2f, 0}, c.normal, 0});
        run->OnCollisionEnter(collision);
        EXPECT_EQ(run->IsDead(), c.dies);
        EXPECT_EQ(run->IsGrounded(), !c.dies);
        if (!c.dies) {
            EXPECT_NEAR(run->settleHeight(), c.posY, 1e-5);
        }
    }
}

TEST_F(RunLevel, GroundContactsAreIgnoredRightAfterATakeOff) {
    LevelOptions options;
    options.flatGround = false;
    Build(options);
    SceneObject* surface = Block("Ground", {0, -5}, {1, 1});
    harness.Frame(0.02f);
    run->TapManage(true);  // in the air: no jump, but the frame's contacts count again
    run->TapManage(false);
    Collision wall;
    wall.collider = surface->GetComponent<BoxCollider>();
    wall.gameObject = surface;
    wall.contacts.push_back({{0.5f, 0}, {-1, 0}, 0});
    run->SetEnabled(false);  // a disabled controller ignores contacts
    run->OnCollisionEnter(wall);
    EXPECT_FALSE(run->IsDead());
    run->SetEnabled(true);
    run->OnCollisionEnter(wall);
    EXPECT_TRUE(run->IsDead());
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"OnDead", "DeathEvent"}));
}

// ---- gravity ----------------------------------------------------------------------------------------

TEST_F(RunLevel, GravityPadLeavesTheSwitchAtAClampedSpeed) {
    Build();
    Zone("GravityJumperUP", {10, 0.5f}, {1, 1});
    harness.Frames(5, 0.02f);
    ASSERT_TRUE(RunUntil([&] { return run->currentJumpType() == JumpType::GravityJump; }, 100));
    EXPECT_FLOAT_EQ(run->moveVector().y, 10);  // take-off speed 20, clamped by the switch
    EXPECT_EQ(run->gravityDirection, GravityDirection::Up);
    EXPECT_FLOAT_EQ(run->currentGravity(), 50);
    EXPECT_FLOAT_EQ(run->maxJumpHeight, -4);
    EXPECT_FLOAT_EQ(run->rotation_speed_inJump, -300);
    EXPECT_TRUE(jumpTrail->emitting);
    // A second gravity pad of the same kind does nothing more.
    const float vy = run->moveVector().y;
    Zone("GravityJumperUP", {pos().x + 1.5f, pos().y}, {1, 3});
    ASSERT_TRUE(RunUntil([&] { return pos().x > 13; }, 20));
    EXPECT_EQ(run->gravityDirection, GravityDirection::Up);
    EXPECT_GT(run->moveVector().y, vy);  // only the upward gravity acts
}

TEST_F(RunLevel, UnderUpwardGravityATapJumpsDownwardAndTheSpinReverses) {
    Build();
    Block("Ground", {90, 6.5f}, {200, 1});  // a ceiling whose face is y = 6
    harness.Frames(5, 0.02f);
    harness.Tap();
    harness.Frames(10, 0.02f);
    run->SetGravityDirection(GravityDirection::Up);  // as a gravity orb does
    EXPECT_FLOAT_EQ(run->maxJumpHeight, -4);
    EXPECT_FLOAT_EQ(run->takeOffSpeed(), -20);
    ASSERT_TRUE(RunUntil([&] { return run->IsGrounded(); }, 100));
    harness.Frames(25, 0.02f);
    EXPECT_NEAR(pos().y, 5.5f, 1e-3);  // settled under the ceiling
    const float before = angle();
    harness.Tap();
    ASSERT_TRUE(run->IsJumping());
    float lowest = pos().y;
    for (int i = 0; i < 25; ++i) {
        harness.Frame(0.02f);
        lowest = std::min(lowest, pos().y);
    }
    EXPECT_NEAR(lowest, 5.5f - 3.8f, 1e-3);
    EXPECT_GT(angle(), before + 20);  // turning the other way
}

// ---- direction orb ----------------------------------------------------------------------------

TEST_F(RunLevel, DirectionOrbReversesTheRunWithoutRegardToGravity) {
    for (GravityDirection gravity : {GravityDirection::Down, GravityDirection::Up}) {
        SCOPED_TRACE(gravity == GravityDirection::Down ? "down" : "up");
        ResetProcess();
        LevelOptions options;
        options.gravity = gravity;
        options.flatGround = false;
        Build(options);
        if (gravity == GravityDirection::Up) run->SetGravityDirection(GravityDirection::Up);
        const float spinBefore = run->rotation_speed_inJump;
        Zone("MoveSwitcher", {0, 0.5f}, {8, 8});
        harness.Frame(0.02f);
        ASSERT_EQ(run->currentJumpType(), JumpType::MoveSwitcher);
        Log::Clear();
        harness.Tap();
        EXPECT_EQ(character->moveDirection, MoveDirection::Left);
        EXPECT_TRUE(sprite->flipX);
        EXPECT_FLOAT_EQ(run->speed, -10);
        EXPECT_FLOAT_EQ(run->rotation_speed_inJump, -300);  // the direction's sign only
        EXPECT_FLOAT_EQ(std::fabs(spinBefore), 300);
        EXPECT_TRUE(run->IsJumping());
        EXPECT_FLOAT_EQ(run->moveVector().y, run->takeOffSpeed());
        EXPECT_EQ(run->currentJumpType(), JumpType::Jump);
        EXPECT_TRUE(Log::Contains("RESET"));
        const float x = pos().x;
        harness.Frames(5, 0.02f);
        EXPECT_NEAR(pos().x, x - 1, 1e-3);
    }
}

}  // namespace
}  // namespace cadence

namespace cadence::testing {
namespace {

// The square never sinks into solid ground at a jump pad: waiting in the zone for the pad's firing
// point, and crossing a pad already used (on the ground, or landing in its zone from a jump).
struct PadSinkCase {
    const char* name;
    bool used;       // the pad fired before the square gets there
    bool jumpIn;     // the square comes down into the zone from a jump
};

class PadSink : public RunLevel, public ::testing::WithParamInterface<PadSinkCase> {};

TEST_P(PadSink, TheSquareStaysOnTheGround) {
    const PadSinkCase& c = GetParam();
    Build();
    SceneObject* pad = Zone("Jumper", {12, 0.25f}, {4, 0.5f});  // x 10..14, fires at 11.35
    JumpBoost* jump = pad->GetComponent<JumpBoost>();
    if (c.used) jump->Jump();
    if (c.jumpIn) {
        ASSERT_TRUE(RunUntil([&] { return pos().x > 7.2f; }, 100));
        harness.Tap();
    }
    float lowest = 10;
    bool fired = false;
    while (pos().x < 16) {
        harness.Frame(0.02f);
        fired = fired || (!c.used && jump->IsJumped());
        if (!fired && pos().x > 8) lowest = std::min(lowest, pos().y);  // from just before the zone
    }
    EXPECT_GE(lowest, 0.5f - 0.01f) << "the square's bottom stays at the ground's top (y 0)";
    if (!c.used) {
        EXPECT_TRUE(fired) << "an unused pad still fires";
    }
}

INSTANTIATE_TEST_SUITE_P(Run, PadSink,
                         ::testing::Values(PadSinkCase{"WaitingForAFreshPad", false, false},
                                           PadSinkCase{"CrossingAUsedPad", true, false},
                                           PadSinkCase{"LandingInAUsedPadsZone", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence::testing

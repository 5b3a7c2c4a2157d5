/*
 * Checks the run mode from steady running through jumps, a spike and a raised block to the
 * rounding of landing angles. The level tests build a fresh level, step it at 0.02 s, press the
 * pointer at a chosen position and compare the motion with values worked out from speed, gravity
 * and step length. Most of them first run a few frames so that the square has landed before
 * anything is measured.
 */
#include <algorithm>
#include <cmath>

#include "tests/gameplay/run_fixture.h"

namespace cadence {
namespace {

using testing::LevelOptions;
using testing::RunLevel;

float Mod360(float a) {
    return math::Repeat360(a);
}
// Distance of an angle from the nearest right angle, degrees.
float OffRightAngle(float a) {
    // fmod keeps the sign of its dividend, hence Mod360 first. The result is at most 45: for 350
    // the remainder is 80, and the nearer right angle is 10 away.
    float r = std::fmod(Mod360(a), 90.0f);
    return std::min(r, 90.0f - r);
}

TEST_F(RunLevel, RunsOnFlatGroundAtConstantSpeed) {
    Build();
    harness.Frames(10, 0.02f);  // lands and settles
    ASSERT_TRUE(run->IsGrounded());
    const Vec2 before = pos();
    harness.Frames(100, 0.02f);
    const Vec2 after = pos();
    EXPECT_NEAR(after.x - before.x, 10 * 100 * 0.02f, 1e-3);
    EXPECT_NEAR(after.y, 0.5f, 1e-4);
    EXPECT_NEAR(OffRightAngle(angle()), 0, 1e-3);
    EXPECT_TRUE(run->IsGrounded());
    EXPECT_FALSE(run->IsDead());
}

TEST_F(RunLevel, NormalJumpRisesToTheDiscreteApexInPointFourSeconds) {
    Build();
    // Both follow from a 4-unit rise in 0.4 s: speed 2 * 4 / 0.4 = 20 and gravity -2 * 4 / 0.4² =
    // -50.
    EXPECT_FLOAT_EQ(run->currentGravity(), -50);
    EXPECT_FLOAT_EQ(run->takeOffSpeed(), 20);
    harness.Frames(10, 0.02f);
    ASSERT_TRUE(run->IsGrounded());
    const float ground = pos().y;
    harness.PointerDown();
    harness.Frame(0.02f);  // the tap's frame: take-off speed set
    harness.PointerUp();
    EXPECT_TRUE(run->IsJumping());
    float apex = ground;
    int apexStep = 0;
    // Grounding is ignored for the first five steps, so the loop cannot end at the take-off; 60
    // steps cap it at 1.2 s.
    for (int step = 1; step <= 60 && !(step > 5 && run->IsGrounded()); ++step) {
        harness.Frame(0.02f);
        // Each step takes 50 * 0.02 = 1 off the speed, so the rises are 0.02 * (19 + 18 + ... + 1)
        // = 3.8. The small margin keeps rounding in step 20, where the speed is 0, from moving
        // apexStep.
        if (pos().y > apex + 1e-5f) {
            apex = pos().y;
            apexStep = step;
        }
    }
    // 0.02 s steps of a 4-unit, 0.4 s jump reach 3.8 units, on step 19 (step 20 adds nothing).
    EXPECT_NEAR(apex - ground, 3.8f, 1e-3);
    EXPECT_EQ(apexStep, 19);
    EXPECT_TRUE(run->IsGrounded());
}

TEST_F(RunLevel, TapJumpsOverASpikeWithoutTapDies) {
    for (bool tap : {false, true}) {
        SCOPED_TRACE(tap ? "with a tap" : "without a tap");
        ResetProcess();
        // Both passes share one fixture object, so the calls of the first would otherwise still be
        // listed in the second.
        journal = {};
        Build();
        SceneObject* spike = Block("DeadZone", {8, 0.35f}, {0.35f, 0.7f}, true);
        spike->AddComponent<Spike>();
        bool tapped = false;
        for (int i = 0; i < 150 && !run->IsDead(); ++i) {
            // A jump lasts 0.8 s and covers 8 units, so leaving the ground near x = 4 puts the
            // apex about over the spike at x = 8.
            if (tap && !tapped && pos().x >= 4) {
                harness.PointerDown();
                tapped = true;
            } else if (tapped) {
                harness.PointerUp();
            }
            harness.Frame(0.02f);
        }
        EXPECT_EQ(run->IsDead(), !tap);
        if (tap) {
            EXPECT_GT(pos().x, 14);
            EXPECT_TRUE(run->IsGrounded());
        } else {
            EXPECT_LT(pos().x, 8);
            EXPECT_EQ(journal.calls, (std::vector<std::string>{"OnDead", "DeathEvent"}));
        }
    }
}

TEST_F(RunLevel, LandingOnARaisedBlockSettlesOnItsTopAndSnapsTheRotation) {
    Build();
    Block("Ground", {15, 1}, {12, 2});  // x 9..21, top at y = 2
    harness.Frames(5, 0.02f);
    ASSERT_TRUE(RunUntil([&] { return pos().x >= 5; }, 100));
    harness.PointerDown();
    harness.Frame(0.02f);
    harness.PointerUp();
    ASSERT_TRUE(RunUntil([&] { return run->IsGrounded(); }, 100));
    EXPECT_GT(pos().x, 9);
    // The block's top at 2 plus half the square's height.
    EXPECT_FLOAT_EQ(run->settleHeight(), 2.5f);
    const float landingAngle = angle();
    // About 0.68 s in the air at 300 degrees/s is some 205 degrees, roughly 25 past a right angle.
    EXPECT_GT(OffRightAngle(landingAngle), 5);  // spun to no right angle in the air
    harness.Frames(25, 0.02f);
    EXPECT_NEAR(pos().y, 2.5f, 1e-3);
    EXPECT_NEAR(OffRightAngle(angle()), 0, 0.05);
    EXPECT_NEAR(Mod360(angle()), run->settleRotation(), 0.05);

    // Running off its far edge is a fall, spinning, back down to the ground.
    ASSERT_TRUE(RunUntil([&] { return run->IsFalling(); }, 100));
    EXPECT_GT(pos().x, 21);
    harness.Frames(3, 0.02f);
    // Three frames of spin add up to about 18 degrees at most, so the angle has clearly left the
    // right angle but not reached the next.
    EXPECT_GT(OffRightAngle(angle()), 1);
    ASSERT_TRUE(RunUntil([&] { return run->IsGrounded(); }, 100));
    EXPECT_FALSE(run->IsFalling());
    harness.Frames(25, 0.02f);
    EXPECT_NEAR(pos().y, 0.5f, 1e-3);
    EXPECT_FALSE(run->IsDead());
}

// Ties go to the lower angle (45 gives 0, 315 gives 270), and results stay below 360: 330 gives 0,
// and -100, the same as 260, gives 270.
TEST(RunMode, LandingSnapsToTheNearestRightAngle) {
    const std::pair<float, float> cases[] = {{44, 0},   {45, 0},     {46, 90}, {330, 0}, {315, 270},
                                             {135, 90}, {-100, 270}, {725, 0}, {-44, 0}, {180.5f, 180}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(NearestRightAngle(in), out) << in;
}

}  // namespace
}  // namespace cadence

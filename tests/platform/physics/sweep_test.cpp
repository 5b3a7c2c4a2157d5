// Driven moves are swept: a body moved past a wall in one step stops where it first touches it
// and the contact is reported, whatever the distance (Box2D itself moves at most 2 units a step
// and never sweeps a driven body).
#include <gtest/gtest.h>

#include <string>

#include "physics_fixture.h"
#include "platform/harness/harness.h"

namespace cadence::testing {
namespace {

struct SweepCase {
    const char* name;
    float speed;      ///< units/s to the right: speed x 0.02 s a step
    float thickness;  ///< of the wall, units
    const char* wallLayer;
    bool trigger;
    bool stops;  ///< stopped at the wall with an Enter
};

class SweptMove : public ::testing::TestWithParam<SweepCase> {
  protected:
    void SetUp() override { Notes().clear(); }
    void TearDown() override { Notes().clear(); }
    Harness h;
};

TEST_P(SweptMove, AWallBetweenTwoStepsIsTouchedNotPassed) {
    const SweepCase& c = GetParam();
    // The wall's left face at x = 3.15: the square (right face at 0.5 to begin with) has no pose
    // on the step grid that touches it, the steps land left of it and then beyond it.
    const float wallX = 3.15f + c.thickness / 2;
    MakeBox("Wall", {wallX, 0}, {c.thickness, 4}, 0, c.trigger, Physics::NameToLayer(c.wallLayer));
    SceneObject* player = MakePlayer({0, 0});
    player->layer = Physics::NameToLayer("Player");
    h.Frame(kStep);  // everything takes its place
    player->GetComponent<Driver>()->velocity = {c.speed, 0};
    // A game component stops at the contact (the character dies): look at the step it comes in.
    for (int i = 0; i < 10 && CountNotes("Player", "Enter", "Wall") == 0; ++i) h.Frame(kStep);
    const float x = player->GetComponent<PhysicsBody>()->position().x;
    if (c.stops) {
        EXPECT_EQ(CountNotes("Player", "Enter", "Wall"), 1);
        EXPECT_NEAR(x + 0.5f, 3.15f, 0.02f) << "the square rests against the wall's face";
    } else {
        EXPECT_EQ(CountNotes("Player", "Enter", "Wall"), 0);
        EXPECT_GT(x, wallX + c.thickness / 2 + 0.5f) << "passed it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, SweptMove,
    ::testing::Values(
        // 1.3 units a step: the square's right face at 3.1, then its left face at 3.4.
        SweepCase{"ThinWallWithinTheSafeStep", 65, 0.2f, "Ground", false, true},
        // 7 units a step: beyond the safe step, where a move teleports.
        SweepCase{"ThinWallBeyondTheSafeStep", 350, 0.2f, "Ground", false, true},
        SweepCase{"ThickWallBeyondTheSafeStep", 350, 3, "Ground", false, true},
        SweepCase{"ALayerThatDoesNotCollideIsPassed", 350, 0.2f, "Decoration", false, false},
        SweepCase{"TriggerZonesAreNotSwept", 350, 0.2f, "Zones", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SweptMoveAlong, AWallTouchedAtTheStartDoesNotHoldTheMoveBack) {
    Harness h;
    Notes().clear();
    // Sliding along a floor it overlaps, far in one step: the floor is already touched.
    MakeBox("Floor", {50, -0.6f}, {100, 1});
    SceneObject* player = MakePlayer({0, 0}, {400, 0});
    player->layer = Physics::NameToLayer("Player");
    h.Frame(kStep);
    h.Frame(kStep);
    EXPECT_NEAR(player->GetComponent<PhysicsBody>()->position().x, 16, 1e-3);
    Notes().clear();
}

}  // namespace
}  // namespace cadence::testing

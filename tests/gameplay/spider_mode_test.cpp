// The spider mode in small levels with real physics: the hook's direction and ray, the swing and
// the pull, free flight, deaths, portals, and a fast swing that must not pass a thin wall.
#include <cmath>
#include <string>

#include "gameplay/spider_controller.h"
#include "tests/gameplay/run_fixture.h"

namespace cadence {
namespace {

using testing::LevelOptions;
using testing::RunLevel;

constexpr float kStep = 0.02f;

class SpiderLevel : public RunLevel {
  protected:
    void BuildSpider(Vec2 start = {0, 3}, MoveDirection direction = MoveDirection::Right) {
        LevelOptions o;
        o.mode = GameMode::Spider;
        o.start = start;
        o.direction = direction;
        o.flatGround = false;
        Build(o);
        spider->groundMask = {"Default"};
        spider->angle = 30;
        spider->Init();
        character->InitGameMode();
    }
    /// A hook surface: a wide slab whose underside is at y.
    SceneObject* Ceiling(float y, float x = 0, float width = 400) { return Block("Ground", {x, y + 0.5f}, {width, 1}); }
    void Steps(int n) { harness.Frames(n, kStep); }
    static float Degrees(Vec2 v) { return std::atan2(v.y, v.x) * kRad2Deg; }
};

struct DirectionCase {
    const char* name;
    MoveDirection direction;
    Vec2 hook;  ///< unit direction of the hook ray
    float rotateAngle, rotateInFly, rotateInHook;
};

class SpiderDirection : public SpiderLevel, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(SpiderDirection, RunningLeftMirrorsTheHookTheSwingAndTheSpinsButNotTheStart) {
    const DirectionCase& c = GetParam();
    BuildSpider({0, 3}, c.direction);
    EXPECT_NEAR(spider->hookDirection().x, c.hook.x, 1e-5);
    EXPECT_NEAR(spider->hookDirection().y, c.hook.y, 1e-5);
    EXPECT_FLOAT_EQ(spider->rotateAngle, c.rotateAngle);
    EXPECT_FLOAT_EQ(spider->rotateInFly, c.rotateInFly);
    EXPECT_FLOAT_EQ(spider->rotateInHook, c.rotateInHook);
    EXPECT_EQ(spider->moveVector(), (Vec2{10, 0})) << "the start velocity is the same both ways";
}

INSTANTIATE_TEST_SUITE_P(
    Gameplay, SpiderDirection,
    ::testing::Values(DirectionCase{"Right", MoveDirection::Right, {0.5f, 0.8660254f}, -50, 20, 10},
                      DirectionCase{"Left", MoveDirection::Left, {-0.5f, 0.8660254f}, 50, -20, -10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpiderLevel, APressHooksOnTheSurfaceUpAheadAndDrawsTheLine) {
    BuildSpider({0, 3});
    Ceiling(8);
    harness.Frame(kStep);
    const Vec2 from = pos();
    harness.PointerDown();
    harness.Frame(kStep);
    ASSERT_TRUE(spider->IsHooked());
    // Along (0.5, 0.866) from the square up to the underside at y = 8.
    const float t = (8 - from.y) / 0.8660254f;
    EXPECT_NEAR(spider->hookPoint().x, from.x + 0.5f * t, 0.3f);
    EXPECT_FLOAT_EQ(spider->hookPoint().y, 8);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1).xy(), spider->hookPoint());
    EXPECT_TRUE(line->enabled());
}

TEST_F(SpiderLevel, HookedTheSquareSwingsFiftyDegreesOffTheHookAndIsDrawnIn) {
    BuildSpider({0, 3});
    Ceiling(9);
    harness.PointerDown();
    harness.Frame(kStep);
    ASSERT_TRUE(spider->IsHooked());
    float distance = Vec2::Distance(pos(), spider->hookPoint());
    for (int i = 0; i < 10; ++i) {
        harness.Frame(kStep);
        const Vec2 toHook = spider->hookPoint() - pos();
        // Clockwise from the way to the hook point, at rotateSpeed.
        float off = Degrees(spider->moveVector()) - Degrees(toHook);
        off = std::remainder(off, 360.0f);
        EXPECT_NEAR(spider->moveVector().Length(), 10, 1e-3);
        const float now = toHook.Length();
        EXPECT_LT(now, distance) << "the pull tightens the circle, step " << i;
        distance = now;
        EXPECT_NEAR(off, -50, 2.5f) << "step " << i;  // the direction is the one at the step's start
        EXPECT_EQ(line->GetPosition(0).xy(), pos()) << "the line follows the square";
    }
}

TEST_F(SpiderLevel, ReleasingKeepsTheLastSwingVelocityUnderGravity) {
    BuildSpider({0, 3});
    Ceiling(9);
    harness.PointerDown();
    Steps(8);
    harness.PointerUp();
    harness.Frame(kStep);
    ASSERT_FALSE(spider->IsHooked());
    EXPECT_EQ(line->positionCount(), 0) << "the line is gone";
    const Vec2 released = spider->moveVector();
    Steps(5);
    EXPECT_FLOAT_EQ(spider->moveVector().x, released.x);
    EXPECT_NEAR(spider->moveVector().y, released.y - 9.81f * kStep * 5, 1e-4);
}

TEST_F(SpiderLevel, APressThatMissesDoesNotHookLaterWhileHeld) {
    BuildSpider({0, 6});
    Ceiling(12, 35, 50);  // from x = 10 on, out of the ray's reach at the start
    harness.PointerDown();
    harness.Frame(kStep);
    EXPECT_FALSE(spider->IsHooked());
    Steps(40);  // now under the surface, still held
    EXPECT_FALSE(spider->IsHooked());
    harness.PointerUp();
    harness.Frame(kStep);
    harness.PointerDown();
    harness.Frame(kStep);
    EXPECT_TRUE(spider->IsHooked()) << "a new press casts again";
}

struct SpiderZoneCase {
    const char* tag;
    bool trigger;
    GameMode after;
    bool dies;
};

class SpiderZones : public SpiderLevel, public ::testing::WithParamInterface<SpiderZoneCase> {};

TEST_P(SpiderZones, WhatTheSpiderMakesOfWhatItMeets) {
    const SpiderZoneCase& c = GetParam();
    BuildSpider({0, 4});
    Block(c.tag, {3, 3.5f}, {1, 4}, c.trigger);
    Steps(25);
    EXPECT_EQ(character->IsDead(), c.dies);
    EXPECT_EQ(character->gameMode, c.after);
    if (c.after != GameMode::Spider) {
        EXPECT_FALSE(line->enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Gameplay, SpiderZones,
                         ::testing::Values(SpiderZoneCase{"Ground", false, GameMode::Spider, true},
                                           SpiderZoneCase{"Untagged", false, GameMode::Spider, true},
                                           SpiderZoneCase{"DeadZone", true, GameMode::Spider, false},
                                           SpiderZoneCase{"ToAirCraft", true, GameMode::Fly, false},
                                           SpiderZoneCase{"ToRun", true, GameMode::Run, false},
                                           SpiderZoneCase{"ToRotator", true, GameMode::Spider, false},
                                           SpiderZoneCase{"ToSpider", true, GameMode::Spider, false}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST_F(SpiderLevel, FreeFlightFallsUnderItsOwnGravityAndDiesOnTheGround) {
    BuildSpider({0, 3});
    Block("Ground", {0, -0.5f}, {400, 1});
    bool died = RunUntil([&] { return character->IsDead(); }, 200, kStep);
    EXPECT_TRUE(died);
    // 2.5 units of fall at 9.81 units/s²: about 0.71 s.
    EXPECT_NEAR(engine().time().time, 0.72, 0.06);
}

struct FastSwingCase {
    const char* name;
    float rotateSpeed;  ///< units/s; the steps straddle the post: no pose of them touches it
};

class SpiderFastSwing : public SpiderLevel, public ::testing::WithParamInterface<FastSwingCase> {};

// A swing far beyond Box2D's 2 units a step must still meet a thin wall on its way.
TEST_P(SpiderFastSwing, DoesNotPassAThinWall) {
    BuildSpider({0, 3});
    spider->rotateSpeed = GetParam().rotateSpeed;
    spider->rotateAngle = 0;  // straight at the hook point
    spider->attractSpeed = 0;
    spider->gravity = 0;
    spider->angle = 80;  // nearly level: the hook catches the far block
    character->InitGameMode();
    Block("Ground", {40.5f, 6}, {1, 12});
    // A thin post on a layer the hook does not catch on, standing between the square and the hook.
    SceneObject* post = Block("Untagged", {20, 6}, {0.2f, 12});
    post->layer = Physics::NameToLayer("Hazard");
    harness.Frame(kStep);
    harness.PointerDown();
    harness.Frame(kStep);
    ASSERT_TRUE(spider->IsHooked());
    ASSERT_GT(spider->hookPoint().x, 39);
    RunUntil([&] { return character->IsDead() || pos().x > 30; }, 60, kStep);
    EXPECT_TRUE(character->IsDead()) << "x=" << pos().x;
    // At the post, not past it: the square reaches into it at most (the post spans 19.9 to 20.1).
    EXPECT_LT(pos().x - 0.5f, 20.1f);
    EXPECT_GT(pos().x + 0.5f, 19.85f);
}

INSTANTIATE_TEST_SUITE_P(Gameplay, SpiderFastSwing,
                         ::testing::Values(FastSwingCase{"OneAndAHalfUnitsAStep", 75},
                                           FastSwingCase{"ThreeUnitsAStep", 150},
                                           FastSwingCase{"SevenUnitsAStep", 350}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadence

// The level camera: lead, height drift and pull, smoothing, follow group, end of level, shake.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/camera_follow.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"

namespace cadence {
namespace {

constexpr float kStep = 0.02f;

// Stands in for a mode controller: moves the character at a constant speed and calls the
// camera's follow step at the end of every physics step, as the modes do.
class Runner : public ComponentBase<Runner> {
  public:
    Ref<CameraFollow> camera;
    Vec2 speed{0, 0};
    void FixedUpdate() override {
        transform().Translate(Vec3(speed) * Time::deltaTime());
        if (camera) camera->Move();
    }
};

struct Rig {
    SceneObject* player = nullptr;
    SceneObject* cameraObject = nullptr;
    CameraFollow* follow = nullptr;
    Runner* runner = nullptr;

    Vec3 cam() const { return cameraObject->transform().position(); }
};

// A character at `playerAt`, the camera at `cameraAt` following it. Nothing runs until a frame.
Rig MakeRig(Vec3 playerAt, Vec3 cameraAt, float lead = 5) {
    Engine& e = Engine::Current();
    Rig r;
    r.player = e.CreateObject("Player");
    r.player->tag = "Player";
    r.player->transform().SetPosition(playerAt);
    r.cameraObject = e.CreateObject("Camera");
    r.cameraObject->transform().SetPosition(cameraAt);
    r.follow = r.cameraObject->AddComponent<CameraFollow>();
    r.follow->target = &r.player->transform();
    r.follow->offset = {lead, 0, 0};
    r.follow->minPosY = -100;
    r.follow->maxPosY = 100;
    r.follow->maxHeightDifference = 3;
    r.runner = r.player->AddComponent<Runner>();
    r.runner->camera = r.follow;
    return r;
}

// ---- start --------------------------------------------------------------------------------

TEST(CameraFollowStart, PlacesCameraAtLeadKeepsHeightAndDepthAndGroupHeight) {
    Harness h;
    Rig r = MakeRig({2, 1, 0}, {-30, 4, -10});
    SceneObject* group = h.engine().CreateObject("group");
    group->transform().SetPosition({-50, -2, 3});
    r.follow->followObjects = &group->transform();
    r.runner->camera = nullptr;  // only the start
    h.Frame(kStep);
    EXPECT_EQ(r.cam(), (Vec3{7, 4, -10}));
    EXPECT_EQ(group->transform().position(), (Vec3{7, -2, 3}));
    EXPECT_FLOAT_EQ(r.follow->desiredHeight(), 4);
    // With no shake the component switches itself off on its first frame.
    EXPECT_FALSE(r.follow->enabled());
}

TEST(CameraFollowStart, SwitchedOffBeforeItsFirstFrameStillFollows) {
    // Authored off (it is off whenever no shake runs), so it never starts by itself: the first
    // follow step does the start's placement.
    Harness h;
    Rig r = MakeRig({2, 1, 0}, {-30, 4, -10});
    r.follow->SetEnabled(false);
    r.runner->speed = {10, 0};
    h.Frame(kStep);
    EXPECT_FLOAT_EQ(r.follow->desiredHeight(), 4 - 0.01f * 3);
    EXPECT_NEAR(r.cam().x, 2.2f + 5, 0.05f);  // placed at the lead, not smoothed from -30
    EXPECT_FLOAT_EQ(r.cam().z, -10);
    EXPECT_FALSE(r.follow->enabled());
}

// ---- height -------------------------------------------------------------------------------

struct HeightCase {
    const char* name;
    float cameraY, targetY, maxDiff, minY, maxY;
    float expected;  // desired height after one physics step
};

class CameraHeight : public testing::TestWithParam<HeightCase> {};

TEST_P(CameraHeight, OneStep) {
    const HeightCase& c = GetParam();
    Harness h;
    Rig r = MakeRig({0, c.targetY, 0}, {5, c.cameraY, -10});
    r.follow->maxHeightDifference = c.maxDiff;
    r.follow->minPosY = c.minY;
    r.follow->maxPosY = c.maxY;
    h.Frame(kStep);  // start, then exactly one physics step
    EXPECT_FLOAT_EQ(r.follow->desiredHeight(), c.expected) << c.name;
    EXPECT_FLOAT_EQ(r.follow->followPosition().y, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraHeight,
    testing::Values(
        // Pulled along rigidly, ignoring the drift limits.
        HeightCase{"pull down to exactly 7 past minPosY 8", 10, 4, 3, 8, 20, 7},
        HeightCase{"pull up past maxPosY", 10, 20, 3, 0, 12, 17},
        // Drift: 1 % of the distance per step.
        HeightCase{"character 1 below: down 0.01", 5, 4, 3, -100, 100, 4.99f},
        HeightCase{"character 1 above: up 0.01", 5, 6, 3, -100, 100, 5.01f},
        HeightCase{"exactly maxHeightDifference away drifts, no pull", 5, 2, 3, -100, 100, 4.97f},
        HeightCase{"level with the character: nothing", 5, 5, 3, 8, 20, 5},
        HeightCase{"drift held at minPosY", 5, 4.5f, 3, 5, 10, 5},
        HeightCase{"drift from above maxPosY lands on the limit", 12, 11.5f, 3, 0, 10, 10}),
    [](const testing::TestParamInfo<HeightCase>& info) { return "case" + std::to_string(info.index); });

TEST(CameraHeightDrift, ApproachesTheCharacterGeometrically) {
    Harness h;
    Rig r = MakeRig({0, 0, 0}, {5, 2, -10});
    h.Frames(10, kStep);
    // Each step keeps 99 % of the remaining distance.
    EXPECT_NEAR(r.follow->desiredHeight(), 2 * std::pow(0.99f, 10), 1e-5);
}

// ---- lead ---------------------------------------------------------------------------------

struct LeadCase {
    float authoredLead;
    std::vector<MoveDirection> directions;
    float expectedLead;
};

class CameraLead : public testing::TestWithParam<LeadCase> {};

TEST_P(CameraLead, SideFollowsDirectionLengthKept) {
    const LeadCase& c = GetParam();
    Harness h;
    Rig r = MakeRig({10, 0, 0}, {0, 0, -10}, c.authoredLead);
    h.Frame(kStep);
    for (MoveDirection d : c.directions) r.follow->ApplyDirection(d);
    h.Frame(kStep);
    EXPECT_FLOAT_EQ(r.follow->offset.x, c.expectedLead);
    EXPECT_FLOAT_EQ(r.follow->followPosition().x, 10 + c.expectedLead);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraLead,
                         testing::Values(LeadCase{5, {MoveDirection::Left}, -5},
                                         LeadCase{5, {MoveDirection::Left, MoveDirection::Left}, -5},
                                         LeadCase{5, {MoveDirection::Left, MoveDirection::Right}, 5},
                                         LeadCase{-3, {MoveDirection::Right}, 3},
                                         LeadCase{-3, {MoveDirection::Left}, -3}));

TEST(CameraLead, FlipSmoothsTheCameraOverToTheOtherSide) {
    Harness h;
    Rig r = MakeRig({0, 0, 0}, {0, 0, -10});
    r.follow->smooth = 0.2f;
    h.Frame(kStep);
    ASSERT_FLOAT_EQ(r.cam().x, 5);
    r.follow->ApplyDirection(MoveDirection::Left);
    h.Frame(kStep);
    float afterOne = r.cam().x;
    EXPECT_LT(afterOne, 5);  // moving, not jumping
    EXPECT_GT(afterOne, 4);
    h.Frames(200, kStep);
    EXPECT_NEAR(r.cam().x, -5, 1e-3);
}

// ---- smoothing ----------------------------------------------------------------------------

// x(t) of a critically damped spring released at x0 with velocity v0 toward `target`.
double Spring(double x0, double v0, double target, double smooth, double t) {
    const double w = 2.0 / smooth;
    const double c = x0 - target;
    return target + (c + (v0 + w * c) * t) * std::exp(-w * t);
}

struct SpringCase {
    float x0, target, v0, smooth;
    double tolerance = 1e-4;
};

class SmoothDampSpring : public testing::TestWithParam<SpringCase> {};

TEST_P(SmoothDampSpring, MatchesClosedFormOver100Steps) {
    const SpringCase& c = GetParam();
    float x = c.x0, v = c.v0;
    double worst = 0;
    for (int i = 1; i <= 100; ++i) {
        x = math::SmoothDamp(x, c.target, v, c.smooth, kStep);
        worst = std::max(worst, std::fabs(x - Spring(c.x0, c.v0, c.target, c.smooth, i * kStep)));
    }
    EXPECT_LT(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothDampSpring,
                         testing::Values(SpringCase{0, 10, 0, 5}, SpringCase{0, 100, 0, 5},
                                         SpringCase{0, 10, 0, 0.3f}, SpringCase{0, 10, 0, 1},
                                         SpringCase{5, -3, 2, 1}, SpringCase{-20, 20, -4, 2},
                                         SpringCase{-100, -90, 3, 5},
                                         // Floats 1000 units out are 6e-5 apart: a hundred
                                         // rounded steps stray by a few of those.
                                         SpringCase{1000, 1010, 0, 5, 1e-3}));

TEST(SmoothDamp, NeverOvershootsTheTarget) {
    // Released with a speed toward the target that the spring would carry past it.
    float x = 0, v = 50;
    for (int i = 0; i < 100; ++i) {
        x = math::SmoothDamp(x, 1, v, 1, kStep);
        ASSERT_LE(x, 1.0f);
    }
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(v, 0);
}

TEST(SmoothDamp, MaxSpeedLimitsTheStep) {
    float v = 0;
    float x = math::SmoothDamp(0, 100, v, 0.1f, kStep, 10);
    // The spring sees the target no farther than maxSpeed * smoothTime = 1 away.
    float free = 0, freeV = 0;
    free = math::SmoothDamp(0, 1, freeV, 0.1f, kStep);
    EXPECT_FLOAT_EQ(x, free);
}

// The camera's own follow, with a character that stops: from then on the camera is a spring
// released at its position with the velocity it carried.
struct FollowCase {
    const char* name;
    Vec2 speed;       // character's speed before it stops (units/s)
    int runSteps;     // physics steps run at that speed
    float teleportX;  // then the character jumps by this much (0: none)
    float smooth;
};

class CameraSmoothing : public testing::TestWithParam<FollowCase> {};

TEST_P(CameraSmoothing, FollowsTheSpringWithItsRunningVelocity) {
    const FollowCase& c = GetParam();
    Harness h;
    Rig r = MakeRig({0, 0, 0}, {5, 0, -10});
    r.follow->smooth = c.smooth;
    r.runner->speed = c.speed;
    for (int i = 0; i < c.runSteps; ++i) h.Frame(kStep);
    r.runner->speed = {0, 0};
    r.player->transform().Translate({c.teleportX, 0, 0});

    const double x0 = r.cam().x, v0 = r.follow->smoothingVelocity().x;
    const double target = r.player->transform().position().x + 5;
    double worst = 0;
    for (int i = 1; i <= 100; ++i) {
        h.Frame(kStep);
        worst = std::max(worst, std::fabs(r.cam().x - Spring(x0, v0, target, c.smooth, i * kStep)));
    }
    EXPECT_LT(worst, 1e-4) << c.name;
    EXPECT_FLOAT_EQ(r.cam().z, -10) << c.name;
    EXPECT_FLOAT_EQ(r.cam().y, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraSmoothing,
    testing::Values(FollowCase{"character placed 10 ahead, at rest", {0, 0}, 1, 10, 5},
                    FollowCase{"character placed 8 behind, at rest", {0, 0}, 1, -8, 0.5f},
                    FollowCase{"running at 10 for 2 s, then stops", {10, 0}, 100, 0, 5},
                    FollowCase{"running at 8.6 for 3 s, fast camera", {8.6f, 0}, 150, 0, 0.3f},
                    FollowCase{"running left, then placed ahead", {-10, 0}, 50, 4, 1}));

TEST(CameraSmoothing, RunningCameraTrailsByTheSpringsLag) {
    // A critically damped follower of a target moving at speed s settles 2 s / w = s * smooth
    // behind it, with the target's speed; each step holds the target where the step ends, half
    // a step's travel ahead of its average, so the lag is s * (smooth - step / 2).
    Harness h;
    Rig r = MakeRig({0, 0, 0}, {5, 0, -10});
    r.follow->smooth = 0.5f;
    r.runner->speed = {10, 0};
    h.Frames(300, kStep);
    const float lag = r.player->transform().position().x + 5 - r.cam().x;
    EXPECT_NEAR(lag, 10 * (0.5f - kStep / 2), 1e-3);
    EXPECT_NEAR(r.follow->smoothingVelocity().x, 10, 0.01f);
}

// ---- follow group and end of level --------------------------------------------------------

struct GroupCase {
    bool moveFollowObjectXY;
    bool groupFollowsHeight;
};

class CameraGroup : public testing::TestWithParam<GroupCase> {};

TEST_P(CameraGroup, MovesWithTheCamera) {
    Harness h;
    Rig r = MakeRig({0, 0, 0}, {5, 2, -10});
    SceneObject* group = h.engine().CreateObject("group");
    group->transform().SetPosition({0, 7, 4});
    r.follow->followObjects = &group->transform();
    r.follow->moveFollowObjectXY = GetParam().moveFollowObjectXY;
    r.runner->speed = {10, 0};
    h.Frames(50, kStep);
    Vec3 g = group->transform().position();
    EXPECT_FLOAT_EQ(g.x, r.cam().x);
    EXPECT_FLOAT_EQ(g.y, GetParam().groupFollowsHeight ? r.cam().y : 7.0f);
    EXPECT_FLOAT_EQ(g.z, 4);
    EXPECT_NE(r.cam().y, 2);  // the camera did drift, so the two cases differ
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraGroup, testing::Values(GroupCase{false, false}, GroupCase{true, true}));

TEST(CameraEndOfLevel, ReachingMaxPosXStopsTheShakeButNotTheFollow) {
    Harness h;
    Rig r = MakeRig({0, 0, 0}, {5, 0, -10});
    r.follow->maxPosX = 20;
    r.runner->speed = {10, 0};
    h.Frame(kStep);
    r.follow->Shake({0.3f, 10, {0, 0}});
    h.Frame(kStep);
    EXPECT_TRUE(r.follow->enabled());
    h.RunSeconds(1.6f, kStep);  // follow x passes 20 at 1.5 s
    EXPECT_FALSE(r.follow->enabled());
    float x = r.cam().x;
    h.Frames(10, kStep);
    EXPECT_GT(r.cam().x, x);
    // A shake there is cut at the next follow step.
    r.follow->Shake({0.3f, 10, {0, 0}});
    EXPECT_TRUE(r.follow->enabled());
    h.Frame(kStep);
    EXPECT_FALSE(r.follow->enabled());
}

// ---- shake --------------------------------------------------------------------------------

// A camera with nothing following it, so every move it makes is the shake's.
struct ShakeRig {
    Harness h;
    Rig r;
    ShakeRig() : r(MakeRig({0, 0, 0}, {5, 0, -10})) {
        Random::InitState(7);
        r.runner->camera = nullptr;
        h.Frame(kStep);
    }
    // Runs one frame; returns how far the shake moved the camera in it.
    float Frame(float dt) {
        Vec3 before = r.cam();
        h.Frame(dt);
        return (r.cam() - before).Length();
    }
};

TEST(CameraShake, FadesFromPowerToNothingOverItsDuration) {
    ShakeRig s;
    const float dt = 1.0f / 60;
    s.r.follow->Shake({0.5f, 1, {3, 0}});
    EXPECT_TRUE(s.r.follow->enabled());
    float first = 0, biggest = 0, last = 1;
    int frames = 0;
    while (s.r.follow->enabled() && frames < 200) {
        float moved = s.Frame(dt);
        if (!s.r.follow->enabled()) {
            EXPECT_EQ(moved, 0);  // the frame that ends it moves nothing
            break;
        }
        ++frames;
        float left = 1 - std::min(s.r.follow->shakeElapsed() / 1.0f, 1.0f);
        ASSERT_LE(moved, 0.5f * left + 1e-5f) << "frame " << frames;
        if (frames == 1) first = moved;
        biggest = std::max(biggest, moved);
        last = moved;
    }
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 61);
    EXPECT_LE(first, 0.5f);
    EXPECT_GT(biggest, 0.25f);  // it does shake near its full size early on
    EXPECT_LT(last, 0.01f);     // and fades to nothing
    EXPECT_FALSE(s.r.follow->enabled());
    EXPECT_EQ(s.r.follow->shakeDuration(), 0);
    EXPECT_EQ(s.Frame(dt), 0);
}

TEST(CameraShake, PauseHalfWayHoldsThenResumesForTheRemainingHalf) {
    ShakeRig s;
    const float dt = 1.0f / 60;
    s.r.follow->Shake({0.5f, 1, {0, 0}});
    for (int i = 0; i < 30; ++i) s.Frame(dt);
    const float half = s.r.follow->shakeElapsed();
    EXPECT_NEAR(half, 0.5f, 1e-4);

    // The level's pause: time stops and the camera is told.
    Time::SetTimeScale(0);
    s.r.follow->Pause(true);
    EXPECT_FALSE(s.r.follow->enabled());
    for (int i = 0; i < 30; ++i) EXPECT_EQ(s.Frame(dt), 0);
    EXPECT_EQ(s.r.follow->shakeElapsed(), half);

    Time::SetTimeScale(1);
    s.r.follow->Pause(false);
    EXPECT_TRUE(s.r.follow->enabled());
    int frames = 0;
    float biggest = 0;
    while (s.r.follow->enabled() && frames < 200) {
        float moved = s.Frame(dt);
        if (!s.r.follow->enabled()) break;
        ++frames;
        ASSERT_LE(moved, 0.5f * (1 - std::min(s.r.follow->shakeElapsed(), 1.0f)) + 1e-5f);
        biggest = std::max(biggest, moved);
    }
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_LE(biggest, 0.25f + 1e-5f);  // it went on from half its size
}

TEST(CameraShake, UnpauseWithoutAShakeLeavesItOff) {
    ShakeRig s;
    s.r.follow->Pause(false);
    EXPECT_FALSE(s.r.follow->enabled());
    s.r.follow->Shake({0.5f, 0.1f, {0, 0}});
    for (int i = 0; i < 20; ++i) s.Frame(1.0f / 60);
    ASSERT_FALSE(s.r.follow->enabled());
    s.r.follow->Pause(true);
    s.r.follow->Pause(false);
    EXPECT_FALSE(s.r.follow->enabled());
}

TEST(CameraShake, NewShakeReplacesTheOneInProgress) {
    ShakeRig s;
    const float dt = 1.0f / 60;
    s.r.follow->Shake({0.5f, 1, {0, 0}});
    for (int i = 0; i < 45; ++i) s.Frame(dt);
    s.r.follow->Shake({0.2f, 0.5f, {0, 0}});
    EXPECT_EQ(s.r.follow->shakeElapsed(), 0);
    EXPECT_EQ(s.r.follow->shakeDuration(), 0.5f);
    int frames = 0;
    while (s.r.follow->enabled() && frames < 200) {
        float moved = s.Frame(dt);
        if (!s.r.follow->enabled()) break;
        ++frames;
        ASSERT_LE(moved, 0.2f + 1e-5f);
    }
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
}

TEST(CameraShake, SameSeedSameShake) {
    auto run = [] {
        ShakeRig s;
        s.r.follow->Shake({0.5f, 0.5f, {0, 0}});
        std::vector<Vec3> path;
        for (int i = 0; i < 30; ++i) {
            s.Frame(1.0f / 60);
            path.push_back(s.r.cam());
        }
        return path;
    };
    EXPECT_EQ(run(), run());
}

TEST(CameraShake, FollowStepBringsTheShakenCameraBack) {
    Harness h;
    Rig r = MakeRig({0, 0, 0}, {5, 0, -10});
    r.follow->smooth = 0.2f;
    h.Frame(kStep);
    r.follow->Shake({1, 0.3f, {0, 0}});
    h.Frames(5, kStep);
    EXPECT_GT((r.cam() - r.follow->followPosition()).Length(), 1e-3);
    h.RunSeconds(3, kStep);
    EXPECT_NEAR((r.cam() - r.follow->followPosition()).Length(), 0, 1e-3);
}

}  // namespace
}  // namespace cadence

// The time line: segments watched one after another, groups of level objects switched as the
// character's distance grows, lights flashed at distances and at seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"
#include "platform/render/sprite_display.h"
#include "presentation/editable_object.h"
#include "presentation/illumination.h"
#include "presentation/illumination_optimizator.h"
#include "presentation/time_optimizator.h"

namespace cadence {
namespace {

// Frame length in seconds. The alpha values and frame counts expected in the light tests are
// worked out from it.
constexpr float kFrame = 0.1f;

// The player is created and tagged before any time line, because the time line looks it up by tag
// when it starts. Tests then drive everything by placing the player and running frames.
class TimeLineTest : public ::testing::Test {
  protected:
    TimeLineTest() {
        player = harness.engine().CreateObject("Player");
        player->tag = "Player";
    }
    /// A level object without animation, off as levels author them.
    EditableObject* Obj() {
        SceneObject* o = harness.engine().CreateObject("object");
        o->AddComponent<SpriteDisplay>();
        auto* e = o->AddComponent<EditableObject>();
        o->SetActive(false);
        return e;
    }
    // Red and green differ from each other and alpha starts at 1, so tests can tell whether a
    // flash touches alpha alone. The object is off until something activates the light.
    Illumination* Light() {
        SceneObject* o = harness.engine().CreateObject("light");
        o->AddComponent<SpriteDisplay>()->color = {1, 0.5f, 0, 1};
        auto* l = o->AddComponent<Illumination>();
        o->SetActive(false);
        return l;
    }
    static TimePointData Segment(float startX, MoveDirection direction = MoveDirection::Right) {
        TimePointData s;
        s.startPosX = startX;
        s.moveDirection = direction;
        return s;
    }
    // The segments are taken by value and moved into the component, so a test must read progress
    // from timePointDatas of the returned object; its own local segments do not change.
    TimeOptimizator* Timeline(std::vector<TimePointData> segments) {
        // Each segment's index is set to its place in the list, so tests need not number their
        // segments.
        for (size_t i = 0; i < segments.size(); ++i) segments[i].index = static_cast<int>(i);
        SceneObject* o = harness.engine().CreateObject("TimeLine");
        // The object must be off while the component is added. Otherwise Init would run on an
        // empty list, and a time line without segments switches itself off.
        o->SetActive(false);
        auto* t = o->AddComponent<TimeOptimizator>();
        t->timePointDatas = std::move(segments);
        o->SetActive(true);  // created now: Init
        return t;
    }
    void At(float x) { player->transform().SetPosition({x, 0, 0}); }
    static bool On(const EditableObject* e) { return e->gameObject().activeSelf(); }

    Harness harness;
    SceneObject* player = nullptr;
};

// One position against one entry. Despite its name, entryTime is compared with a distance along x,
// not with seconds.
struct DistanceCase {
    const char* name;
    MoveDirection direction;
    float startX, posX, entryTime;
    bool fires;
};

class Distances : public TimeLineTest, public ::testing::WithParamInterface<DistanceCase> {};

// This drives a segment directly, without a time line or a frame: Init first, then one Check with
// the character's x.
TEST_P(Distances, AnEntryFiresOnceItsDistanceIsReached) {
    const DistanceCase& c = GetParam();
    EditableObject* e = Obj();
    TimePointData s = Segment(c.startX, c.direction);
    s.activateEditableObjectDatas.emplace_back(c.entryTime, e);
    s.Init();
    bool isEnd = false;
    s.Check(c.posX, isEnd);
    EXPECT_EQ(On(e), c.fires) << "distance " << s.GetTime(c.posX);
    EXPECT_EQ(isEnd, c.fires) << "its only list is used up once it fires";
}

// The distance is posX - startX for Right and startX - posX for Left, and an entry fires when the
// distance is equal or greater. Right from 10 at 14 gives 4, short of 5. Left from 10 at 11 gives
// -1, which fires an entry at -1 but not one at 0. Left at 16 gives -6, so moving the wrong way
// never reaches 5.
INSTANTIATE_TEST_SUITE_P(
    Presentation, Distances,
    ::testing::Values(DistanceCase{"RightAtStartTimeZero", MoveDirection::Right, 10, 10, 0, true},
                      DistanceCase{"RightJustBeforeStart", MoveDirection::Right, 10, 9.9f, 0, false},
                      DistanceCase{"RightPastTheDistance", MoveDirection::Right, 10, 16, 5, true},
                      DistanceCase{"RightShortOfTheDistance", MoveDirection::Right, 10, 14, 5, false},
                      DistanceCase{"RightBeforeStartNegativeEntry", MoveDirection::Right, 10, 8, -2, true},
                      DistanceCase{"LeftGrowsAsXFalls", MoveDirection::Left, 10, 4, 5, true},
                      DistanceCase{"LeftXRisingIsNotProgress", MoveDirection::Left, 10, 16, 5, false},
                      DistanceCase{"LeftBeforeStartOnlyNegative", MoveDirection::Left, 10, 11, -1, true},
                      DistanceCase{"LeftBeforeStartTimeZero", MoveDirection::Left, 10, 11, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeLineTest, GroupsPassedInOneFrameFireInConsecutiveFrames) {
    EditableObject* a = Obj();
    EditableObject* b = Obj();
    EditableObject* c = Obj();
    TimePointData s = Segment(0);
    s.activateEditableObjectDatas = {EditableObjectsData(1, a), EditableObjectsData(2, b),
                                     EditableObjectsData(3, c)};
    // Starting at distance -5 keeps the first frame from firing anything. The jump to 10 then
    // passes 1, 2 and 3 at once, yet each frame takes just one group from the list, so the last
    // follows two frames after the first.
    At(-5);
    Timeline({s});
    harness.Frame(kFrame);
    At(10);
    harness.Frame(kFrame);
    EXPECT_TRUE(On(a));
    EXPECT_FALSE(On(b));
    harness.Frame(kFrame);
    EXPECT_TRUE(On(b));
    EXPECT_FALSE(On(c));
    harness.Frame(kFrame);
    EXPECT_TRUE(On(c));
}

TEST_F(TimeLineTest, AGroupSwitchesAllItsObjectsInOrder) {
    EditableObject* a = Obj();
    EditableObject* b = Obj();
    TimePointData s = Segment(0);
    EditableObjectsData group(0, a);
    group.AddEditableObject(b);
    ASSERT_EQ(group.editableObjects.size(), 2u);
    s.activateEditableObjectDatas = {group};
    // The second group names only the first object, so at distance 4 the other one must stay on:
    // groups are independent even when they share objects.
    s.deactivateEditableObjectDatas = {EditableObjectsData(4, a)};
    At(0);
    Timeline({s});
    harness.Frame(kFrame);
    EXPECT_TRUE(On(a));
    EXPECT_TRUE(On(b));
    At(4);
    harness.Frame(kFrame);
    EXPECT_FALSE(On(a));
    EXPECT_TRUE(On(b));
}

// A segment hands over to the next when its activations are used up, and having none counts as
// used up. Its deactivation at 50 does not hold the next segment back; it only keeps the first one
// watched.
TEST_F(TimeLineTest, ASegmentWithoutActivationsStartsTheNextInTheSameFrame) {
    EditableObject* later = Obj();
    EditableObject* next = Obj();
    TimePointData first = Segment(0);
    first.deactivateEditableObjectDatas = {EditableObjectsData(50, later)};
    TimePointData second = Segment(0);
    second.activateEditableObjectDatas = {EditableObjectsData(0, next)};
    At(0);
    TimeOptimizator* t = Timeline({first, second});
    harness.Frame(kFrame);
    EXPECT_TRUE(On(next)) << "the appended segment is visited in the same frame";
    // The second segment fires its only entry at distance 0 and is removed in the frame that
    // started it, which leaves one.
    EXPECT_EQ(t->AnimatedCount(), 1) << "the second segment is done; the first waits for its deactivation";
    EXPECT_TRUE(t->timePointDatas[0].isEndActivate);
}

// Dropping an empty segment must not break the chain: each one starts its successor before it
// goes. The one left over is the third, whose activation waits at 100, and this keeps the time
// line on.
TEST_F(TimeLineTest, AnEmptySegmentIsDroppedAtItsFirstVisitAfterStartingTheNext) {
    EditableObject* far = Obj();
    TimePointData third = Segment(0);
    third.activateEditableObjectDatas = {EditableObjectsData(100, far)};
    At(0);
    TimeOptimizator* t = Timeline({Segment(0), Segment(0), third});
    harness.Frame(kFrame);
    EXPECT_EQ(t->AnimatedCount(), 1) << "a run of empty segments is started and dropped in one frame";
    EXPECT_TRUE(t->timePointDatas[1].isEndActivate);
    EXPECT_FALSE(On(far));
    EXPECT_TRUE(t->gameObject().activeSelf());
}

TEST_F(TimeLineTest, TheNextSegmentStartsWhenActivationsAreUsedUp) {
    EditableObject* a = Obj();
    EditableObject* b = Obj();
    TimePointData first = Segment(0);
    first.activateEditableObjectDatas = {EditableObjectsData(5, a)};
    // The deactivation at 20 keeps the first segment watched after its activation at 5 has fired,
    // so both segments overlap when the character is at 6.
    first.deactivateEditableObjectDatas = {EditableObjectsData(20, a)};
    TimePointData second = Segment(30, MoveDirection::Left);
    second.activateEditableObjectDatas = {EditableObjectsData(2, b)};
    second.deactivateEditableObjectDatas = {EditableObjectsData(100, b)};
    At(0);
    TimeOptimizator* t = Timeline({first, second});
    harness.Frame(kFrame);
    EXPECT_EQ(t->AnimatedCount(), 1);
    // At 6 the first segment's activation fires, which starts the second segment, and that one is
    // checked in the same frame. Its deactivation at 100 is still out of reach at distance 24.
    At(6);
    harness.Frame(kFrame);
    EXPECT_TRUE(On(a));
    EXPECT_EQ(t->AnimatedCount(), 2) << "watching both: each still has a deactivation";
    EXPECT_TRUE(On(b)) << "a Left segment ahead of its start reads distance 30 - 6 = 24 >= 2";
}

// Used-up activations alone do not end the time line. It stays on until the deactivation at 3 has
// fired too and the list of watched segments is empty.
TEST_F(TimeLineTest, TheLastSegmentEndsTheTimeLine) {
    EditableObject* a = Obj();
    TimePointData s = Segment(0);
    s.activateEditableObjectDatas = {EditableObjectsData(0, a)};
    s.deactivateEditableObjectDatas = {EditableObjectsData(3, a)};
    At(0);
    TimeOptimizator* t = Timeline({s});
    harness.Frame(kFrame);
    EXPECT_EQ(t->AnimatedCount(), 1) << "no next segment to start";
    At(3);
    harness.Frame(kFrame);
    EXPECT_FALSE(On(a));
    EXPECT_EQ(t->AnimatedCount(), 0);
    EXPECT_FALSE(t->gameObject().activeSelf()) << "out of work, it switches itself off";
}

// No frame runs here: the switch-off already happens while the object is being switched on.
TEST_F(TimeLineTest, NoSegmentsSwitchesTheTimeLineOffAtCreation) {
    TimeOptimizator* t = Timeline({});
    EXPECT_FALSE(t->gameObject().activeSelf());
}

TEST_F(TimeLineTest, ThePlayerIsFoundByItsTagWhenNotAuthored) {
    EditableObject* a = Obj();
    TimePointData s = Segment(0);
    s.activateEditableObjectDatas = {EditableObjectsData(2, a)};
    At(2);
    TimeOptimizator* t = Timeline({s});
    // The lookup is done by the time Timeline returns, before the first frame. The test stops here
    // if it failed, since distances are measured from this transform.
    ASSERT_EQ(t->player.get(), &player->transform());
    harness.Frame(kFrame);
    EXPECT_TRUE(On(a));
}

TEST_F(TimeLineTest, LightsFlashAtTheirDistance) {
    Illumination* l = Light();
    TimePointData s = Segment(0);
    // The segment has neither activations nor deactivations, yet it is not dropped in the first
    // frame: a pending light group keeps it watched.
    s.illuminationDatas = {IlluminationData(4, l)};
    At(0);
    Timeline({s});
    harness.Frame(kFrame);
    EXPECT_FALSE(l->gameObject().activeSelf());
    At(4);
    harness.Frame(kFrame);
    EXPECT_TRUE(l->gameObject().activeSelf());
    EXPECT_TRUE(l->IsRising());
}

// ---- lights ---------------------------------------------------------------------------------

class LightTest : public TimeLineTest {};

// Alpha is beatForce times a progress between 0 and 1. Rising adds 5 * 0.1 = 0.5 of progress per
// frame, so alpha goes 0.25, 0.5. Falling takes off 2 * 0.1 = 0.2, so alpha drops by 0.1 per
// frame: 0.4 after the first and 0 after the fifth, when the object goes off.
TEST_F(LightTest, RisesToItsPeakThenFallsAndGoesOff) {
    Illumination* l = Light();
    l->beatForce = 0.5f;
    l->speedUp = 5;    // 0.2 s up
    l->speedDown = 2;  // 0.5 s down
    SpriteDisplay* s = l->GetComponent<SpriteDisplay>();
    l->Activate();
    harness.Frame(kFrame);
    EXPECT_NEAR(s->color.a, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(s->color.r, 1) << "only alpha changes";
    EXPECT_FLOAT_EQ(s->color.g, 0.5f);
    harness.Frame(kFrame);
    EXPECT_NEAR(s->color.a, 0.5f, 1e-5f);
    EXPECT_FALSE(l->IsRising()) << "the fall starts next frame";
    harness.Frame(kFrame);
    EXPECT_NEAR(s->color.a, 0.4f, 1e-5f);
    // Three more frames bring alpha from 0.4 to 0.1, so the light must still be on.
    harness.Frames(3, kFrame);
    EXPECT_TRUE(l->gameObject().activeSelf());
    harness.Frame(kFrame);
    EXPECT_NEAR(s->color.a, 0, 1e-5f);
    EXPECT_FALSE(l->gameObject().activeSelf());
}

TEST_F(LightTest, TheDelayIsWaitedOnceBeforeTheFirstRise) {
    Illumination* l = Light();
    l->delay = 0.25f;
    SpriteDisplay* s = l->GetComponent<SpriteDisplay>();
    l->Activate();
    // The delay of 0.25 s runs out within the third frame, but that frame does not draw the rise
    // yet. The fourth gives 0.025, the same as the first frame of an undelayed flash, so the
    // surplus 0.05 s is not carried over.
    harness.Frames(3, kFrame);
    EXPECT_FLOAT_EQ(s->color.a, 1) << "the display keeps its colour while the delay runs";
    harness.Frame(kFrame);
    EXPECT_NEAR(s->color.a, 0.025f, 1e-5f);
    // These 2.5 s let the whole flash end with the default speeds. The light must be off before
    // the second start, or that would be a restart in mid-flash.
    harness.Frames(25, kFrame);
    ASSERT_FALSE(l->gameObject().activeSelf());
    l->Activate();
    harness.Frame(kFrame);
    EXPECT_NEAR(s->color.a, 0.025f, 1e-5f) << "later flashes start at once";
}

TEST_F(LightTest, ActivatedAgainMidFlashRestartsTheRiseWithTheCurrentColour) {
    Illumination* l = Light();
    l->beatForce = 1;
    l->speedUp = 2;
    SpriteDisplay* s = l->GetComponent<SpriteDisplay>();
    l->Activate();
    harness.Frames(3, kFrame);
    ASSERT_NEAR(s->color.a, 0.6f, 1e-5f);
    // Changing green between the two starts shows which colour the restart uses: had the light
    // kept the one from its first start, green would return to 0.5.
    s->color.g = 0.9f;
    l->Activate();
    EXPECT_TRUE(l->IsRising());
    harness.Frame(kFrame);
    // A speed of 2 adds 0.2 per frame. Going on from 0.6 would give 0.8 here, so 0.2 proves that
    // the rise began anew.
    EXPECT_NEAR(s->color.a, 0.2f, 1e-5f) << "from alpha 0 again";
    EXPECT_FLOAT_EQ(s->color.g, 0.9f) << "with the colour the display had at the second start";
}

// Here the entries are seconds since the clock started, not distances. At 0.1 s nothing is due; at
// 0.2 s both groups are, but only the first fires and the second waits for the next frame. The
// clock is still on after firing its last group and goes off one frame later, when it finds the
// list empty.
TEST_F(LightTest, TheLightClockFiresOneGroupPerFrameThenSwitchesOff) {
    Illumination* a = Light();
    Illumination* b = Light();
    SceneObject* o = harness.engine().CreateObject("Lights");
    // The clock is off while its list is filled, because one that starts with an empty list
    // switches itself off at once.
    o->SetActive(false);
    auto* clock = o->AddComponent<IlluminationOptimizator>();
    clock->illuminationDatas = {IlluminationData(0.15f, a), IlluminationData(0.2f, b)};
    o->SetActive(true);
    harness.Frame(kFrame);
    EXPECT_FALSE(a->gameObject().activeSelf());
    harness.Frame(kFrame);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_FALSE(b->gameObject().activeSelf()) << "one group per frame";
    harness.Frame(kFrame);
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_TRUE(o->activeSelf());
    harness.Frame(kFrame);
    EXPECT_FALSE(o->activeSelf()) << "nothing left: it switches itself off";
}

// The component is added to an active object, so it starts with an empty list and turns the object
// off before AddComponent returns, without any frame.
TEST_F(LightTest, ALightClockWithoutGroupsIsOffFromTheStart) {
    SceneObject* o = harness.engine().CreateObject("Lights");
    o->AddComponent<IlluminationOptimizator>();
    EXPECT_FALSE(o->activeSelf());
}

}  // namespace
}  // namespace cadence

/*
 * Runs an engine through a Harness and checks the order of lifecycle calls, destruction, copying,
 * tag search, scene loading, fixed steps and random numbers. The lifecycle cases play a script and
 * compare the shared Journal with an expected list; the other tests mostly read engine state or
 * handles before and after a frame. A Recorder reads its id from NextId while it is constructed,
 * so an id has to be set before AddComponent. The journal is a function static that outlives a
 * single test, so a test that compares it clears it first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/harness/harness.h"
#include "recorder.h"

namespace cadence {
namespace {

using testing::Journal;
using testing::Recorder;
using Lines = std::vector<std::string>;

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct LifecycleCase {
    const char* name;
    std::function<void(Harness&)> script;
    Lines expected;
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, CallsArriveInOrder) {
    Harness h;
    // Lines left by an earlier case would otherwise stand in front of this one's. The harness is
    // destroyed only after the comparison, so nothing its teardown might journal can reach the
    // expected lists.
    Journal().clear();
    GetParam().script(h);
    EXPECT_EQ(Journal(), GetParam().expected);
}

// Gives one Recorder its own id. NextId is set before AddComponent because the id is copied in the
// member initialiser and Awake may already use it inside that call. It goes back to "r"
// afterwards, since tests that add a Recorder directly expect that default in the journal.
Recorder* AddRecorder(SceneObject* o, const char* id) {
    testing::NextId() = id;
    auto* r = o->AddComponent<Recorder>();
    testing::NextId() = "r";
    return r;
}

INSTANTIATE_TEST_SUITE_P(
    Core, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"ActiveObject",
                      [](Harness& h) {
                          AddRecorder(h.engine().CreateObject("a"), "a");
                          h.Frame();
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.Update"}},
        LifecycleCase{"InactiveObjectWaitsForActivation",
                      [](Harness& h) {
                          auto* o = h.engine().CreateObject("a");
                          // The object is switched off before the component is added, or Awake and
                          // OnEnable would come at once inside AddComponent.
                          o->SetActive(false);
                          AddRecorder(o, "a");
                          h.Frame();
                          // The marker splits the journal in two. With nothing expected before it,
                          // the case also proves that a frame sends no calls to a component on an
                          // inactive object.
                          Journal().push_back("--");
                          o->SetActive(true);
                          h.Frame();
                      },
                      {"--", "a.Awake", "a.OnEnable", "a.Start", "a.Update"}},
        LifecycleCase{"DisabledComponentAwakesButDoesNotStart",
                      [](Harness& h) {
                          auto* o = h.engine().CreateObject("a");
                          // Being inactive here gives room to disable the component before its
                          // first call; on an active object OnEnable would already have run.
                          o->SetActive(false);
                          auto* r = AddRecorder(o, "a");
                          r->SetEnabled(false);
                          o->SetActive(true);
                          h.Frame();
                          // Awake falls before the marker and OnEnable after it: activating the
                          // object wakes even a disabled component, while OnEnable and Start wait
                          // for the component's own switch.
                          Journal().push_back("--");
                          r->SetEnabled(true);
                          h.Frame();
                      },
                      {"a.Awake", "--", "a.OnEnable", "a.Start", "a.Update"}},
        LifecycleCase{"ReactivationResumesWithoutAwakeOrStart",
                      [](Harness& h) {
                          auto* o = h.engine().CreateObject("a");
                          AddRecorder(o, "a");
                          h.Frame();
                          o->SetActive(false);
                          // This frame must leave no trace: the expected list goes straight from
                          // OnDisable to the second OnEnable.
                          h.Frame();
                          o->SetActive(true);
                          h.Frame();
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable", "a.OnEnable", "a.Update"}},
        LifecycleCase{"ParentDeactivationSilencesChildren",
                      [](Harness& h) {
                          auto* p = h.engine().CreateObject("p");
                          auto* c = h.engine().CreateObject("c", &p->transform());
                          AddRecorder(p, "p");
                          AddRecorder(c, "c");
                          h.Frame();
                          // Drops the setup calls, so the expected list holds just what the
                          // deactivation causes, parent first.
                          Journal().clear();
                          p->SetActive(false);
                          h.Frame();
                          // The child's own flag stays true and only the inherited state drops,
                          // which is what lets it come back with its parent.
                          EXPECT_FALSE(c->activeInHierarchy());
                          EXPECT_TRUE(c->activeSelf());
                      },
                      {"p.OnDisable", "c.OnDisable"}},
        LifecycleCase{"DestroyAtEndOfFrame",
                      [](Harness& h) {
                          auto* o = h.engine().CreateObject("a");
                          AddRecorder(o, "a");
                          h.Frame();
                          // Destroy only queues the object. It still gets the Update of the
                          // following frame, then OnDisable and OnDestroy when that frame ends.
                          h.engine().Destroy(o);
                          Journal().push_back("queued");
                          h.Frame();
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "queued", "a.Update", "a.OnDisable",
                       "a.OnDestroy"}},
        LifecycleCase{"CreationBatchDefersCallsUntilItEnds",
                      [](Harness& h) {
                          {
                              // The inner braces end the batch before the frame runs. Awake and
                              // OnEnable then come as a pair for each object, p before c, and both
                              // Starts come before either Update.
                              Engine::CreationBatch batch(h.engine());
                              auto* p = h.engine().CreateObject("p");
                              AddRecorder(p, "p");
                              AddRecorder(h.engine().CreateObject("c", &p->transform()), "c");
                              Journal().push_back("built");
                          }
                          h.Frame();
                      },
                      {"built", "p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.Start", "c.Start", "p.Update",
                       "c.Update"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Destruction, HandlesReadEmptyAfterTheFrame) {
    Harness h;
    auto* o = h.engine().CreateObject("a");
    auto* r = o->AddComponent<Recorder>();
    // An object, an added component and the built-in transform are held by separate handles, and a
    // single Destroy of the object must empty them all.
    Ref<SceneObject> objRef(o);
    Ref<Recorder> compRef(r);
    Ref<Transform> trRef(&o->transform());
    h.engine().Destroy(o);
    EXPECT_TRUE(objRef) << "still there until the end of the frame";
    h.Frame();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(trRef);
    EXPECT_EQ(compRef.get(), nullptr);
}

TEST(Destruction, DestroyingAComponentKeepsItsObject) {
    Harness h;
    auto* o = h.engine().CreateObject("a");
    Ref<Recorder> r(o->AddComponent<Recorder>());
    // Only the component is queued here. The object has to outlive it and no longer list it, so
    // GetComponent returns null.
    h.engine().Destroy(r.get());
    h.Frame();
    EXPECT_FALSE(r);
    EXPECT_TRUE(o->IsAlive());
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
}

TEST(Destruction, ChildrenGoWithTheirParent) {
    Harness h;
    auto* p = h.engine().CreateObject("p");
    Ref<SceneObject> child(h.engine().CreateObject("c", &p->transform()));
    // Only the parent is destroyed explicitly. The empty object list shows that the child was
    // removed as well, not merely detached to live on as a root.
    h.engine().Destroy(p);
    h.Frame();
    EXPECT_FALSE(child);
    EXPECT_TRUE(h.engine().objects().empty());
}

TEST(Instantiate, DeepCopyPointsInnerHandlesAtTheCopies) {
    Harness h;
    SceneObject* tpl = h.engine().CreateTemplate("pad");
    SceneObject* tplChild = h.engine().CreateObject("spark", &tpl->transform());
    tplChild->transform().SetLocalPosition({1, 2, 0});
    auto* rec = tpl->AddComponent<Recorder>();
    // One handle points inside the copied tree and the other, set below, points outside it.
    // Copying must re-point the first to the new child and leave the second alone.
    rec->other = tplChild;
    SceneObject* outside = h.engine().CreateObject("outside");
    auto* rec2 = tplChild->AddComponent<Recorder>();
    rec2->other = outside;
    // Cleared after the template is built, so the journal holds the calls of the copy alone: one
    // Awake and OnEnable pair for each of its two Recorders.
    Journal().clear();

    SceneObject* copy = h.engine().Instantiate(*tpl);
    ASSERT_EQ(copy->transform().childCount(), 1);
    SceneObject& copyChild = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copy->GetComponent<Recorder>()->other.get(), &copyChild);
    EXPECT_EQ(copyChild.GetComponent<Recorder>()->other.get(), outside) << "handles out of the tree stay";
    EXPECT_EQ(copyChild.transform().localPosition(), (Vec3{1, 2, 0}));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tpl->activeInHierarchy()) << "templates never run";
    EXPECT_EQ(Journal(), (Lines{"r.Awake", "r.OnEnable", "r.Awake", "r.OnEnable"}));
}

TEST(Instantiate, WorldPlacementUnderParent) {
    Harness h;
    auto* parent = h.engine().CreateObject("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    auto* original = h.engine().CreateObject("o");
    original->transform().SetLocalPosition({1, 1, 0});
    // The last argument chooses what is kept. With false the local position (1, 1, 0) stays and
    // the parent's offset is added, giving (11, 1, 0). With true the world position stays (1, 1,
    // 0), so the local x must become -9 under a parent at 10.
    auto* local = h.engine().Instantiate(*original, &parent->transform(), false);
    auto* world = h.engine().Instantiate(*original, &parent->transform(), true);
    EXPECT_EQ(local->transform().position(), (Vec3{11, 1, 0}));
    EXPECT_EQ(world->transform().position(), (Vec3{1, 1, 0}));
}

TEST(Tags, FindsActiveObjectsOnly) {
    Harness h;
    auto* a = h.engine().CreateObject("a");
    a->tag = "Player";
    auto* b = h.engine().CreateObject("b");
    b->tag = "Player";
    // This object carries the same tag but is inactive, so both searches must pass over it and the
    // count is 1, not 2.
    b->SetActive(false);
    EXPECT_EQ(h.engine().FindWithTag("Player"), a);
    EXPECT_EQ(h.engine().FindObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(h.engine().FindWithTag("Music"), nullptr);
}

TEST(Scenes, LoadKeepsMarkedObjectsAndTakesEffectAtFrameEnd) {
    Harness h;
    // The position in this list is the build index, so LoadScene(1) below means "Two".
    h.engine().SetBuildList({"One", "Two"});
    h.engine().RegisterSceneBuilder("One", [](const std::string&, std::string&) {
        // A builder is handed only two strings, so it reaches the engine through
        // Engine::Current().
        Engine::Current().CreateObject("one-thing");
        return true;
    });
    h.engine().RegisterSceneBuilder("Two", [](const std::string&, std::string&) {
        Engine::Current().CreateObject("two-thing");
        return true;
    });
    std::string error;
    ASSERT_TRUE(h.engine().LoadSceneNow("One", error)) << error;
    auto* music = h.engine().CreateObject("music");
    // Marked objects survive the scene change; "one-thing" is left unmarked to show the opposite.
    music->DontDestroyOnLoad();
    Ref<SceneObject> oneThing(h.engine().Find("one-thing"));

    h.engine().LoadScene(1);
    EXPECT_EQ(h.engine().activeScene().name, "One") << "not before the frame ends";
    EXPECT_TRUE(oneThing);
    h.Frame();
    EXPECT_EQ(h.engine().activeScene().name, "Two");
    EXPECT_EQ(h.engine().activeScene().buildIndex, 1);
    EXPECT_FALSE(oneThing);
    EXPECT_NE(h.engine().Find("music"), nullptr);
    EXPECT_NE(h.engine().Find("two-thing"), nullptr);
}

TEST(Scenes, FailedBuildLeavesNothingHalfMade) {
    Harness h;
    h.engine().RegisterSceneBuilder("Broken", [](const std::string&, std::string& err) {
        // Made before the builder reports failure, so there is something to remove. The error text
        // set next must reach the caller of LoadSceneNow unchanged.
        Engine::Current().CreateObject("half");
        err = "broken on purpose";
        return false;
    });
    std::string error;
    EXPECT_FALSE(h.engine().LoadSceneNow("Broken", error));
    EXPECT_EQ(error, "broken on purpose");
    h.Frame();
    EXPECT_EQ(h.engine().Find("half"), nullptr);
    // A name that has no builder at all is also reported as a failure.
    EXPECT_FALSE(h.engine().LoadSceneNow("Nowhere", error));
}

TEST(Scenes, ALoadOfAMissingSceneKeepsTheCurrentOne) {
    Harness h;
    h.engine().RegisterSceneBuilder("One", [](const std::string&, std::string&) {
        Engine::Current().CreateObject("one-thing");
        return true;
    });
    std::string error;
    ASSERT_TRUE(h.engine().LoadSceneNow("One", error)) << error;
    // A file loader answers for the names its probe knows.
    h.engine().SetSceneLoader([](const std::string&, std::string&) {
        Engine::Current().CreateObject("from-file");
        return true;
    });
    // The probe only says whether a name exists, while the loader above does the building.
    // HasScene accepts a name known to either the builders or the probe.
    h.engine().SetSceneProbe([](const std::string& name) { return name == "OnDisk"; });
    EXPECT_TRUE(h.engine().HasScene("One"));
    EXPECT_TRUE(h.engine().HasScene("OnDisk"));
    EXPECT_FALSE(h.engine().HasScene("Shop"));

    // Emptied so that the message looked for below can only come from this load.
    Log::Clear();
    h.engine().LoadScene("Shop");
    h.Frame();
    EXPECT_EQ(h.engine().activeScene().name, "One");
    EXPECT_NE(h.engine().Find("one-thing"), nullptr) << "the scene shown stays whole";
    EXPECT_TRUE(Log::Contains("no scene named 'Shop'; staying on 'One'"));

    // "OnDisk" has no registered builder, so it passes through the probe and is built by the
    // loader.
    h.engine().LoadScene("OnDisk");
    h.Frame();
    EXPECT_EQ(h.engine().activeScene().name, "OnDisk");
    EXPECT_NE(h.engine().Find("from-file"), nullptr);
}

TEST(Time, FixedStepsFollowScaledTime) {
    Harness h;
    auto* r = h.engine().CreateObject("a")->AddComponent<Recorder>();
    h.Frames(60, 1.0f / 60.0f);  // one second: 50 steps of 0.02
    EXPECT_EQ(r->fixedUpdates, 50);
    // Fixed steps use scaled time and stop, but Update goes on: 60 frames before and 30 now make
    // the 90 updates expected below.
    Time::SetTimeScale(0);
    h.Frames(30);
    EXPECT_EQ(r->fixedUpdates, 50) << "time scale 0 stops physics";
    EXPECT_EQ(r->updates, 90) << "frames still run";
    Time::SetTimeScale(1);
    h.Frame(5.0f);  // a hitch is clamped to 1/3 s
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
}

TEST(RandomNumbers, SeededAndInRange) {
    Harness h;
    // The same seed must replay the same numbers exactly, which is why the second run is compared
    // with equality and not a tolerance.
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(-1.0f, 1.0f));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(-1.0f, 1.0f), first[static_cast<size_t>(i)]);
    bool sawTop = false;
    for (int i = 0; i < 10000; ++i) {
        // The integer range leaves out its upper end, so 0 to 3 yields 0, 1 or 2, and sawTop
        // proves that 2 does turn up. The float range below may return its upper end.
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawTop |= v == 2;
        float f = Random::Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawTop);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

// A template with many objects grows the engine's own lists while it is copied; only the
// components' handles may be re-pointed (this read freed memory once).
TEST(Instantiate, LargeTemplateCopiesCleanly) {
    Harness h;
    SceneObject* tpl = h.engine().CreateTemplate("row");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 40; ++i) kids.push_back(h.engine().CreateObject("k" + std::to_string(i), &tpl->transform()));
    auto* rec = tpl->AddComponent<testing::Recorder>();
    // Points at the last of the 40 children, index 39, so finding the matching copy depends on the
    // whole tree having been copied. Three rounds make 123 new objects in all.
    rec->other = kids.back();
    for (int n = 0; n < 3; ++n) {
        SceneObject* copy = h.engine().Instantiate(*tpl);
        ASSERT_EQ(copy->transform().childCount(), 40);
        EXPECT_EQ(copy->GetComponent<testing::Recorder>()->other.get(), &copy->transform().GetChild(39)->gameObject());
    }
    h.Frame();
}

}  // namespace
}  // namespace cadence

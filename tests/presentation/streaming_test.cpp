// Scenery streaming and decoration: chunks switched at authored points, seen decoration cleaned
// up, particles started at first sight, flickering lights, pulsing arrows, turning shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_display.h"
#include "platform/render/texture.h"
#include "presentation/arrow.h"
#include "presentation/bg_light.h"
#include "presentation/chunks_controller.h"
#include "presentation/optimize_cleaner.h"
#include "presentation/particle_optimizer.h"
#include "presentation/rotate_object.h"
#include "trigger_fixture.h"

namespace cadence {
namespace {

// Every test gets its own fixture, so objects, colliders and time never carry over. The camera
// built in the constructor is what "seen" is measured against in the decoration tests: x = 5 is in
// view, while 20 and beyond is out of it.
class StreamingTest : public ::testing::Test {
  protected:
    StreamingTest() {
        Screen::SetSize(160, 90);  // with orthographic size 5 the view reaches x = ±8.9
        SceneObject* cam = harness.engine().CreateObject("Main Camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 5;
        white = Texture::Solid(4, 4, Color::White(), "white");
    }
    SceneObject* Shown(const std::string& name, Vec2 at) {
        SceneObject* o = harness.engine().CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<SpriteDisplay>()->sprite = Sprite::Create(white, 4);
        return o;
    }
    // Chunks are on by default so that a chunk found off later must have been switched off by the
    // controller.
    SceneObject* Chunk(int i, bool on = true) {
        SceneObject* o = harness.engine().CreateObject("chunk " + std::to_string(i));
        o->SetActive(on);
        return o;
    }
    // The order of chunks matters, because a chunk's position in this vector is the id that the
    // states refer to. The zone is one unit wide, and it is the controller that places it at the
    // switch points.
    Chunks_Controller* Controller(std::vector<SceneObject*> chunks, std::vector<ChunksState> states) {
        SceneObject* o = harness.engine().CreateObject("Chunks");
        o->layer = 0;
        auto* zone = o->AddComponent<BoxCollider>();
        zone->isTrigger = true;
        zone->movable = true;
        zone->size = {1, 40};
        auto* c = o->AddComponent<Chunks_Controller>();
        for (SceneObject* ch : chunks) c->chunks.emplace_back(ch);
        // The lists are filled after the component was added to an active object, so the
        // controller can only read them in a later frame. Tests therefore run at least one frame
        // before they look at the chunks.
        c->chunksStates = std::move(states);
        return c;
    }
    static ChunksState State(std::vector<int> on, std::vector<int> off, float x) {
        ChunksState s;
        s.activateChunkIds = std::move(on);
        s.deactivateChunkIds = std::move(off);
        s.triggerPosition = {x, 0};
        return s;
    }

    Harness harness;
    std::shared_ptr<Texture> white;
};

// Chunks 1 and 2 are authored on, so finding them off proves that the start switched them. The
// listed point would turn chunk 0 off, but nobody enters the zone, so its lists stay unapplied.
TEST_F(StreamingTest, StartingLeavesOnlyChunkZeroOn) {
    SceneObject* a = Chunk(0);
    SceneObject* b = Chunk(1);
    SceneObject* c = Chunk(2);
    Chunks_Controller* ctl = Controller({a, b, c}, {State({1}, {0}, 30)});
    harness.Frame();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    EXPECT_FLOAT_EQ(ctl->transform().position().x, 30) << "the zone waits at the first switch point";
}

// The start switches off the chunks after the first and does not force chunk 0 on: authored off,
// it stays off.
TEST_F(StreamingTest, ChunkZeroKeepsItsAuthoredState) {
    SceneObject* a = Chunk(0, false);
    Controller({a, Chunk(1)}, {State({1}, {}, 30)});
    harness.Frame();
    EXPECT_FALSE(a->activeSelf());
}

// With an empty state list even chunk 1 stays on, unlike in a normal start, and the controller
// switches its own object off because it has no point to wait at.
TEST_F(StreamingTest, WithoutSwitchPointsTheControllerLeavesEverythingAsAuthored) {
    SceneObject* b = Chunk(1);
    Chunks_Controller* ctl = Controller({Chunk(0), b}, {});
    harness.Frame();
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(ctl->gameObject().activeSelf());
}

// One switch point's lists and the result expected after it fired, given that the start has left
// only chunk 0 on.
struct SwitchCase {
    const char* name;
    std::vector<int> on, off;
    std::vector<bool> expected;  // chunks 0..2 after the switch
};

class SwitchPoints : public StreamingTest, public ::testing::WithParamInterface<SwitchCase> {};

// Chunk 0 on, chunks 1 and 2 off when the character enters the zone.
TEST_P(SwitchPoints, TheCharacterEnteringTheZoneSwitchesTheListedChunks) {
    std::vector<SceneObject*> chunks = {Chunk(0), Chunk(1), Chunk(2)};
    // The second point lies at 50, beyond the runner's reach. It keeps the controller alive after
    // the first switch, which would otherwise be the last one and turn the controller off, and it
    // gives the zone a place to hop to.
    Chunks_Controller* ctl = Controller(chunks, {State(GetParam().on, GetParam().off, 3), State({}, {}, 50)});
    testing::MakeRunner({0, 0});
    harness.Frames(25, testing::kStep);  // 5 units at 10 units/s
    // The chunk states mean nothing unless exactly one point has fired, so the test stops here if
    // the runner missed the zone.
    ASSERT_EQ(ctl->CurrentState(), 1);
    for (size_t i = 0; i < chunks.size(); ++i)
        EXPECT_EQ(chunks[i]->activeSelf(), GetParam().expected[i]) << "chunk " << i;
    EXPECT_FLOAT_EQ(ctl->transform().position().x, 50) << "the zone hops to the next point";
}

// The off list is applied after the on list, so a chunk named in both ends off. With three chunks
// the valid ids are 0 to 2: id 3 is skipped, and in {3, 2} the 2 behind it is still handled, so a
// bad id does not end the list.
INSTANTIATE_TEST_SUITE_P(
    Presentation, SwitchPoints,
    ::testing::Values(SwitchCase{"OnThenOff", {1, 2}, {0}, {false, true, true}},
                      SwitchCase{"InBothListsEndsOff", {1}, {1}, {true, false, false}},
                      SwitchCase{"IndexEqualToTheCountIsSkipped", {3, 2}, {3}, {true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamingTest, OneStepFiresOneSwitchPointThoughBothCollidersEnter) {
    std::vector<SceneObject*> chunks = {Chunk(0), Chunk(1), Chunk(2)};
    // The second point stands where the first is: only a second entry could fire it.
    Chunks_Controller* ctl = Controller(chunks, {State({1}, {}, 3), State({2}, {}, 3.2f), State({}, {}, 90)});
    testing::MakeRunner({0, 0}, {10, 0}, /*secondCollider=*/true);
    // The loop ends with the very step that fires the first point, so the assertion sees what that
    // single step did. Running on could let a later entry fire the second point. Twenty steps
    // cover 4 units, enough to reach a zone centred at 3.
    for (int i = 0; i < 20 && ctl->CurrentState() == 0; ++i) harness.Frame(testing::kStep);
    ASSERT_EQ(ctl->CurrentState(), 1);
    // Chunk 2 belongs to the second point, so it would be on if the second collider's entry had
    // counted in the same step.
    EXPECT_FALSE(chunks[2]->activeSelf());
}

TEST_F(StreamingTest, OnlyThePlayerFiresASwitchPoint) {
    SceneObject* b = Chunk(1);
    Chunks_Controller* ctl = Controller({Chunk(0), b}, {State({1}, {}, 3)});
    SceneObject* other = testing::MakeRunner({0, 0});
    // The run is the same as in the switching tests; only the tag differs, so the tag alone
    // decides that nothing fires.
    other->tag = "Untagged";
    harness.Frames(25, testing::kStep);
    EXPECT_EQ(ctl->CurrentState(), 0);
    EXPECT_FALSE(b->activeSelf());
}

// The single point still applies its lists before the controller goes off, so chunk 1 ends on.
TEST_F(StreamingTest, TheLastSwitchPointSpendsTheController) {
    SceneObject* b = Chunk(1);
    Chunks_Controller* ctl = Controller({Chunk(0), b}, {State({1}, {}, 3)});
    testing::MakeRunner({0, 0});
    harness.Frames(25, testing::kStep);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(ctl->gameObject().activeSelf());
}

// ---- decoration -----------------------------------------------------------------------------

TEST_F(StreamingTest, SeenDecorationIsSwitchedOffOnceItLeavesTheView) {
    SceneObject* d = Shown("light", {5, 0});
    auto* cleaner = d->AddComponent<OptimizeCleaner>();
    harness.Frame();
    EXPECT_TRUE(cleaner->IsShow());
    // The jump goes from inside the view to outside it between two frames. The object goes off
    // because it had been seen before, not merely because it is out of view.
    d->transform().SetPosition({-20, 0, 0});
    harness.Frame();
    EXPECT_FALSE(d->activeSelf());
}

// All three components share the rule that being out of view counts only after a first sight. The
// first object jumps from 40 to -40 between frames, so no frame draws it inside the view; the
// other two stay far to the right.
TEST_F(StreamingTest, DecorationNeverSeenIsNeverSwitchedOff) {
    SceneObject* d = Shown("far", {40, 0});
    d->AddComponent<OptimizeCleaner>();
    SceneObject* p = Shown("far sparks", {60, 0});
    p->AddComponent<ParticleOptimizer>();
    SceneObject* a = Shown("far arrow", {80, 0});
    a->AddComponent<Arrow>();
    harness.Frames(5);
    d->transform().SetPosition({-40, 0, 0});  // moved past without ever being in view
    harness.Frames(5);
    EXPECT_TRUE(d->activeSelf());
    EXPECT_TRUE(p->activeSelf());
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(StreamingTest, ParticlesStartAtFirstSightAndStopForGoodAfter) {
    SceneObject* d = Shown("sparks", {20, 0});
    SceneObject* effect = harness.engine().CreateObject("effect");
    effect->SetActive(false);
    // The effect is a separate object, so it can stay off while the decoration that watches for
    // the view is on.
    d->AddComponent<ParticleOptimizer>()->particleObject = effect;
    harness.Frame();
    EXPECT_FALSE(effect->activeSelf()) << "not simulated while unseen";
    d->transform().SetPosition({4, 0, 0});
    harness.Frame();
    EXPECT_TRUE(effect->activeSelf());
    // Switching the effect off by hand while the decoration stays in view shows that visibility is
    // not applied again in each frame; otherwise the next frame would turn it back on.
    effect->SetActive(false);
    d->transform().SetPosition({5, 0, 0});
    harness.Frame();
    EXPECT_FALSE(effect->activeSelf()) << "only the first sight switches it on";
    d->transform().SetPosition({-30, 0, 0});
    harness.Frame();
    EXPECT_FALSE(d->activeSelf());
}

TEST_F(StreamingTest, ArrowPulsesBetweenItsSizesWhileInView) {
    SceneObject* o = Shown("arrow", {2, 0});
    auto* arrow = o->AddComponent<Arrow>();
    arrow->minScale = 0.5f;
    arrow->maxScale = 1;
    arrow->animationTime = 0.5f;
    harness.Frame(0.1f);  // starts at 0.5; seen after this frame's drawing
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 0.5f);
    // The range of 0.5 is crossed in 0.5 s, so each 0.1 s frame changes the scale by 0.1: five
    // frames lead from 0.5 to 1, three back to 0.7, two more to 0.5, and one up to 0.6.
    harness.Frames(5, 0.1f);
    EXPECT_NEAR(arrow->Scale(), 1, 1e-4f) << "half a second to the largest size";
    EXPECT_FLOAT_EQ(o->transform().localScale().z, 1);
    harness.Frames(3, 0.1f);
    EXPECT_NEAR(arrow->Scale(), 0.7f, 1e-4f) << "shrinking";
    harness.Frames(2, 0.1f);
    EXPECT_NEAR(arrow->Scale(), 0.5f, 1e-4f) << "back in the next half second";
    harness.Frame(0.1f);
    EXPECT_NEAR(arrow->Scale(), 0.6f, 1e-4f) << "and growing again";
    o->transform().SetPosition({-30, 0, 0});
    harness.Frame(0.1f);
    EXPECT_FALSE(o->activeSelf()) << "gone once it has left the view";
}

TEST_F(StreamingTest, RotatingShapeTurnsAtItsRate) {
    SceneObject* shape = Shown("shape", {0, 0});
    SceneObject* holder = harness.engine().CreateObject("holder");
    auto* r = holder->AddComponent<RotateObject>();
    r->speed = 90;
    r->t = &shape->transform();
    // At 90 degrees per second, five frames of 0.1 s give 45 degrees.
    harness.Frames(5, 0.1f);
    EXPECT_NEAR(shape->transform().eulerAngles().z, 45, 1e-3f);
    EXPECT_NEAR(holder->transform().eulerAngles().z, 0, 1e-3f) << "it turns its target, not itself";
}

TEST_F(StreamingTest, BackgroundLightFlickersInFiveStepsFirst) {
    SceneObject* o = Shown("glow", {0, 0});
    // The object is off while the component is added and its colours are set, so the light starts
    // with these colours when it is switched on.
    o->SetActive(false);
    auto* light = o->AddComponent<BG_Light>();
    light->transparentColor = {0, 0, 0, 0};
    light->tikColor = {1, 1, 1, 1};
    SpriteDisplay* s = o->GetComponent<SpriteDisplay>();
    o->SetActive(true);
    // The first sample is taken before any frame has run: switching the object on already puts the
    // display at the transparent colour.
    std::vector<float> seen = {s->color.a};
    for (int i = 0; i < 12; ++i) {
        harness.Frame(0.02f);
        seen.push_back(s->color.a);
    }
    const std::vector<float> fadeIn = {0, 0.2f, 0.4f, 0.6f, 0.8f};
    for (size_t i = 0; i < fadeIn.size(); ++i) EXPECT_NEAR(seen[i], fadeIn[i], 1e-5f) << "step " << i;
    bool fadedOut = false;
    // The bound of 0.79 lies just under the 0.8 of the fifth sample, so staying at that level does
    // not count as fading. Demanding more than 0 rules out a plain jump to dark: some sample must
    // lie in between.
    for (size_t i = 5; i < seen.size(); ++i) fadedOut |= seen[i] < 0.79f && seen[i] > 0;
    EXPECT_TRUE(fadedOut) << "then it fades back";
}

}  // namespace
}  // namespace cadence

// The colour, texture, camera-shake, particle and block-event triggers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/camera_follow.h"
#include "platform/render/material.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/texture.h"
#include "presentation/beat_trigger.h"
#include "presentation/block_move.h"
#include "presentation/block_scale.h"
#include "presentation/camera_shake_trigger.h"
#include "presentation/color_trigger.h"
#include "presentation/event_object_system.h"
#include "presentation/particles_controller.h"
#include "presentation/texture_trigger.h"
#include "tests/presentation/trigger_fixture.h"

namespace cadence {
namespace {

using testing::kStep;
using testing::MakeRunner;
using testing::MakeZone;

/// A beat trigger with no beats of its own (a spent-looking zone far away) that the colour and
/// texture triggers call; it records nothing but its state.
BeatTrigger* MakeBeatTarget() {
    // Stands far to the left of the runner's path, which goes from x 0 to about 30, so the beat
    // zone itself is not entered during the tests.
    BoxCollider* zone = MakeZone("Beats", {-500, 0}, {1, 1});
    auto* beat = zone->gameObject().AddComponent<BeatTrigger>();
    beat->boxCollider2D = zone;
    // A single record that repeats the zone's own place and size.
    beat->triggerDatas.emplace_back(Vec2{-500, 0}, Vec2{1, 1});
    LerpColorData palette;
    // Three colours because the colour records in this file ask for indices 0 to 2; a shorter list
    // would leave some of them without an entry.
    palette.colors = {Color{0, 0, 0, 1}, Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
    beat->beatTriggerData.lerpColorDatas = {palette};
    TextureTransitionData tex;
    tex.material = Material::Create(MaterialKind::Background);
    // Two transitions and two blends, since the texture records use indices 0 and 1 for both.
    tex.textureTransitions = {TextureTransition{}, TextureTransition{}};
    tex.lerps = {0, 1};
    beat->beatTriggerData.textureTransitionDatas = {tex};
    return beat;
}

// Hides the concrete trigger behind the base pointer and a counter, so one test body can drive
// every kind. The scene objects belong to the harness, so a Built must not be used after its
// Harness is gone.
struct Built {
    Trigger* trigger = nullptr;
    std::function<int()> acts;  // how many records have been carried out
};

/// Each trigger kind with `records` records, the first zone at x 5 and one every 5 units.
struct Kind {
    const char* name;
    // Needs a live Harness when it is called, because it creates its objects in the current
    // engine.
    std::function<Built(int records)> make;
};

// The factories capture nothing and build a new set of objects per call, so the list can be reused
// for several harnesses. The counters have different names in the trigger classes, which is why
// each factory supplies its own lambda.
std::vector<Kind> Kinds() {
    return {
        {"ColorTrigger",
         [](int n) {
             BeatTrigger* beat = MakeBeatTarget();
             BoxCollider* zone = MakeZone("Colors", {0, 0}, {0.5f, 4});
             auto* t = zone->gameObject().AddComponent<ColorTrigger>();
             t->beatTrigger = beat;
             t->boxCollider = zone;
             // The colour index alternates 1, 2, 1, so neighbouring records ask for different
             // colours, and it stays inside the three that the beat target offers.
             for (int i = 0; i < n; ++i)
                 t->colorTriggerDatas.push_back({1 + i % 2, {5.0f + 5 * i, 0, 0}, {}, {0.5f, 4}});
             return Built{t, [t] { return t->currentIndex(); }};
         }},
        {"TextureTrigger",
         [](int n) {
             BeatTrigger* beat = MakeBeatTarget();
             BoxCollider* zone = MakeZone("Textures", {0, 0}, {0.5f, 4});
             auto* t = zone->gameObject().AddComponent<TextureTrigger>();
             t->beatTrigger = beat;
             t->boxCollider2D = zone;
             // The last two values are the texture and blend indices. Both stay at 0 or 1, the
             // range that MakeBeatTarget fills.
             for (int i = 0; i < n; ++i)
                 t->textureTriggerDatas.push_back({{5.0f + 5 * i, 0}, {0.5f, 4}, 1, i % 2});
             return Built{t, [t] { return t->index(); }};
         }},
        {"CameraShakeTrigger",
         [](int n) {
             SceneObject* cam = Engine::Current().CreateObject("Camera");
             auto* follow = cam->AddComponent<CameraFollow>();
             BoxCollider* zone = MakeZone("Shakes", {0, 0}, {0.5f, 4});
             auto* t = zone->gameObject().AddComponent<CameraShakeTrigger>();
             t->cameraFollow = follow;
             // The second value is the shake's duration: 0.5 s, which is also the time a runner at
             // 10 units a second needs from one zone to the next.
             for (int i = 0; i < n; ++i) t->cameraShakeDatas.emplace_back(0.3f, 0.5f, Vec2{5.0f + 5 * i, 0});
             return Built{t, [t] { return t->currentIndex(); }};
         }},
        {"ParticlesController",
         [](int n) {
             SceneObject* fx = Engine::Current().CreateObject("Particles");
             auto* emitter = fx->AddComponent<ParticleEmitter>();
             BoxCollider* zone = MakeZone("ParticleZone", {0, 0}, {0.5f, 4});
             auto* t = zone->gameObject().AddComponent<ParticlesController>();
             t->particles = emitter;
             // The controller gets a material of its own here because its records write a colour
             // into it; no texture is given, so that part is left alone.
             t->material = Material::Create(MaterialKind::Particles);
             // Record i stands for the time up to entry i + 1: n records, n entries.
             for (int i = 0; i < n; ++i)
                 t->particlesDatas.push_back({nullptr, Color{1, 1, 1, 1}, true, {5.0f + 5 * i, 0}});
             return Built{t, [t] { return t->current(); }};
         }},
        {"EventObjectSystem",
         [](int n) {
             BoxCollider* zone = MakeZone("Events", {0, 0}, {0.5f, 4});
             auto* t = zone->gameObject().AddComponent<EventObjectSystem>();
             // The block lists are empty, so an entry does nothing but move the record counter on.
             for (int i = 0; i < n; ++i) t->eventDatas.push_back({{5.0f + 5 * i, 0}, {}, i});
             return Built{t, [t] { return t->currentIndex(); }};
         }},
    };
}

// The runner carries a second collider, so two colliders pass through each zone, yet the count
// must equal the number of records. It must also stay there after the last zone, when the trigger
// has switched its own object off.
TEST(PositionalTriggers, EachKindActsOncePerRecordThenRetires) {
    for (const Kind& kind : Kinds()) {
        // With one record the first is also the last; with three there is a middle one that has to
        // hand over to a successor.
        for (int records : {1, 3}) {
            SCOPED_TRACE(std::string(kind.name) + " with " + std::to_string(records) + " records");
            // Declared before the Built and made anew per round: the factories need a current
            // engine, and objects of an earlier round must not meet this runner.
            Harness h;
            Built b = kind.make(records);
            MakeRunner({0, 0}, {10, 0}, /*secondCollider=*/true);
            h.Frame(kStep);  // starts
            EXPECT_TRUE(b.trigger->gameObject().activeSelf());
            EXPECT_EQ(b.acts(), 0);
            // 150 steps at 10 units a second make 30 units, twice the distance to the last zone at
            // x 15.
            h.Frames(150, kStep);  // 30 units: past every record
            EXPECT_EQ(b.acts(), records);
            EXPECT_FALSE(b.trigger->gameObject().activeSelf());
        }
    }
}

// No runner is created: the first frame alone has to switch the trigger's object off, since an
// empty list gives it no place to wait.
TEST(PositionalTriggers, EachKindWithoutRecordsRetiresAtStart) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        Harness h;
        Built b = kind.make(0);
        h.Frame(kStep);
        EXPECT_FALSE(b.trigger->gameObject().activeSelf());
    }
}

TEST(ColorTriggerTest, FirstRecordKeepsTheAuthoredTurnAndSizeLaterOnesPlaceTheZoneWhole) {
    Harness h;
    BeatTrigger* beat = MakeBeatTarget();
    BoxCollider* zone = MakeZone("Colors", {0, 0}, {0.7f, 9});
    // A turn and a size unlike those of the first record (30 degrees, 2 by 2), so the checks after
    // the first frame can tell which of them was kept.
    zone->transform().SetLocalEulerAngles({0, 0, 5});
    auto* t = zone->gameObject().AddComponent<ColorTrigger>();
    t->beatTrigger = beat;
    t->boxCollider = zone;
    // Fields in order: colour index, position, turn, zone size.
    t->colorTriggerDatas = {
        {2, {4, 1, 0}, {0, 0, 30}, {2, 2}}, {1, {8, 2, 0}, {0, 0, 45}, {3, 5}}, {0, {30, 0, 0}, {}, {1, 1}}};
    h.Frame(kStep);
    EXPECT_FLOAT_EQ(zone->transform().position().x, 4);
    EXPECT_FLOAT_EQ(zone->transform().localEulerAngles().z, 5);
    EXPECT_FLOAT_EQ(zone->size.y, 9);
    // Called directly in place of a runner's entry. It carries out the current record, colour
    // index 2, and then places the zone for the next record with its position, turn and size.
    t->Triggered();
    EXPECT_EQ(beat->beatTriggerData.lerpColorIndex, 2);
    EXPECT_TRUE(beat->colorTransitioning());
    EXPECT_FLOAT_EQ(zone->transform().position().x, 8);
    EXPECT_FLOAT_EQ(zone->transform().position().y, 2);
    EXPECT_FLOAT_EQ(zone->transform().localEulerAngles().z, 45);
    EXPECT_FLOAT_EQ(zone->size.x, 3);
    EXPECT_FLOAT_EQ(zone->size.y, 5);
}

TEST(TextureTriggerTest, EntryAsksTheBeatTriggerForItsTextureAndBlend) {
    Harness h;
    BeatTrigger* beat = MakeBeatTarget();
    BoxCollider* zone = MakeZone("Textures", {0, 0}, {1, 1});
    auto* t = zone->gameObject().AddComponent<TextureTrigger>();
    t->beatTrigger = beat;
    t->boxCollider2D = zone;
    t->textureTriggerDatas = {{{6, 1}, {0.4f, 6}, 1, 1}, {{12, 1}, {0.6f, 7}, 0, 0}};
    h.Frame(kStep);
    // The size comes from the first record already at the start (6 instead of the authored 1),
    // whereas the colour trigger keeps the authored size until its first entry.
    EXPECT_FLOAT_EQ(zone->size.y, 6);
    // Hands indices 1 and 1 to the beat trigger, then moves and resizes the zone for the second
    // record.
    t->Triggered();
    EXPECT_EQ(beat->beatTriggerData.textureIndex, 1);
    EXPECT_EQ(beat->beatTriggerData.textureLerpIndex, 1);
    EXPECT_TRUE(beat->textureTransitioning());
    EXPECT_FLOAT_EQ(zone->transform().position().x, 12);
    EXPECT_FLOAT_EQ(zone->size.y, 7);
}

TEST(CameraShakeTriggerTest, EntryShakesTheCameraWithTheRecord) {
    Harness h;
    SceneObject* cam = h.engine().CreateObject("Camera");
    auto* follow = cam->AddComponent<CameraFollow>();
    BoxCollider* zone = MakeZone("Shakes", {0, 0}, {0.5f, 4});
    auto* t = zone->gameObject().AddComponent<CameraShakeTrigger>();
    t->cameraFollow = follow;
    // Two records with different durations, so the 0.75 read below shows that the entry used the
    // first one and not its successor.
    t->cameraShakeDatas = {CameraShakeData(0.4f, 0.75f, {3, 0}), CameraShakeData(0.2f, 0.3f, {9, 0})};
    h.Frame(kStep);
    EXPECT_FLOAT_EQ(zone->transform().position().x, 3);
    t->Triggered();
    EXPECT_FLOAT_EQ(follow->shakeDuration(), 0.75f);
    EXPECT_TRUE(follow->enabled());
    EXPECT_FLOAT_EQ(zone->transform().position().x, 9);
}

TEST(ParticlesControllerTest, RecordsChangeTheEmissionAndTheMaterial) {
    Harness h;
    SceneObject* fx = h.engine().CreateObject("Particles");
    auto* emitter = fx->AddComponent<ParticleEmitter>();
    auto material = Material::Create(MaterialKind::Particles);
    auto dots = Texture::Solid(2, 2, Color{1, 1, 1, 1}, "dots");
    auto sparks = Texture::Solid(2, 2, Color{1, 1, 0, 1}, "sparks");
    BoxCollider* zone = MakeZone("ParticleZone", {0, 0}, {0.5f, 4});
    auto* t = zone->gameObject().AddComponent<ParticlesController>();
    t->particles = emitter;
    // The test keeps the same material that the controller writes to, so the changes can be read
    // from it directly.
    t->material = material;
    const Color blue{0, 0, 1, 1}, red{1, 0, 0, 1};
    // Fields in order: texture, colour, emission on or off, and the place where the next record
    // takes over.
    t->particlesDatas = {{dots, blue, true, {5, 0}},
                         {nullptr, red, true, {10, 0}},   // colour only
                         {sparks, blue, false, {15, 0}},  // stops, material untouched
                         {sparks, blue, true, {20, 0}}};
    // The first record takes effect at the start, without an entry. Its position is therefore
    // where it ends: the zone waits at x 5, and entering it brings in the second record.
    h.Frame(kStep);
    EXPECT_EQ(material->GetTexture("_MainTex"), dots);
    EXPECT_FLOAT_EQ(material->GetColor("_EmisColor").b, 1);
    EXPECT_TRUE(emitter->emitting);
    EXPECT_FLOAT_EQ(zone->transform().position().x, 5);

    t->Triggered();
    EXPECT_EQ(material->GetTexture("_MainTex"), dots) << "no texture: only the colour changes";
    EXPECT_FLOAT_EQ(material->GetColor("_EmisColor").r, 1);
    EXPECT_FLOAT_EQ(material->GetColor("_EmisColor").b, 0);
    EXPECT_TRUE(emitter->emitting);
    EXPECT_FLOAT_EQ(zone->transform().position().x, 10);

    // The record names sparks and blue, but with emission off neither reaches the material, which
    // keeps dots and red from before. The zone still moves on to this record's place.
    t->Triggered();
    EXPECT_FALSE(emitter->emitting);
    EXPECT_EQ(material->GetTexture("_MainTex"), dots);
    EXPECT_FLOAT_EQ(material->GetColor("_EmisColor").r, 1);
    EXPECT_FLOAT_EQ(zone->transform().position().x, 15);

    // Emission comes back together with the texture, which shows that the stopping record did not
    // end the sequence.
    t->Triggered();
    EXPECT_TRUE(emitter->emitting);
    EXPECT_EQ(material->GetTexture("_MainTex"), sparks);
}

// ---- block events -----------------------------------------------------------------------------

struct BlockRig {
    // First member, so the engine exists before the constructor body creates the block and
    // outlives the use of the pointers below.
    Harness h;
    SceneObject* block = nullptr;
    BlockMove* move = nullptr;
    BlockScale* scale = nullptr;
    BlockRig() {
        block = h.engine().CreateObject("Block");
        block->transform().SetPosition({0, 0, 0});
        move = block->AddComponent<BlockMove>();
        // DoEvent's argument indexes this list: 0 goes right to x 10, 1 goes up to y 20. The
        // targets lie on different axes, so a test can tell which event wrote the position.
        move->positions = {{10, 0, 0}, {0, 20, 0}};
        scale = block->AddComponent<BlockScale>();
        scale->scales = {{3, 1, 1}, {1, 2, 1}};
        h.Frame(0.02f);  // starts
    }
};

// DoEvent takes its first step at once, using the time of the frame that ran last. For 0.1 s the
// way is 0.5 x 0.1 x 0.1 = 0.005, and x is 10 x 0.005 = 0.05.
TEST(BlockEventTest, FirstStepCoversHalfTheSquareOfTheFrameTime) {
    const float frames[] = {0.02f, 0.05f, 0.1f};
    for (float d : frames) {
        SCOPED_TRACE(d);
        BlockRig rig;
        // Without this frame the step would use the 0.02 s frame from the rig's constructor.
        rig.h.Frame(d);  // the clock now reads d
        rig.move->DoEvent(0);
        EXPECT_NEAR(rig.block->transform().position().x, 10 * 0.5f * d * d, 1e-6f);
    }
}

TEST(BlockEventTest, MoveSpeedsUpAndEndsExactlyOnTheTarget) {
    BlockRig rig;
    rig.h.Frame(0.1f);
    rig.move->DoEvent(0);
    // The first entry is taken before any further frame and already holds step 1, so xs[i] belongs
    // to k = i + 1.
    std::vector<float> xs{rig.block->transform().position().x};
    for (int i = 0; i < 40; ++i) {
        rig.h.Frame(0.1f);
        xs.push_back(rig.block->transform().position().x);
    }
    // way after k frames of 0.1 s: sum of 0.5 * (0.1 j)^2 = 0.005 * k(k+1)(2k+1)/6; it passes 1 at k = 8.
    EXPECT_NEAR(xs[0], 0.05f, 1e-5f);
    // k = 2 gives 0.005 x (1 + 4) = 0.025 of the way, so x is 0.25.
    EXPECT_NEAR(xs[1], 0.25f, 1e-5f);
    EXPECT_GT(xs[4] - xs[3], xs[1] - xs[0]) << "speeds up";
    // At k = 7 the way is 0.7; at k = 8 it would be 1.02, so the move is held at its target rather
    // than overshooting to 10.2.
    EXPECT_FLOAT_EQ(xs[7], 10);
    EXPECT_FLOAT_EQ(xs.back(), 10);
    EXPECT_EQ(rig.move->currentIndex(), 0);
}

TEST(BlockEventTest, TwoEventsOnOneBlockBothRunAndTheLaterStartedWritesLast) {
    BlockRig rig;
    rig.h.Frame(0.1f);
    rig.move->DoEvent(0);
    // Together with the step taken in DoEvent this is k = 3: 0.005 x 14 = 0.07 of the way, so x is
    // 0.7 when the second event starts.
    rig.h.Frames(2, 0.1f);
    rig.move->DoEvent(1);  // starts from where the first left it, runs alongside
    Vec3 p = rig.block->transform().position();
    EXPECT_GT(p.x, 0);
    // The first event needs 5 more frames to reach its end and the second 7, so for the last two
    // of those the second writes alone and its target (0, 20) stands.
    rig.h.Frames(20, 0.1f);
    p = rig.block->transform().position();
    // The first sequence ended first (at x 10, y 0); the second went on and wrote last.
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 20);
}

TEST(BlockEventTest, ScaleChangesTheLocalScale) {
    BlockRig rig;
    // Index 1 selects (1, 2, 1). The 3 s of frames that follow leave ample time, as a run at this
    // frame length takes about eight steps.
    rig.scale->DoEvent(1);
    rig.h.Frames(30, 0.1f);
    Vec3 s = rig.block->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, 1);
    EXPECT_FLOAT_EQ(s.y, 2);
    EXPECT_EQ(rig.scale->currentIndexNow(), 1);
}

TEST(EventObjectSystemTest, RecordsStartTheirBlockEventsWithTheirIndex) {
    BlockRig rig;
    SceneObject* other = rig.h.engine().CreateObject("Other");
    auto* otherMove = other->AddComponent<BlockMove>();
    // The second target differs from the rig's, so the same index must lead each block to its own
    // list's entry. The first entry equals the start, so a wrong index would leave y at 0.
    otherMove->positions = {{0, 0, 0}, {0, -4, 0}};
    BoxCollider* zone = MakeZone("Events", {0, 0}, {0.5f, 4});
    auto* t = zone->gameObject().AddComponent<EventObjectSystem>();
    // Fields in order: zone position, the block events to start, and the index passed to them.
    // Only the middle record has blocks, and its index 1 differs from the 0 of its neighbours.
    t->eventDatas = {{{5, 0}, {}, 0},
                     {{10, 0}, {Ref<BlockEvent>(rig.move), Ref<BlockEvent>(otherMove)}, 1},
                     {{15, 0}, {}, 0}};
    rig.h.Frame(0.02f);
    t->Triggered();  // no block events: only the zone moves on
    EXPECT_FLOAT_EQ(zone->transform().position().x, 10);
    EXPECT_FLOAT_EQ(rig.block->transform().position().y, 0);
    // Carries out the middle record: both blocks start from this one entry and the zone goes on to
    // x 15. The 40 frames after it let both moves finish.
    t->Triggered();
    rig.h.Frames(40, 0.1f);
    EXPECT_FLOAT_EQ(rig.block->transform().position().y, 20);
    EXPECT_FLOAT_EQ(other->transform().position().y, -4);
    EXPECT_FLOAT_EQ(zone->transform().position().x, 15);
}

}  // namespace
}  // namespace cadence

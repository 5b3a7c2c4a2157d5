/*
 * Draws lines, trails, particles, meshes and tiled sprites and checks the result, partly by
 * reading pixels from a rendered shot and partly by asking the component for its counts or
 * visibility. The drawing tests share a scene fixture: they build an object, set up its display
 * component, take a shot and sample it at world positions. The particle tests that only count or
 * compare particles make their own harness instead and advance time by frames. Several tests go on
 * to change the same object, so their later expectations rest on the earlier steps.
 */
#include <gtest/gtest.h>

#include "platform/render/line_display.h"
#include "platform/render/mesh_display.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/trail.h"
#include "render_fixture.h"

namespace cadence {
namespace {

using testing::kBackground;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::Near;

class DisplayScene : public testing::SceneFixture {};

// ---- line ---------------------------------------------------------------------------------

TEST_F(DisplayScene, LineDrawsABandAlongItsPoints) {
    auto* line = h.engine().CreateObject("line")->AddComponent<LineDisplay>();
    // An L shape: along y = -2 to the origin's column, then up to y = 3. At width 0.5 the first
    // leg covers y -2.25 to -1.75, so the samples at y = -1 and y = 0 fall outside it.
    line->SetPositions({{-6, -2, 0}, {0, -2, 0}, {0, 3, 0}});
    line->width = 0.5f;
    line->color = kGreen;
    Bitmap shot = Shot();
    EXPECT_TRUE(Near(PixelAt(shot, {-3, -2}), kGreen));
    EXPECT_TRUE(Near(PixelAt(shot, {0, 1}), kGreen));
    EXPECT_TRUE(Near(PixelAt(shot, {0, -2}), kGreen));  // the corner is filled
    EXPECT_TRUE(Near(PixelAt(shot, {-3, -1}), kBackground));
    EXPECT_TRUE(Near(PixelAt(shot, {-3, 0}), kBackground));
}

TEST_F(DisplayScene, LineInLocalSpaceFollowsItsObject) {
    SceneObject* o = h.engine().CreateObject("line");
    auto* line = o->AddComponent<LineDisplay>();
    line->useWorldSpace = false;
    line->SetPositions({{-1, 0, 0}, {1, 0, 0}});
    line->width = 0.6f;
    line->color = kRed;
    // The local points -1 and 1 end up at x 3 and 5 on y = 3. Were they still read as world
    // positions, the red would show at the origin, which is sampled for that reason.
    o->transform().SetPosition({4, 3, 0});
    Bitmap shot = Shot();
    EXPECT_TRUE(Near(PixelAt(shot, {4, 3}), kRed));
    EXPECT_TRUE(Near(PixelAt(shot, {0, 0}), kBackground));
    // A line of fewer than two points draws nothing and is never visible.
    line->SetPositions({{0, 0, 0}});
    h.Frame();
    EXPECT_FALSE(line->isVisible());
}

// ---- trail --------------------------------------------------------------------------------

TEST_F(DisplayScene, TrailFollowsTheObjectAndFades) {
    SceneObject* o = h.engine().CreateObject("runner");
    auto* trail = o->AddComponent<Trail>();
    trail->time = 0.5f;
    trail->width = 0.6f;
    trail->endWidth = 0.6f;
    trail->color = kRed;
    trail->endColor = kRed;
    o->transform().SetPosition({-6, 0, 0});
    for (int i = 0; i <= 12; ++i) {
        // Half a unit a frame takes the object from x = -6 to x = 0, recording one point in each
        // of the 13 frames.
        o->transform().SetPosition({-6 + 0.5f * i, 0, 0});
        h.Frame(1.0f / 60);
    }
    // 13 frames of 1/60 s are younger than half a second: the whole path is there.
    EXPECT_EQ(trail->pointCount(), 13);
    Bitmap shot = Shot();
    EXPECT_TRUE(Near(PixelAt(shot, {-5, 0}), kRed));
    EXPECT_TRUE(Near(PixelAt(shot, {-1, 0}), kRed));
    EXPECT_TRUE(Near(PixelAt(shot, {-3, 1}), kBackground));
    EXPECT_TRUE(Near(PixelAt(shot, {2, 0}), kBackground));  // ahead of the object

    // Standing still, the recorded points die after `time`.
    h.Frames(40, 1.0f / 60);
    EXPECT_EQ(trail->pointCount(), 1);  // the newest point only, where the object stands
    EXPECT_TRUE(Near(PixelAt(Shot(), {-3, 0}), kBackground));

    // Not emitting: nothing new is recorded.
    trail->emitting = false;
    // The object moves so that a trail still recording would have something to add. With emission
    // off, even the point kept at the object's position runs out, hence 0 here and not 1.
    o->transform().SetPosition({3, 0, 0});
    h.Frames(40, 1.0f / 60);
    EXPECT_EQ(trail->pointCount(), 0);
}

TEST_F(DisplayScene, TrailColourRunsFromHeadToTail) {
    SceneObject* o = h.engine().CreateObject("runner");
    auto* trail = o->AddComponent<Trail>();
    trail->time = 1;
    trail->width = trail->endWidth = 1;
    trail->color = kRed;
    trail->endColor = kBlue;
    // 31 steps of 0.4 units run from x = -6 to x = 6 in about a second, the trail's whole
    // lifetime, so the path shows the full colour run.
    for (int i = 0; i <= 30; ++i) {
        o->transform().SetPosition({-6 + 0.4f * i, 0, 0});
        h.Frame(1.0f / 30);
    }
    Bitmap shot = Shot();
    Color32 head = PixelAt(shot, {5.6f, 0});   // a few frames old
    Color32 tail = PixelAt(shot, {-5.0f, 0});  // nearly a second old
    // Both samples lie a little inside the ends, where the colours are already slightly mixed, so
    // the checks use limits and not exact colours.
    EXPECT_GT(head.r, 200);
    EXPECT_LT(head.b, 60);
    EXPECT_GT(tail.b, 200);
    EXPECT_LT(tail.r, 60);
}

// ---- particles ----------------------------------------------------------------------------

ParticleEmitter* MakeEmitter(Harness& h, uint32_t seed, bool playOnAwake = true) {
    SceneObject* o = h.engine().CreateObject("fx");
    o->SetActive(false);  // configure before Awake
    auto* e = o->AddComponent<ParticleEmitter>();
    e->seed = seed;
    e->playOnAwake = playOnAwake;
    e->rateOverTime = 30;
    e->startLifetime = {0.5f, 1.0f};
    e->startSpeed = {1, 3};
    e->startSize = 0.2f;
    // Activation comes last so that the seed and playOnAwake are already set when the emitter
    // wakes.
    o->SetActive(true);
    return e;
}

TEST(Particles, TheSameSeedGivesTheSameParticles) {
    auto run = [](uint32_t seed) {
        // Each run has its own harness, so nothing carries over from one to the next. The
        // particles are returned by value because the emitter goes away with the harness.
        Harness h;
        ParticleEmitter* e = MakeEmitter(h, seed);
        e->Emit(5);
        h.Frames(20);
        return e->particles();
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    // Without this, two empty results would pass the loop with nothing compared.
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
    }
    bool differs = a.size() != c.size();
    // A different count is already a difference. The differs test comes first in the condition, so
    // c is indexed only when both sizes match.
    for (size_t i = 0; !differs && i < a.size(); ++i) differs = !(a[i].position == c[i].position);
    EXPECT_TRUE(differs);
}

TEST(Particles, RateBurstsStopAndClear) {
    Harness h;
    ParticleEmitter* e = MakeEmitter(h, 1, false);
    // Ten seconds outlasts the timed runs below, so no particle dies during them and the count
    // changes only through emission, Clear and the cap.
    e->startLifetime = 10;
    h.Frames(30);
    EXPECT_EQ(e->particleCount(), 0);  // not playing: no rate emission
    e->Emit(10);
    EXPECT_EQ(e->particleCount(), 10);  // a burst comes at once
    e->Play();
    h.RunSeconds(1.0f);
    // 10 from the burst plus 30 x 1 s gives 40; the tolerance of 1 allows for where the frame
    // steps fall.
    EXPECT_NEAR(e->particleCount(), 40, 1);  // 30 per second on top
    e->emitting = false;
    h.RunSeconds(0.5f);
    EXPECT_NEAR(e->particleCount(), 40, 1);  // emission switched off
    e->Stop();
    // Emission is switched back on after Stop to show that Stop holds by itself; it also leaves
    // the living particles alone.
    e->emitting = true;
    h.RunSeconds(0.5f);
    EXPECT_NEAR(e->particleCount(), 40, 1);
    e->Clear();
    EXPECT_EQ(e->particleCount(), 0);
    e->maxParticles = 5;
    // The cap applies to bursts as well: 50 are asked for and 5 appear.
    e->Emit(50);
    EXPECT_EQ(e->particleCount(), 5);
}

TEST(Particles, LifetimeGravityAndPause) {
    Harness h;
    ParticleEmitter* e = MakeEmitter(h, 3, false);
    e->startLifetime = 0.5f;
    // With no starting speed gravity alone moves the particles: x stays at 0, and after 0.3 s the
    // fall is about 10 x 0.3 x 0.3 / 2 = 0.45 units, past the 0.3 limit.
    e->startSpeed = 0;
    e->gravity = {0, -10};
    e->Emit(3);
    h.Frames(15, 0.02f);  // 0.3 s
    ASSERT_EQ(e->particleCount(), 3);
    EXPECT_LT(e->particles()[0].position.y, -0.3f);  // fell
    EXPECT_NEAR(e->particles()[0].position.x, 0, 1e-5f);
    Time::SetTimeScale(0);
    // 60 frames of 0.02 s would be 1.2 s, more than twice the lifetime, if scaled time were
    // running.
    h.Frames(60, 0.02f);
    EXPECT_EQ(e->particleCount(), 3);  // a paused game holds them
    Time::SetTimeScale(1);
    // Another 0.3 s brings the age to 0.6 s, beyond the 0.5 s lifetime.
    h.Frames(15, 0.02f);
    EXPECT_EQ(e->particleCount(), 0);
}

TEST_F(DisplayScene, ParticlesDrawWithTheirMaterialAndColourOverLife) {
    ParticleEmitter* e = MakeEmitter(h, 5, false);
    e->startSpeed = 0;
    e->startSize = 2;
    e->startLifetime = 1;
    e->colorOverLifetime = Gradient::Linear(kRed, kBlue);
    auto mat = Material::Create(MaterialKind::Particles, "fx");
    // White leaves the gradient's colour as it is, so the shots show the particle's own colour.
    mat->SetColor("_EmisColor", {1, 1, 1, 1});
    e->material = mat;
    e->Emit(1);
    EXPECT_TRUE(Near(PixelAt(Shot(), {0, 0}), kRed));
    // At 0.99 of a one second life the gradient is almost at its end: blue near 252 and red near
    // 3.
    e->Simulate(0.99f);
    Color32 late = PixelAt(Shot(), {0, 0});
    EXPECT_GT(late.b, 240);
    EXPECT_LT(late.r, 15);
    mat->SetColor("_EmisColor", {0, 0, 0, 1});  // the emission colour tints every particle
    EXPECT_TRUE(Near(PixelAt(Shot(), {0, 0}), Color::Black()));
}

// ---- mesh ---------------------------------------------------------------------------------

TEST_F(DisplayScene, MeshDrawsItsTrianglesWithVertexColours) {
    auto mesh = std::make_shared<Mesh>();
    // Two separate quads in one mesh (a combined mesh of tiles).
    mesh->vertices = {{-4, -1, 0}, {-2, -1, 0}, {-2, 1, 0}, {-4, 1, 0},
                      {2, -1, 0},  {4, -1, 0},  {4, 1, 0},  {2, 1, 0}};
    mesh->colors = {kRed, kRed, kRed, kRed, kBlue, kBlue, kBlue, kBlue};
    // Two triangles a quad; the second quad repeats the pattern of the first with 4 added to each
    // index.
    mesh->indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->bounds, (Rect2{-4, -1, 8, 2}));
    SceneObject* o = h.engine().CreateObject("mesh");
    auto* md = o->AddComponent<MeshDisplay>();
    md->mesh = mesh;
    o->transform().SetPosition({0, 1, 0});
    Bitmap shot = Shot();
    EXPECT_TRUE(Near(PixelAt(shot, {-3, 1}), kRed));
    EXPECT_TRUE(Near(PixelAt(shot, {3, 1}), kBlue));
    EXPECT_TRUE(Near(PixelAt(shot, {0, 1}), kBackground));
    h.Frame();
    EXPECT_TRUE(md->isVisible());
    // This takes the mesh out of view. Visibility is asked for after a frame has run with the new
    // position.
    o->transform().SetPosition({0, 20, 0});
    h.Frame();
    EXPECT_FALSE(md->isVisible());
}

}  // namespace
}  // namespace cadence

namespace cadence {
namespace {

// A 1-unit picture, left half red and right half blue, on an object stretched to 12 x 2 units.
TEST_F(DisplayScene, TiledSpriteRepeatsItsPictureInsteadOfStretchingIt) {
    std::vector<uint8_t> px(static_cast<size_t>(10) * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Rows follow one another, four bytes a pixel: x = 5, y = 1 starts at byte (10 + 5) x
            // 4 = 60.
            uint8_t* p = &px[(static_cast<size_t>(y) * 10 + x) * 4];
            p[0] = x < 5 ? 255 : 0, p[1] = 0, p[2] = x < 5 ? 0 : 255, p[3] = 255;
        }
    auto tex = Texture::FromPixels(10, 10, std::move(px), "halves");
    // Nearest keeps the edge between the halves hard; blended texels would blur the red test
    // below.
    tex->filter = TextureFilter::Nearest;
    for (bool tiled : {false, true}) {
        SCOPED_TRACE(tiled);
        SceneObject* o = h.engine().CreateObject(tiled ? "tiled" : "stretched");
        o->transform().SetPosition({0, 0, 0});
        o->transform().SetLocalScale({12, 2, 1});
        auto* d = o->AddComponent<SpriteDisplay>();
        // Ten pixels a unit makes the 10-pixel picture one unit wide, so the 12-unit strip holds
        // twelve of them.
        d->sprite = Sprite::Create(tex, 10);
        d->tiled = tiled;
        const Bitmap shot = Shot();
        // Count red-to-blue changes along the middle row of the strip (x -6 .. 6).
        int changes = 0;
        bool wasRed = PixelAt(shot, {-5.95f, 0}).r > 128;
        for (float x = -5.95f; x < 5.95f; x += 0.1f) {
            const bool red = PixelAt(shot, {x, 0}).r > 128;
            // Changes in both directions count: tiled, 12 in the middle of the pictures and 11
            // where one picture meets the next.
            if (red != wasRed) ++changes;
            wasRed = red;
        }
        // Stretched: one red half, one blue half. Tiled: twelve pictures, 23 changes between them.
        EXPECT_EQ(changes, tiled ? 23 : 1);
        EXPECT_EQ(PixelAt(shot, {-5.8f, 0}).r, 255);  // each tile starts red at the left edge
        // The next pass puts its strip in the same place, so this one has to be gone before that
        // shot.
        h.engine().Destroy(o);
        h.Frame(0.01f);
    }
}

}  // namespace
}  // namespace cadence

// Ground line, scrolling background, background colour and the dust at the ground contact.
#include <gtest/gtest.h>

#include <memory>

#include "gameplay/backdrop.h"
#include "gameplay/collision_particles.h"
#include "platform/core/engine.h"
#include "platform/harness/harness.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_display.h"

namespace cadence {
namespace {

void ExpectAt(const SceneObject* o, Vec3 want) {
    Vec3 p = o->transform().position();
    EXPECT_FLOAT_EQ(p.x, want.x) << o->name;
    EXPECT_FLOAT_EQ(p.y, want.y) << o->name;
    EXPECT_FLOAT_EQ(p.z, want.z) << o->name;
}

// ---- ground -------------------------------------------------------------------------------

struct GroundRig {
    Harness h;
    SceneObject* ground = nullptr;
    SceneObject* line = nullptr;
    SceneObject* player = nullptr;
    Ground* component = nullptr;

    explicit GroundRig(float groundX = 10, float playerX = 2) {
        Engine& e = h.engine();
        ground = e.CreateObject("Ground");
        ground->transform().SetPosition({groundX, -3, 0});
        line = e.CreateObject("Line", &ground->transform());
        line->transform().SetLocalPosition({0, 0.5f, -1});
        player = e.CreateObject("Player");
        player->transform().SetPosition({playerX, 0, 0});
        component = ground->AddComponent<Ground>();
        component->line = &line->transform();
        component->player = &player->transform();
    }
};

TEST(Ground, LineStaysUnderTheCharacterWhileTheGroundStaysPut) {
    GroundRig g(10, 2);
    g.h.Frame();
    EXPECT_EQ(g.line->transform().localPosition(), (Vec3{-8, 0.5f, -1}));
    struct Step {
        float playerX, playerY;
        float lineLocalX;
    } steps[] = {{30, 0, 20}, {30.5f, 4, 20.5f}, {-7, -2, -17}};
    for (const Step& s : steps) {
        g.player->transform().SetPosition({s.playerX, s.playerY, 0});
        g.h.Frame();
        EXPECT_EQ(g.line->transform().localPosition(), (Vec3{s.lineLocalX, 0.5f, -1})) << s.playerX;
        EXPECT_FLOAT_EQ(g.line->transform().position().x, s.playerX);
        EXPECT_EQ(g.ground->transform().position(), (Vec3{10, -3, 0}));
    }
}

// The modes move the character during the frame; the line must not lag a frame behind.
class LateMover : public ComponentBase<LateMover> {
  public:
    Ref<Transform> who;
    void Update() override { who->Translate({1, 0, 0}); }
};

TEST(Ground, LineFollowsMovesMadeInTheSameFrame) {
    GroundRig g(0, 0);
    auto* mover = g.player->AddComponent<LateMover>();
    mover->who = &g.player->transform();
    g.h.Frames(3);
    EXPECT_FLOAT_EQ(g.line->transform().position().x, g.player->transform().position().x);
}

TEST(Ground, LineStaysWhereItWasOnceTheCharacterIsGone) {
    GroundRig g(0, 4);
    g.h.Frame();
    g.h.engine().Destroy(g.player);
    g.h.Frames(2);
    EXPECT_EQ(g.line->transform().localPosition(), (Vec3{4, 0.5f, -1}));
}

// ---- background ---------------------------------------------------------------------------

struct ScrollRig {
    Harness h;
    SceneObject* target = nullptr;
    SceneObject* back = nullptr;
    BackGroundScroll* scroll = nullptr;
    std::shared_ptr<Material> material = Material::Create(MaterialKind::Background, "background");

    ScrollRig() {
        target = h.engine().CreateObject("Player");
        back = h.engine().CreateObject("Background");
        scroll = back->AddComponent<BackGroundScroll>();
        scroll->target = &target->transform();
        scroll->material = material;
    }
    Vec2 texOffset() const { return material->GetTextureOffset("_FirstTex"); }
};

TEST(BackGroundScroll, OffsetIsTheTargetsXTimesSpeedX) {
    ScrollRig s;
    s.material->SetTextureOffset("_FirstTex", {0.3f, 0.7f});  // left over from an earlier level
    s.h.Frame();
    EXPECT_EQ(s.texOffset(), (Vec2{0, 0}));
    struct Step {
        float x, speedX;
        Vec2 offset;
    } steps[] = {{10, 0.1f, {1, 0}}, {25, 0.1f, {2.5f, 0}}, {-4, 0.1f, {-0.4f, 0}}, {8, 0.25f, {2, 0}}};
    for (const Step& st : steps) {
        s.scroll->speedX = st.speedX;
        s.target->transform().SetPosition({st.x, 17, 0});  // height does not scroll
        s.h.Frame();
        EXPECT_FLOAT_EQ(s.texOffset().x, st.offset.x) << st.x;
        EXPECT_FLOAT_EQ(s.texOffset().y, st.offset.y) << st.x;
        EXPECT_EQ(s.scroll->currentOffset(), s.texOffset());
    }
    // The other texture of the cross-fade is not touched.
    EXPECT_EQ(s.material->GetTextureOffset("_SecondTex"), (Vec2{0, 0}));
}

TEST(BackGroundScroll, StopFreezesTheTextureAtItsOffset) {
    ScrollRig s;
    s.target->transform().SetPosition({12, 0, 0});
    s.h.Frame();
    ASSERT_FLOAT_EQ(s.texOffset().x, 1.2f);
    s.scroll->Stop();
    EXPECT_FALSE(s.scroll->enabled());
    for (float x : {20.0f, 40.0f, -3.0f}) {
        s.target->transform().SetPosition({x, 0, 0});
        s.h.Frame();
        EXPECT_FLOAT_EQ(s.texOffset().x, 1.2f);
    }
}

TEST(BackGroundScroll, OneWriteMovesEveryDisplayOfTheSharedMaterial) {
    ScrollRig s;
    auto* a = s.back->AddComponent<SpriteDisplay>();
    auto* b = s.h.engine().CreateObject("second")->AddComponent<SpriteDisplay>();
    a->material = s.material;
    b->material = s.material;
    s.target->transform().SetPosition({5, 0, 0});
    s.h.Frame();
    EXPECT_FLOAT_EQ(a->material->GetTextureOffset("_FirstTex").x, 0.5f);
    EXPECT_FLOAT_EQ(b->material->GetTextureOffset("_FirstTex").x, 0.5f);
}

// ---- background colour --------------------------------------------------------------------

TEST(GameColored, SetsTheCamerasBackgroundColourWhenCreated) {
    Harness h;
    SceneObject* o = h.engine().CreateObject("Main Camera");
    Camera* cam = o->AddComponent<Camera>();
    cam->backgroundColor = {1, 0, 0, 1};
    {
        Engine::CreationBatch batch(h.engine());  // as a loader makes it: fields first, then Awake
        SceneObject* c = h.engine().CreateObject("colours");
        auto* colored = c->AddComponent<GameColored>();
        colored->camera = cam;
        colored->camColor = {0.05f, 0.1f, 0.3f, 1};
        EXPECT_EQ(cam->backgroundColor, (Color{1, 0, 0, 1}));
    }
    EXPECT_EQ(cam->backgroundColor, (Color{0.05f, 0.1f, 0.3f, 1}));
}

// ---- dust ---------------------------------------------------------------------------------

struct DustRig {
    Harness h;
    SceneObject* player = nullptr;
    SceneObject* dust = nullptr;
    ParticleEmitter* emitter = nullptr;
    CollisionParticles* particles = nullptr;

    explicit DustRig(float offsetY = -0.4f) {
        Engine& e = h.engine();
        Engine::CreationBatch batch(e);
        player = e.CreateObject("Player");
        player->transform().SetPosition({3, 1.5f, 0});
        dust = e.CreateObject("Dust");
        emitter = dust->AddComponent<ParticleEmitter>();
        emitter->emitting = false;
        emitter->rateOverTime = 20;
        particles = dust->AddComponent<CollisionParticles>();
        particles->_target = &player->transform();
        particles->_transform = &dust->transform();
        particles->_gameObject = dust;
        particles->particleSystem = emitter;
        particles->offsetY = offsetY;
    }
    Vec3 dustFromPlayer() const { return dust->transform().position() - player->transform().position(); }
};

TEST(CollisionParticles, SitsBelowTheCharacterAndFlipsWithGravity) {
    DustRig d;
    d.h.Frame();
    struct Step {
        bool switchGravity;
        float playerY;
        float expectedOffsetY;
    } steps[] = {
        {false, 1.5f, -0.4f}, {true, 1.5f, 0.4f}, {false, 6, 0.4f}, {true, 6, -0.4f}, {true, -2, 0.4f}};
    for (const Step& s : steps) {
        if (s.switchGravity) d.particles->SetDirection();
        d.player->transform().SetPosition({7, s.playerY, 0});
        d.particles->UpdatePostion();
        EXPECT_FLOAT_EQ(d.dustFromPlayer().x, 0);
        EXPECT_FLOAT_EQ(d.dustFromPlayer().y, s.expectedOffsetY) << s.playerY;
        EXPECT_FLOAT_EQ(d.particles->offsetY, s.expectedOffsetY);
    }
}

TEST(CollisionParticles, AuthoredOffsetHoldsBeforeItsFirstFrame) {
    DustRig d(-0.55f);  // the character shows the dust while the level is still being created
    d.particles->SetActive(true);
    EXPECT_FLOAT_EQ(d.dustFromPlayer().y, -0.55f);
}

TEST(CollisionParticles, SwitchingEmissionOnBurstsTenAtOnce) {
    DustRig d;
    d.h.Frame();
    ASSERT_EQ(d.emitter->particleCount(), 0);
    d.particles->EnableEmission(true);
    EXPECT_TRUE(d.emitter->emitting);
    EXPECT_EQ(d.emitter->particleCount(), CollisionParticles::kBurst);
    EXPECT_EQ(CollisionParticles::kBurst, 10);
    // Then the rate takes over: 20 a second for a quarter second.
    d.h.Frames(15, 1.0f / 60);
    EXPECT_GE(d.emitter->particleCount(), 10 + 4);

    d.particles->EnableEmission(false);
    EXPECT_FALSE(d.emitter->emitting);
    const int left = d.emitter->particleCount();
    d.particles->EnableEmission(false);  // off again: no burst
    EXPECT_EQ(d.emitter->particleCount(), left);
    d.emitter->Clear();
    d.h.Frames(30, 1.0f / 60);
    EXPECT_EQ(d.emitter->particleCount(), 0);  // no emission while off

    d.particles->EnableEmission(true);  // every landing bursts again
    EXPECT_EQ(d.emitter->particleCount(), 10);
}

TEST(CollisionParticles, SetActivePlacesThenShowsOrHides) {
    DustRig d;
    d.h.Frame();
    d.player->transform().SetPosition({-2, 8, 0});
    d.particles->SetActive(false);
    EXPECT_FALSE(d.dust->activeSelf());
    ExpectAt(d.dust, {-2, 7.6f, 0});
    d.player->transform().SetPosition({4, 1, 0});
    d.particles->SetActive(true);  // the component sits on the hidden object: still callable
    EXPECT_TRUE(d.dust->activeSelf());
    ExpectAt(d.dust, {4, 0.6f, 0});
}

}  // namespace
}  // namespace cadence

// Ground line, scrolling background, background colour and the dust at the ground contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/asset_types.h"
#include "gameplay/background_scroll.h"
#include "gameplay/game_colored.h"
#include "gameplay/ground.h"
#include "gameplay/register.h"
#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "gameplay/collision_particles.h"
#include "gameplay/player_controller.h"
#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/content.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"
#include "platform/io/data_folder.h"
#include "platform/kit/kit.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_display.h"
#include "tests/gameplay/level_content_fixture.h"

namespace cadence {
namespace {

// Checks the scenery around the runner at three levels. Small rigs build a Harness with two or
// three objects, wire one component by hand and compare positions, texture offsets or particle
// counts with worked values. There, results of a per-frame update need a stepped frame first,
// while direct calls such as SetActive() are checked at once. Registry tests then pin the names
// authored data binds to and call operations through them. Last, the shipped templates are checked
// for their inner wiring and played together as a short run, where each display is measured by
// rendering the picture with and without it.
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

    // The line is a child of the ground, so its world position is the ground's plus its local one:
    // with the defaults it starts at (10, -2.5, -1). Tests expect y and z of that local position
    // to stay as set here and x alone to change.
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
    // The parent is neither turned nor scaled, so local x is the player's x less the ground's: 2 -
    // 10 = -8.
    EXPECT_EQ(g.line->transform().localPosition(), (Vec3{-8, 0.5f, -1}));
    struct Step {
        float playerX, playerY;
        // Each value is playerX - 10, for example 30.5 - 10 = 20.5. playerY varies as well, to
        // show that a jump or a fall does not lift the line.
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
    // Update() uses this without a null check, so it has to be set before the first frame.
    Ref<Transform> who;
    void Update() override { who->Translate({1, 0, 0}); }
};

TEST(Ground, LineFollowsMovesMadeInTheSameFrame) {
    GroundRig g(0, 0);
    auto* mover = g.player->AddComponent<LateMover>();
    mover->who = &g.player->transform();
    // Three frames of one unit each bring the player to x 3. A line placed before the move of its
    // own frame would still be at 2.
    g.h.Frames(3);
    EXPECT_FLOAT_EQ(g.line->transform().position().x, g.player->transform().position().x);
}

TEST(Ground, LineStaysWhereItWasOnceTheCharacterIsGone) {
    GroundRig g(0, 4);
    g.h.Frame();
    // The component keeps its reference to the destroyed player's transform, so the frames after
    // this show that it copes with a target that is gone. The line keeps local x 4, its last
    // place, and does not fall back to 0.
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
    // Made anew for each rig, so an offset written in one test does not reach the next. The rig
    // holds the same material as the component, which lets tests read what was really written to
    // it.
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
    // The target stands at x 0, so the offset is 0 whatever the speed. The left-over y of 0.7 has
    // to go too: the component sets both parts and does not add to what it finds.
    EXPECT_EQ(s.texOffset(), (Vec2{0, 0}));
    struct Step {
        float x, speedX;
        Vec2 offset;
    } steps[] = {{10, 0.1f, {1, 0}}, {25, 0.1f, {2.5f, 0}}, {-4, 0.1f, {-0.4f, 0}}, {8, 0.25f, {2, 0}}};
    for (const Step& st : steps) {
        // The offset is worked out afresh from the position each frame, not summed up. The last
        // step shows it: after -0.4, a target at x 8 with speed 0.25 gives exactly 2.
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
    // The speed is left at its default of 0.1 here, so 12 units give 1.2. An ASSERT, because the
    // frozen value checked below means nothing if the first one was wrong.
    ASSERT_FLOAT_EQ(s.texOffset().x, 1.2f);
    // Stop() works by switching the component off, so later frames pass it by and the material
    // keeps the last offset written.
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
    // Both displays point at the very material the scroller writes to. With a copy each, the
    // offset of 5 x 0.1 = 0.5 would not show up in them.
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
    // Red differs from the colour set below, so the two checks can tell "not yet written" from
    // "written".
    cam->backgroundColor = {1, 0, 0, 1};
    {
        Engine::CreationBatch batch(h.engine());  // as a loader makes it: fields first, then Awake
        SceneObject* c = h.engine().CreateObject("colours");
        auto* colored = c->AddComponent<GameColored>();
        colored->camera = cam;
        colored->camColor = {0.05f, 0.1f, 0.3f, 1};
        // Still red although the fields are filled in: Awake waits until the batch goes out of
        // scope at the closing brace, and that is where the colour is applied.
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

    // The batch lasts until the constructor ends, so both components wake with all their fields
    // set. Without it they would wake inside AddComponent, before _target and offsetY are known.
    // The emitter starts switched off so that tests begin with no particles.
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
    // Dust minus player, so a negative y means the dust is below the character.
    Vec3 dustFromPlayer() const { return dust->transform().position() - player->transform().position(); }
};

TEST(CollisionParticles, SitsBelowTheCharacterAndFlipsWithGravity) {
    DustRig d;
    d.h.Frame();
    struct Step {
        bool switchGravity;
        float playerY;
        // The steps build on each other, because a flip lasts until the next one. From -0.4 the
        // signs run: no flip -0.4, flip 0.4, no flip 0.4, flip -0.4, flip 0.4. Reordering the rows
        // changes the expected values.
        float expectedOffsetY;
    } steps[] = {
        {false, 1.5f, -0.4f}, {true, 1.5f, 0.4f}, {false, 6, 0.4f}, {true, 6, -0.4f}, {true, -2, 0.4f}};
    for (const Step& s : steps) {
        // The flip and the move both come before UpdatePosition(), which places the dust from the
        // current offsetY and the player's current position.
        if (s.switchGravity) d.particles->SetDirection();
        d.player->transform().SetPosition({7, s.playerY, 0});
        d.particles->UpdatePosition();
        EXPECT_FLOAT_EQ(d.dustFromPlayer().x, 0);
        EXPECT_FLOAT_EQ(d.dustFromPlayer().y, s.expectedOffsetY) << s.playerY;
        EXPECT_FLOAT_EQ(d.particles->offsetY, s.expectedOffsetY);
    }
}

TEST(CollisionParticles, AuthoredOffsetHoldsBeforeItsFirstFrame) {
    DustRig d(-0.55f);  // the character shows the dust while the level is still being created
    // No frame has run yet, so the placement must come from SetActive() itself and use the offset
    // given to the rig.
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
    // The constant is pinned as a number too. Comparing the count with kBurst alone would still
    // pass if kBurst were changed.
    EXPECT_EQ(CollisionParticles::kBurst, 10);
    // Then the rate takes over: 20 a second for a quarter second.
    d.h.Frames(15, 1.0f / 60);
    // 15 frames of 1/60 s are 0.25 s, which at 20 a second makes 5 new particles. Asking for 4
    // leaves one for rounding at the last frame. The sum also needs the ten of the burst to live
    // longer than that quarter second.
    EXPECT_GE(d.emitter->particleCount(), 10 + 4);

    d.particles->EnableEmission(false);
    EXPECT_FALSE(d.emitter->emitting);
    const int left = d.emitter->particleCount();
    d.particles->EnableEmission(false);  // off again: no burst
    EXPECT_EQ(d.emitter->particleCount(), left);
    // The particles still alive are removed first, so that a count of 0 after half a second proves
    // nothing new was emitted, not merely that old ones died out.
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
    // Hiding also moves the dust: the player is at y 8, so it ends at 8 - 0.4 = 7.6 even though it
    // is switched off.
    d.particles->SetActive(false);
    EXPECT_FALSE(d.dust->activeSelf());
    ExpectAt(d.dust, {-2, 7.6f, 0});
    d.player->transform().SetPosition({4, 1, 0});
    d.particles->SetActive(true);  // the component sits on the hidden object: still callable
    EXPECT_TRUE(d.dust->activeSelf());
    ExpectAt(d.dust, {4, 0.6f, 0});
}

// ---- registry -----------------------------------------------------------------------------

TEST(CameraAndBackdropRegistry, FieldsUnderTheirAuthoredNamesAndOperationsByName) {
    // A registry of its own, so the test sees just what RegisterGameplayComponents() adds.
    Registry registry;
    RegisterGameplayComponents(registry);
    struct Expect {
        const char* type;
        std::vector<std::string> fields;
        std::vector<std::string> operations;
    } expected[] = {
        {"CameraFollow",
         {"target", "offset", "smooth", "maxHeightDifference", "followObjects", "moveFollowObjectXY",
          "minPosY", "maxPosY", "maxPosX"},
         {"Move", "Pause"}},
        {"CollisionParticles",
         {"_target", "_transform", "_gameObject", "particleSystem", "offsetY"},
         {"SetActive", "EnableEmission", "SetDirection", "UpdatePostion", "ApplyOffset"}},
        {"Ground", {"line", "player"}, {}},
        {"BackGroundScroll", {"target", "speedX", "material"}, {"Stop"}},
        {"GameColored", {"camera", "camColor"}, {}},
    };
    for (const Expect& e : expected) {
        const TypeInfo* type = registry.Find(e.type);
        // An ASSERT, since the type is dereferenced right below; a missing one ends the test with
        // its name.
        ASSERT_NE(type, nullptr) << e.type;
        std::vector<std::string> fields, operations;
        for (const FieldInfo& f : type->fields()) fields.push_back(f.name);
        for (const OperationInfo& o : type->operations()) operations.push_back(o.name);
        // Comparing vectors checks the order and the number of names as well, so adding, dropping
        // or reordering a registered field means updating the table above.
        EXPECT_EQ(fields, e.fields) << e.type;
        EXPECT_EQ(operations, e.operations) << e.type;
        EXPECT_TRUE(type->creatable()) << e.type;
    }
}

TEST(CameraAndBackdropRegistry, AuthoredBindingsReachTheOperations) {
    // A death listener stops the background; the run mode's emission switch takes its argument.
    ScrollRig s;
    Registry registry;
    RegisterGameplayComponents(registry);
    const OperationInfo* stop = registry.Find("BackGroundScroll")->FindOperation("Stop");
    ASSERT_NE(stop, nullptr);
    // Stop takes no argument, hence the empty one. The call goes through the registered operation,
    // the way an authored event reaches it, and must act on this very component.
    stop->Invoke(*s.scroll, {});
    EXPECT_FALSE(s.scroll->enabled());

    DustRig d;
    d.h.Frame();
    const OperationInfo* emit = registry.Find("CollisionParticles")->FindOperation("EnableEmission");
    ASSERT_NE(emit, nullptr);
    // The declared argument kind has to match what a binding passes, here the bool given to Invoke
    // below. Had the value been lost and read as false, no burst would follow and the count would
    // stay 0.
    EXPECT_EQ(emit->arg, ArgKind::Bool);
    emit->Invoke(*d.particles, EventArg{true});
    EXPECT_EQ(d.emitter->particleCount(), 10);

    // Editor access by field name.
    FieldValue value;
    ASSERT_TRUE(GetField(*d.particles, "offsetY", value));
    // std::get throws if the value holds another type, so this also checks that the field is
    // exposed as a float.
    EXPECT_FLOAT_EQ(std::get<float>(value), -0.4f);
    ASSERT_TRUE(SetField(*d.particles, "offsetY", FieldValue{-0.6f}));
    EXPECT_FLOAT_EQ(d.particles->offsetY, -0.6f);
}

// ---- the shipped templates and the look -------------------------------------------------------

struct Box {
    // The bounds start inside out, so the first differing pixel sets all four through min and max.
    // They are inclusive: a single pixel at (7, 9) gives x0 = x1 = 7 and y0 = y1 = 9.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    bool empty() const { return count == 0; }
    // Gives a real centre only for a box that is not empty, so test empty() first. Columns 10 to
    // 13 give 11.5, the middle of the four.
    float cx() const { return 0.5f * static_cast<float>(x0 + x1); }
    float cy() const { return 0.5f * static_cast<float>(y0 + y1); }
};

// Pixels where the two pictures differ noticeably.
Box Difference(const Bitmap& a, const Bitmap& b) {
    Box box;
    // The loops run over the size of a and read b at the same places, so both pictures must have
    // the same size.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            Color32 p = a.At(x, y), q = b.At(x, y);
            // The three channel differences are summed and alpha is left out. A change of 4 in
            // each channel makes 12 and is still ignored; 13 counts.
            int d = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            if (d <= 12) continue;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
            ++box.count;
        }
    return box;
}

// The shipped content folder with the level's component and asset types.
using LevelContent = testing::LevelContentFixture;

// Checks the references that stay inside each template. Those that point to other objects, such as
// the player, are set for each scene by overrides, as in kRunScene.
TEST_F(LevelContent, CameraGroundBackgroundAndDustTemplatesAreWiredInside) {
    SceneObject* camera = Content::Template("level/camera");
    auto* follow = camera->GetComponent<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(camera->GetComponent<GameColored>(), nullptr);
    // Compared by address: the colour component must refer to the camera on its own object, not
    // merely to some camera.
    EXPECT_EQ(camera->GetComponent<GameColored>()->camera.get(), camera->GetComponent<Camera>());
    EXPECT_EQ(camera->transform().localPosition().z, -10);
    // A smoothing time the run can live with: the default 5 s would trail 50 units behind.
    EXPECT_LT(follow->smooth, 0.5f);

    SceneObject* ground = Content::Template("level/ground");
    auto* g = ground->GetComponent<Ground>();
    ASSERT_NE(g, nullptr);
    Transform* line = ground->transform().Find("Line");
    Transform* body = ground->transform().Find("Body");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(g->line.get(), line);
    // The tag and the collider are both on the Body child, not on the ground's root object.
    EXPECT_EQ(body->gameObject().tag, "Ground");
    ASSERT_NE(body->gameObject().GetComponent<BoxCollider>(), nullptr);
    // The body's top is the ground object's height, where the line glows; the line is not
    // stretched with the body.
    EXPECT_FLOAT_EQ(body->localPosition().y + body->localScale().y / 2, line->localPosition().y);
    EXPECT_EQ(line->localScale(), (Vec3{1, 1, 1}));
    ASSERT_TRUE(line->gameObject().GetComponent<SpriteDisplay>()->sprite);

    SceneObject* background = Content::Template("level/background");
    auto* scroll = background->GetComponent<BackGroundScroll>();
    auto* picture = background->GetComponent<SpriteDisplay>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(scroll->material);
    // If the display had another material, the offset would still be written but the picture would
    // stand still.
    EXPECT_EQ(scroll->material, picture->material);  // the one shared material it scrolls
    EXPECT_EQ(scroll->material->kind(), MaterialKind::Background);
    ASSERT_TRUE(scroll->material->GetTexture("_FirstTex"));
    EXPECT_EQ(scroll->material->GetTexture("_FirstTex")->width(), 512);

    SceneObject* dust = Content::Template("level/dust");
    auto* particles = dust->GetComponent<CollisionParticles>();
    ASSERT_NE(particles, nullptr);
    // These three must be the template's own object and parts, since SetActive() and the placement
    // act through them.
    EXPECT_EQ(particles->_gameObject.get(), dust);
    EXPECT_EQ(particles->_transform.get(), &dust->transform());
    EXPECT_EQ(particles->particleSystem.get(), dust->GetComponent<ParticleEmitter>());
    EXPECT_FLOAT_EQ(particles->offsetY, -0.4f);
    EXPECT_FALSE(particles->particleSystem->emitting);  // the run mode switches it on at landings
    ASSERT_TRUE(particles->particleSystem->material);
    EXPECT_TRUE(particles->particleSystem->material->mainTexture());
}

// The level's pieces as a level places them: the player, the camera following it with the
// background as its group, the ground under it and the dust at its foot.
const char* kRunScene = R"J({
  "format": 1,
  "objects": [
    {"id": 1, "template": "level/player", "transform": {"position": [0, 0.5, 0]}, "overrides": [
      {"component": "Character", "fields": {
        "moveDirection": "Right", "gameMode": "Run",
        "cameraFollow": {"object": 2, "component": "CameraFollow"},
        "collisionParticles": {"object": 5, "component": "CollisionParticles"}}},
      {"component": "PlayerController", "fields": {"speed": 10.4}}]},
    {"id": 2, "template": "level/camera", "transform": {"position": [0, 3.5, -10]}, "overrides": [
      {"component": "CameraFollow", "fields": {"target": 1, "followObjects": 3}}]},
    {"id": 3, "template": "level/background", "overrides": [
      {"component": "BackGroundScroll", "fields": {"target": 1}}]},
    {"id": 4, "template": "level/ground", "transform": {"position": [400, 0, 0]}, "overrides": [
      {"component": "Ground", "fields": {"player": 1}}]},
    {"id": 5, "template": "level/dust", "overrides": [
      {"component": "CollisionParticles", "fields": {"_target": 1}}]}
  ]
})J";

// One size for the screen, the rendered picture and the world-to-screen conversion, so that
// measured and computed pixels can be compared directly.
constexpr int kShotW = 960, kShotH = 540;

// Loads kRunScene and keeps pointers to the parts under test. They are null until Load() has run,
// so a test calls it first.
class CameraLook : public LevelContent {
  protected:
    // Returns void because gtest's ASSERT macros need that. The skin statics are set before the
    // scene is loaded, since they are shared by all characters and another test may have left its
    // own values there.
    void Load() {
        std::string error;
        ASSERT_TRUE(SortingLayers::LoadFile(Content::Root() / "config" / "sorting-layers.json", error))
            << error;
        Screen::SetSize(kShotW, kShotH);
        // Dressed as the start-up scene leaves it: a fresh data folder has no chosen skin.
        Character::skinMaterial.reset();
        Character::squareSprite = Assets::Load<Sprite>("skins/square-0");
        auto roots = Content::LoadSceneText(kRunScene, "run.json");
        // The roots come in the order of the "objects" list, so id 1 is roots[0] and id 5 is
        // roots[4]. The count is checked before they are indexed; a new object in the scene text
        // belongs at the end, or the indexes below must change.
        ASSERT_EQ(roots.size(), 5u);
        player = roots[0];
        camera = roots[1]->GetComponent<Camera>();
        follow = roots[1]->GetComponent<CameraFollow>();
        background = roots[2]->GetComponent<SpriteDisplay>();
        scroll = roots[2]->GetComponent<BackGroundScroll>();
        line = roots[3]->transform().Find("Line")->gameObject().GetComponent<SpriteDisplay>();
        dust = roots[4]->GetComponent<ParticleEmitter>();
        sprite = player->GetComponent<SpriteDisplay>();
        run = player->GetComponent<PlayerController>();
        ASSERT_TRUE(camera && follow && background && scroll && line && dust && sprite && run);
    }
    Bitmap Shot() {
        Bitmap out;
        std::string error;
        // EXPECT and not ASSERT, because this function returns a value. On failure the caller
        // still gets the bitmap, along with the renderer's error text in the test log.
        EXPECT_TRUE(RenderScene(kShotW, kShotH, out, error)) << error;
        return out;
    }
    // What a display adds to the frame: the picture with it against the picture without it.
    Box Contribution(Display& display, const Bitmap& with) {
        // No frame is stepped between the two pictures, so the display is all that differs. The
        // picture passed in must therefore be taken at the same moment, and the display must be on
        // when this is called, because it is switched on again at the end.
        display.SetEnabled(false);
        Bitmap without = Shot();
        display.SetEnabled(true);
        return Difference(with, without);
    }
    Vec3 pos() const { return player->transform().position(); }

    SceneObject* player = nullptr;
    Camera* camera = nullptr;
    CameraFollow* follow = nullptr;
    SpriteDisplay* background = nullptr;
    BackGroundScroll* scroll = nullptr;
    SpriteDisplay* line = nullptr;
    ParticleEmitter* dust = nullptr;
    SpriteDisplay* sprite = nullptr;
    PlayerController* run = nullptr;
};

// Screenshots go to CADENCE_SCREENS_DIR when set (docs/screens is where they are kept).
TEST_F(CameraLook, CharacterRunsOnTheGroundWithLineBackgroundAndDust) {
    Load();
    const char* dir = std::getenv("CADENCE_SCREENS_DIR");
    const float frame = 1.0f / 60;
    // orthographicSize is half the height of the view in world units. A size of 5, say, would show
    // 10 units in 540 pixels, which is 54 pixels per unit.
    const float pxPerUnit = kShotH / (2 * camera->orthographicSize);
    const std::vector<float> jumps = {2.0f, 3.4f, 6.3f, 7.8f};  // between the shots, landed by them
    size_t nextJump = 0;
    int frames = 0, airborne = 0;
    bool wasUp = false;
    float highest = 0;
    for (int seconds : {1, 5, 10}) {
        // Frames are counted through all three shots, which fall after 60, 300 and 600 of them.
        // The 1e-4 absorbs rounding: if 60 x 1/60 came out a hair below 1, the loop would
        // otherwise run one frame too many.
        while (static_cast<float>(frames) * frame < static_cast<float>(seconds) - 1e-4f) {
            // True for the first frame that starts at or after the next jump time. nextJump then
            // moves on, so each entry gives a single tap.
            const bool tap = nextJump < jumps.size() && static_cast<float>(frames) * frame >= jumps[nextJump];
            if (tap) {
                ++nextJump;
                harness.PointerDown();
            }
            harness.Frame(frame);
            // Released after the frame and not before it, so that the frame sees the pointer held
            // down.
            if (tap) harness.PointerUp();
            ++frames;
            // The centre rests at y 0.5, so above 1 means in the air. Counting just the change
            // from down to up makes a jump of many frames count once.
            const bool up = pos().y > 1;
            if (up && !wasUp) ++airborne;
            wasUp = up;
            highest = std::max(highest, pos().y);
        }
        SCOPED_TRACE("at " + std::to_string(seconds) + " s");
        ASSERT_FALSE(run->IsDead());
        ASSERT_NEAR(pos().y, 0.5f, 1e-3f);  // on the ground
        // The distance is speed times time: 10.4, 52 and 104 units. The tolerance of 0.3 is less
        // than two frames of travel, at 10.4 / 60 = 0.17 each.
        EXPECT_NEAR(pos().x, 10.4f * static_cast<float>(seconds), 0.3f);
        EXPECT_FLOAT_EQ(scroll->currentOffset().x, pos().x * scroll->speedX);
        const Bitmap shot = Shot();
        ASSERT_EQ(shot.width, kShotW);
        const Vec3 at = camera->WorldToScreenPoint(pos(), kShotW, kShotH);

        // The character where the camera puts it: the lead left of the middle, less the spring's
        // lag. That is speed x (smooth - half a step), plus one step: the run mode calls Move()
        // before the physics world carries the body to where the step put it. One unit in size.
        Box square = Contribution(*sprite, shot);
        ASSERT_FALSE(square.empty());
        EXPECT_NEAR(square.cx(), at.x, 3);
        EXPECT_NEAR(square.cy(), at.y, 3);
        // The bounds are inclusive, so x1 - x0 is one less than the width in pixels; the tolerance
        // covers that and the soft edges.
        EXPECT_NEAR(static_cast<float>(square.x1 - square.x0), pxPerUnit, 4);
        // The 0.01 is minus half a physics step plus a whole one, for a step of 0.02 s: -0.01 +
        // 0.02.
        const float lag = 10.4f * (follow->smooth + 0.01f);
        // The camera looks ahead by offset.x but trails by the lag, so the character sits left of
        // the middle by the difference. With a lead of 5 and a lag of 2, for instance, that is 3
        // units times pxPerUnit.
        EXPECT_NEAR(at.x, kShotW / 2.0f - (follow->offset.x - lag) * pxPerUnit, 4);

        // The ground line, centred under the character at the ground's surface.
        Box glow = Contribution(*line, shot);
        ASSERT_FALSE(glow.empty());
        EXPECT_NEAR(glow.cx(), at.x, 6);
        EXPECT_NEAR(glow.cy(), camera->WorldToScreenPoint({pos().x, 0, 0}, kShotW, kShotH).y, 3);
        // The faded ends differ too little to pass the threshold in Difference(), so the measured
        // width is less than the full 8 units and just 5 are asked for.
        EXPECT_GT(static_cast<float>(glow.x1 - glow.x0), 5 * pxPerUnit);  // 8 units, faded at both ends

        // The background fills the view above the ground.
        Box back = Contribution(*background, shot);
        // Top, left and right edges must be reached. The lower edge is left open because the
        // background has to fill the view only down to the ground.
        EXPECT_EQ(back.y0, 0);
        EXPECT_EQ(back.x0, 0);
        EXPECT_EQ(back.x1, kShotW - 1);

        // The dust: from the character's foot backwards, as far as the run carries a puff in its
        // life (0.6 s at 10.4 units a second, plus its own drift).
        ASSERT_GT(dust->particleCount(), 0);
        Box puff = Contribution(*dust, shot);
        ASSERT_FALSE(puff.empty());
        EXPECT_LT(static_cast<float>(puff.x1), at.x + pxPerUnit);
        EXPECT_GT(static_cast<float>(puff.x1), at.x - pxPerUnit);  // it starts at the character
        // 0.6 s at 10.4 units a second is 6.24 units; the rest of the 8.5 leaves room for the
        // drift and for the size of a puff.
        EXPECT_GT(static_cast<float>(puff.x0), at.x - 8.5f * pxPerUnit);
        EXPECT_GT(puff.cy(), at.y);  // below the centre (screen y grows downwards)
        EXPECT_LT(puff.cy(), at.y + pxPerUnit);

        // Without the environment variable the pointer is null and no picture is written; the
        // checks above run either way.
        if (dir) {
            std::string path = std::string(dir) + "/camera-" + std::to_string(seconds) + "s.png";
            std::string error;
            EXPECT_TRUE(WritePng(shot, path, error)) << error;
        }
    }
    // Every tap was a jump of about the run mode's 4 units.
    EXPECT_EQ(airborne, static_cast<int>(jumps.size()));
    // From a resting height of 0.5, a jump of about 4 units peaks near 4.5, so passing 4 shows
    // that at least one jump reached nearly its full height.
    EXPECT_GT(highest, 4);
}

}  // namespace
}  // namespace cadence

// The shipped templates of the player, the ground block, the spike, the pads and the orbs: they
// load, carry their zones, pictures and explosion animation, and play together in a small level.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "data/asset_types.h"
#include "data/game_loader.h"
#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "gameplay/boost.h"
#include "gameplay/gravity_switcher.h"
#include "gameplay/jump_boost.h"
#include "gameplay/player_controller.h"
#include "platform/anim/anim_format.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/harness/harness.h"
#include "platform/io/data_folder.h"
#include "platform/kit/kit.h"
#include "tests/gameplay/level_content_fixture.h"

namespace cadence {

namespace {

class ShippedTemplates : public testing::LevelContentFixture {
  protected:
    // Position and scale replace those of the template, with z scale kept at 1, so a test's
    // numbers describe the placed object directly.
    SceneObject* Place(const std::string& path, Vec2 position, Vec2 scale = {1, 1}) {
        SceneObject* o = Content::Instantiate(path);
        o->transform().SetPosition(position);
        o->transform().SetLocalScale({scale.x, scale.y, 1});
        return o;
    }
};

TEST_F(ShippedTemplates, PadsAndOrbsCarryTheirZoneAnimationAndPicture) {
    struct Case {
        const char* path;
        const char* tag;
        bool jumpBoost;
        bool gravitySwitcher;
    };
    // The flags are checked both ways: a jump pad must not carry a GravitySwitcher, nor a gravity
    // pad a JumpBoost. The direction orb has neither but still needs a Boost.
    const Case cases[] = {
        {"level/jump-pad", "Jumper", true, false},
        {"level/jump-orb", "JumpBoost", true, false},
        {"level/gravity-pad-up", "GravityJumperUP", false, true},
        {"level/gravity-pad-down", "GravityJumperDOWN", false, true},
        {"level/gravity-orb", "GravitySwitcher", false, true},
        {"level/direction-orb", "MoveSwitcher", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The templates are inspected directly, without placing copies in the scene. The ASSERTs
        // end the test on a missing part, so the texture loop below can follow the pointers.
        SceneObject* pad = Content::Template(c.path);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->tag, c.tag);
        auto* zone = pad->GetComponent<BoxCollider>();
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->isTrigger);
        // One step covers 10 * 0.02 = 0.2 units; a narrower zone could lie between two positions
        // of the player and be missed.
        EXPECT_GE(zone->size.x, 0.2f);  // wider than one step at speed 10
        auto* anim = pad->GetComponent<AnimationController>();
        ASSERT_NE(anim, nullptr);
        ASSERT_TRUE(anim->controller);
        auto* boost = pad->GetComponent<Boost>();
        ASSERT_NE(boost, nullptr);
        EXPECT_TRUE(boost->particleSystem);
        EXPECT_EQ(pad->GetComponent<JumpBoost>() != nullptr, c.jumpBoost);
        EXPECT_EQ(pad->GetComponent<GravitySwitcher>() != nullptr, c.gravitySwitcher);
        auto* picture = pad->GetComponent<SpriteDisplay>();
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->sprite);
    }
    // Every kind looks different.
    std::set<const Texture*> textures;
    // The set holds texture pointers, so two templates sharing a texture would leave it smaller
    // than the table.
    for (const Case& c : cases)
        textures.insert(Content::Template(c.path)->GetComponent<SpriteDisplay>()->sprite->texture.get());
    EXPECT_EQ(textures.size(), std::size(cases));
}

TEST_F(ShippedTemplates, PlayerRunsJumpsThePadAndDiesOnASpike) {
    Engine& engine = Engine::Current();
    Character::skinMaterial.reset();  // a level played straight from its scene sets the skins itself
    SceneObject* player;
    SceneObject* pad;
    {
        // All objects are created in one batch, which ends with this scope, before any component
        // is read.
        Engine::CreationBatch batch(engine);
        // The block reaches from x -10 to 110 with its top at y 0, so the player has ground under
        // it for the whole run.
        Place("level/block", {50, -0.5f}, {120, 1});
        pad = Place("level/jump-pad", {6, 0.25f});
        // The spike stands 14 units behind the pad, leaving room to land from the boosted jump
        // first.
        Place("level/spike", {20, 0.5f});
        player = Place("level/player", {0, 0.5f});
    }
    auto* character = player->GetComponent<Character>();
    auto* run = player->GetComponent<PlayerController>();
    ASSERT_NE(character, nullptr);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->enabled());
    // The square collider must be the player's first BoxCollider, so the order of components in
    // the template matters.
    EXPECT_EQ(character->squareCollider.get(), player->GetComponents<BoxCollider>()[0]);
    EXPECT_FALSE(character->airCraftCollider->enabled());
    // Skins from the pack (nothing saved yet: no chosen skin), the material from its asset.
    EXPECT_EQ(Character::skinMaterial, Assets::Load<Material>("Materials/Skin"));

    auto* burst = pad->transform().Find("Burst")->gameObject().GetComponent<ParticleEmitter>();
    // The lambda stops at the very step the pad fires, or gives up after 100, and returns the
    // final state for the ASSERT.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 100 && !pad->GetComponent<JumpBoost>()->IsJumped(); ++i) harness.Frame(0.02f);
        return pad->GetComponent<JumpBoost>()->IsJumped();
    }());
    EXPECT_TRUE(run->IsJumping());
    // The burst comes from an event in the animation clip, so it needs some steps to play before
    // particles can be counted.
    harness.Frames(10, 0.02f);
    EXPECT_GT(burst->particleCount(), 0);  // the explosion clip called Boost.Explosion

    for (int i = 0; i < 200 && !run->IsDead(); ++i) harness.Frame(0.02f);
    EXPECT_TRUE(run->IsDead());
    const float x = player->transform().position().x;
    // The death must happen on the near side of the spike at x 20. A smaller x would mean
    // something else killed the player, a larger one that it ran into the spike too far.
    EXPECT_GT(x, 19);
    EXPECT_LT(x, 20);
    EXPECT_TRUE(player->transform().Find("DeadEffect")->gameObject().activeSelf());
}

}  // namespace
}  // namespace cadence

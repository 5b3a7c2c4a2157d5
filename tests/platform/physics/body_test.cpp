// Bodies: driving, velocity, teleports through the transform, body types, where colliders live,
// and copies made by instantiation.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/harness/harness.h"

namespace cadence::testing {
namespace {

// Gives each test its own Harness. The contact notes are reached through a free function, not held
// here, so they are emptied on both sides of a test; exact counts such as 1 rely on that.
class BodyTest : public ::testing::Test {
  protected:
    void SetUp() override { Notes().clear(); }
    void TearDown() override { Notes().clear(); }
    Harness h;
};

TEST_F(BodyTest, MovePositionAndRotationArriveWithinOneStep) {
    SceneObject* o = Engine::Current().CreateObject("Body");
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    o->AddComponent<BoxCollider>();
    // These only set targets; the body gets there during the next step, unlike with SetPosition
    // and SetRotation.
    rb->MovePosition({0.3f, -0.2f});
    rb->MoveRotation(-12.5f);
    h.Frame(kStep);
    EXPECT_NEAR(rb->position().x, 0.3f, 1e-5);
    EXPECT_NEAR(rb->position().y, -0.2f, 1e-5);
    EXPECT_NEAR(rb->rotation(), -12.5f, 1e-3);
    // The pose is on the transform after the step.
    EXPECT_NEAR(o->transform().position().x, 0.3f, 1e-5);
    // The transform may give the same angle as 347.5, so the difference is taken around the
    // circle.
    EXPECT_NEAR(math::DeltaAngle(o->transform().eulerAngles().z, -12.5f), 0.0f, 1e-3);
    // It reports that step's travel as its velocity.
    EXPECT_NEAR(rb->velocity().x, 0.3f / kStep, 1e-3);
    EXPECT_NEAR(rb->velocity().y, -0.2f / kStep, 1e-3);
    // With no new target it stays, and reports standing still.
    h.Frame(kStep);
    EXPECT_NEAR(rb->position().x, 0.3f, 1e-5);
    EXPECT_NEAR(rb->rotation(), -12.5f, 1e-3);
    EXPECT_EQ(rb->velocity(), Vec2(0, 0));
}

TEST_F(BodyTest, AMovedDynamicBodyReportsItsSpeedUntilSetVelocity) {
    SceneObject* o = Engine::Current().CreateObject("Runner");
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->gravityScale = 0;
    o->AddComponent<BoxCollider>();
    rb->SetVelocity({0, 3});
    // Each step travels (0.2, 0.1) in 0.02 seconds, which gives the expected (10, 5). The (0, 3)
    // set beforehand must not show through.
    for (int i = 1; i <= 3; ++i) {
        rb->MovePosition({0.2f * static_cast<float>(i), 0.1f * static_cast<float>(i)});
        h.Frame(kStep);
    }
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-3);
    EXPECT_NEAR(rb->velocity().y, 5.0f, 1e-3);
    rb->SetVelocity({1, 1});
    EXPECT_EQ(rb->velocity(), Vec2(1, 1));
    // A far move (a teleport) reports its travel too.
    rb->MovePosition({25, 0.3f});
    h.Frame(kStep);
    // SetVelocity ran without a step after it, so the body still stood at (0.6, 0.3). The travel
    // is 24.4 in x and nothing in y, about 1220 units per second.
    EXPECT_NEAR(rb->velocity().x, (25.0f - 0.6f) / kStep, 0.5f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-3);
}

TEST_F(BodyTest, RotationKeepsCountingPastAFullTurn) {
    SceneObject* o = Engine::Current().CreateObject("Spinner");
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    float target = 0;
    // Sixty turns of -10 degrees add up to -600. The body's angle is not wrapped, whereas a
    // transform would show the same pose as 120.
    for (int i = 0; i < 60; ++i) {
        target -= 10;
        rb->MoveRotation(target);
        h.Frame(kStep);
    }
    EXPECT_NEAR(rb->rotation(), -600.0f, 1e-2);
}

TEST_F(BodyTest, FarMoveTeleportsInsteadOfStopping) {
    SceneObject* o = Engine::Current().CreateObject("Body");
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    rb->MovePosition({25, 3});  // beyond what Box2D moves a body in one step
    rb->MoveRotation(170);
    h.Frame(kStep);
    EXPECT_NEAR(rb->position().x, 25.0f, 1e-5);
    EXPECT_NEAR(rb->position().y, 3.0f, 1e-5);
    EXPECT_NEAR(rb->rotation(), 170.0f, 1e-3);
}

TEST_F(BodyTest, VelocityMovesAKinematicBodyWithoutGravity) {
    SceneObject* o = Engine::Current().CreateObject("Glider");
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    rb->SetVelocity({0, 7});
    // Fifty steps of 0.02 seconds make one second, so a speed of 7 covers 7 units; any gravity
    // would show as a shortfall.
    for (int i = 0; i < 50; ++i) h.Frame(kStep);
    EXPECT_NEAR(rb->position().x, 0.0f, 1e-4);
    EXPECT_NEAR(rb->position().y, 7.0f, 1e-3);
    EXPECT_EQ(rb->velocity(), Vec2(0, 7));
}

TEST_F(BodyTest, DynamicBodyFallsAndLandsOnStaticGeometry) {
    MakeBox("Floor", {0, 0}, {20, 1});
    SceneObject* o = Engine::Current().CreateObject("Crate");
    o->transform().SetPosition({0, 3});
    o->AddComponent<PhysicsBody>();
    o->AddComponent<BoxCollider>();
    o->AddComponent<ContactLog>();
    // Three seconds of simulation leave time to fall and settle. Exactly one Enter and no Exit
    // afterwards mean that the contact held without breaking and starting again.
    for (int i = 0; i < 150; ++i) h.Frame(kStep);
    auto* rb = o->GetComponent<PhysicsBody>();
    EXPECT_NEAR(rb->position().y, 1.0f, 0.02f);  // resting on the floor's top at 0.5
    EXPECT_EQ(CountNotes("Crate", "Enter", "Floor"), 1);
    EXPECT_EQ(CountNotes("Crate", "Exit", "Floor"), 0);
}

TEST_F(BodyTest, GravityScaleZeroFloats) {
    SceneObject* o = Engine::Current().CreateObject("Balloon");
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->gravityScale = 0;
    for (int i = 0; i < 20; ++i) h.Frame(kStep);
    // Compared exactly: without gravity or a set velocity the body must not drift at all.
    EXPECT_EQ(rb->position(), Vec2(0, 0));
}

TEST_F(BodyTest, TransformMovedByGameCodeTeleportsTheBody) {
    MakeBox("Zone", {20, 0}, {1, 1}, 0, true);
    SceneObject* player = MakePlayer({0, 0}, {10, 0});
    auto* rb = player->GetComponent<PhysicsBody>();
    h.Frame(kStep);
    // Placed at a zone's position by hand, as the run mode does before the rotator mode.
    player->transform().SetPosition({20, 0});
    h.Frame(kStep);
    // The step starts from the hand-placed 20 and adds its own travel, 10 * 0.02 = 0.2. Had the
    // body kept its old place, it would be near 0.4 and would never have met the zone.
    EXPECT_NEAR(rb->position().x, 20.2f, 1e-4);
    EXPECT_NEAR(player->transform().position().x, 20.2f, 1e-4);
    EXPECT_EQ(CountNotes("Player", "TriggerEnter", "Zone"), 1);
}

TEST_F(BodyTest, SetPositionMovesBodyAndTransformAtOnce) {
    SceneObject* o = Engine::Current().CreateObject("Body");
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    rb->SetPosition({4, 5});
    rb->SetRotation(90);
    // Read before any step has run, so both the body and its transform must have been changed by
    // the setters themselves.
    EXPECT_EQ(rb->position(), Vec2(4, 5));
    EXPECT_NEAR(o->transform().position().x, 4.0f, 1e-6);
    EXPECT_NEAR(o->transform().eulerAngles().z, 90.0f, 1e-3);
    h.Frame(kStep);
    EXPECT_EQ(rb->position(), Vec2(4, 5));
}

TEST_F(BodyTest, NotSimulatedBodyTakesItsCollidersOut) {
    MakeBox("Floor", {0, 0}, {100, 1});
    SceneObject* player = MakePlayer({0, 0.99f});
    auto* rb = player->GetComponent<PhysicsBody>();
    h.Frame(kStep);
    ASSERT_EQ(CountNotes("Player", "Enter", "Floor"), 1);
    // A plain field, so nothing happens on assignment; the next step takes the body and its
    // collider out and reports the Exit. Switching it on again works the same way and counts as a
    // new Enter.
    rb->simulated = false;
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Exit", "Floor"), 1);
    EXPECT_FALSE(player->GetComponent<BoxCollider>()->inWorld());
    EXPECT_FALSE(rb->inWorld());
    rb->simulated = true;
    h.Frame(kStep);
    EXPECT_TRUE(player->GetComponent<BoxCollider>()->inWorld());
    EXPECT_EQ(CountNotes("Player", "Enter", "Floor"), 2);
}

TEST_F(BodyTest, ColliderAddedBeforeItsBodyMovesOntoIt) {
    SceneObject* o = Engine::Current().CreateObject("Late");
    auto* box = o->AddComponent<BoxCollider>();
    h.Frame(kStep);
    EXPECT_EQ(box->attachedBody(), nullptr);
    EXPECT_EQ(World().stats().staticColliders, 1);
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    // No step lies between adding the body and this check: the collider must move over from the
    // static geometry at once.
    EXPECT_EQ(box->attachedBody(), rb);
    EXPECT_EQ(World().stats().staticColliders, 0);
    // Removing the body makes it static geometry again.
    Engine::Current().Destroy(rb);
    // The checks on the removed body come after a frame, unlike those on the added one above.
    h.Frame(kStep);
    EXPECT_EQ(box->attachedBody(), nullptr);
    EXPECT_TRUE(box->inWorld());
    EXPECT_EQ(World().stats().staticColliders, 1);
}

TEST_F(BodyTest, ChildColliderMovesWithTheBody) {
    MakeBox("Wall", {5, 2}, {1, 1});
    SceneObject* player = MakePlayer({0, 0}, {10, 0});
    SceneObject* head = Engine::Current().CreateObject("Head", &player->transform());
    // Puts the head level with the centre of the wall at y 2, two units above the player's own
    // position.
    head->transform().SetLocalPosition({0, 2, 0});
    head->AddComponent<BoxCollider>();
    head->AddComponent<ContactLog>();
    EXPECT_EQ(head->GetComponent<BoxCollider>()->attachedBody(), player->GetComponent<PhysicsBody>());
    // Thirty steps at 10 units per second allow up to 6 units of travel, enough to meet the wall
    // at x 5.
    for (int i = 0; i < 30; ++i) h.Frame(kStep);
    // The head's box hits the wall; the call reaches the head's object and the body's object.
    EXPECT_EQ(CountNotes("Head", "Enter", "Wall"), 1);
    EXPECT_EQ(CountNotes("Player", "Enter", "Wall"), 1);
}

TEST_F(BodyTest, StaticCollidersShareAFewBodies) {
    for (int i = 0; i < 3000; ++i) MakeBox("Block", {static_cast<float>(i), 0}, {1, 1});
    h.Frame(kStep);
    PhysicsWorld::Stats s = World().stats();
    EXPECT_EQ(s.staticColliders, 3000);
    // Far fewer bodies than colliders: static boxes are grouped on shared bodies instead of having
    // one each.
    EXPECT_LE(s.box2dBodies, 4);
    // A movable one gets its own body; an inactive one is not there at all.
    SceneObject* zone = MakeBox("Zone", {0, 5}, {1, 1}, 0, true);
    zone->GetComponent<BoxCollider>()->movable = true;
    // Setting the flag does not move the collider by itself; Sync applies it.
    zone->GetComponent<BoxCollider>()->Sync();
    SceneObject* off = MakeBox("Off", {0, 9}, {1, 1});
    off->SetActive(false);
    h.Frame(kStep);
    s = World().stats();
    EXPECT_EQ(s.movableColliders, 1);
    // The 3000 blocks and the zone. The box that was switched off is not counted.
    EXPECT_EQ(s.colliders, 3001);
}

TEST_F(BodyTest, DegenerateBoxHasNoShapeUntilItGrows) {
    MakePlayer({0, 0});
    SceneObject* spike = MakeBox("Spike", {0, 0}, {1, 1});
    auto* box = spike->GetComponent<BoxCollider>();
    // A movable collider follows its transform at each step, so the scale changes below need no
    // further Sync.
    box->movable = true;
    box->Sync();
    // A scale of zero gives the box no area, and a shape cannot be made from that. The collider
    // has to wait without one and get it when the scale returns.
    spike->transform().SetLocalScale({0, 0, 1});  // appearing from nothing
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter", "Spike"), 0);
    spike->transform().SetLocalScale({1, 1, 1});
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter", "Spike"), 1);
}

TEST_F(BodyTest, InstantiatedCopiesHaveTheirOwnPlaceInTheWorld) {
    SceneObject* tmpl = Engine::Current().CreateTemplate("Crate");
    auto* rb = tmpl->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    rb->SetVelocity({1, 0});
    auto* box = tmpl->AddComponent<BoxCollider>();
    box->size = {2, 3};
    box->isTrigger = true;
    // Components on a template keep their settings but take no part in the simulation; only copies
    // do.
    EXPECT_FALSE(box->inWorld());
    SceneObject* a = Engine::Current().Instantiate(*tmpl, Vec3(0, 0, 0), Vec3(0, 0, 0));
    SceneObject* b = Engine::Current().Instantiate(*tmpl, Vec3(10, 0, 0), Vec3(0, 0, 0));
    auto* ba = a->GetComponent<BoxCollider>();
    auto* bb = b->GetComponent<BoxCollider>();
    EXPECT_TRUE(ba->inWorld());
    EXPECT_TRUE(bb->inWorld());
    EXPECT_EQ(ba->size, Vec2(2, 3));
    EXPECT_TRUE(bb->isTrigger);
    EXPECT_EQ(ba->attachedBody(), a->GetComponent<PhysicsBody>());
    EXPECT_EQ(bb->attachedBody(), b->GetComponent<PhysicsBody>());
    h.Frame(kStep);
    // The velocity was copied too: 1 unit per second moves each copy by 0.02 in a step, from its
    // own starting place.
    EXPECT_NEAR(a->GetComponent<PhysicsBody>()->position().x, 0.02f, 1e-5);
    EXPECT_NEAR(b->GetComponent<PhysicsBody>()->position().x, 10.02f, 1e-5);
    // Two copies and no third body, so the template is not counted.
    EXPECT_EQ(World().stats().bodies, 2);
}

TEST_F(BodyTest, WorldDiesWithItsEngine) {
    MakeBox("Floor", {0, 0}, {10, 1});
    MakePlayer({0, 0.99f});
    h.Frame(kStep);
    EXPECT_EQ(World().stats().colliders, 2);
    ResetProcess();
    // There is still a current engine after the reset, but looking for the world does not create
    // one. A ray cast then simply finds nothing.
    EXPECT_EQ(Engine::Current().FindSystem<PhysicsWorld>(), nullptr);
    EXPECT_EQ(Physics::Raycast({0, 5}, {0, -1}, 10), std::nullopt);
}

}  // namespace
}  // namespace cadence::testing

namespace cadence::testing {
namespace {

// Fixed geometry is retired rather than destroyed once many boxes were made after it; a retired
// box must be gone for contacts, pushing and ray casts alike.
class RetiredGeometryTest : public BodyTest {
  protected:
    // A floor followed by enough other boxes to bury it deep in the shared body.
    SceneObject* OldFloor() {
        SceneObject* floor = MakeBox("Floor", {0, 0}, {20, 1});
        // The fillers start at x 100, far from the floor's end at 10, and stand 2 apart with a
        // width of 1, so they touch neither the floor nor each other.
        for (int i = 0; i < 600; ++i) MakeBox("Filler", {100.0f + 2.0f * static_cast<float>(i), 0}, {1, 1});
        return floor;
    }
};

TEST_F(RetiredGeometryTest, CrateFallsThroughWhenItsFloorIsSwitchedOff) {
    SceneObject* floor = OldFloor();
    SceneObject* crate = Engine::Current().CreateObject("Crate");
    crate->transform().SetPosition({0, 1.2f});
    auto* rb = crate->AddComponent<PhysicsBody>();
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<ContactLog>();
    for (int i = 0; i < 50; ++i) h.Frame(kStep);
    ASSERT_NEAR(rb->position().y, 1.0f, 0.02f);
    ASSERT_EQ(CountNotes("Crate", "Enter", "Floor"), 1);
    floor->SetActive(false);
    // Checked before another frame runs: switching the floor off must report the Exit straight
    // away.
    EXPECT_EQ(CountNotes("Crate", "Exit", "Floor"), 1);
    for (int i = 0; i < 50; ++i) h.Frame(kStep);
    EXPECT_LT(rb->position().y, -2.0f);
    // This ray ends at y 0.1, past the old floor's top at 0.5, and the crate is already below -2.
    // A hit could therefore only be the retired box.
    EXPECT_FALSE(Physics::Raycast({0, 5}, {0, -1}, 4.9f));
    EXPECT_EQ(CountNotes("Crate", "Enter", "Floor"), 1);
    // Back on, it holds again (a new fixture).
    floor->SetActive(true);
    rb->SetPosition({0, 1.2f});
    // The crate was falling, so its speed has to be cleared as well as its position, or it would
    // hit the floor at the speed of the long fall.
    rb->SetVelocity({0, 0});
    for (int i = 0; i < 50; ++i) h.Frame(kStep);
    EXPECT_NEAR(rb->position().y, 1.0f, 0.02f);
    EXPECT_EQ(CountNotes("Crate", "Enter", "Floor"), 2);
}

TEST_F(RetiredGeometryTest, OldFloorSyncedAwayEndsTheContact) {
    SceneObject* floor = OldFloor();
    MakePlayer({0, 0.99f});
    h.Frame(kStep);
    h.Frame(kStep);
    ASSERT_EQ(CountNotes("Player", "Enter", "Floor"), 1);
    floor->transform().SetPosition({0, -10});
    // A fixed collider is moved by changing the transform and then calling Sync.
    floor->GetComponent<BoxCollider>()->Sync();
    h.Frame(kStep);
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Exit", "Floor"), 1);
    // Counted after the Exit, so the number must stand still from here on; any growth would mean
    // that the retired box still takes part in contacts.
    int stays = CountNotes("Player", "Stay", "Floor");
    for (int i = 0; i < 5; ++i) h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Stay", "Floor"), stays);
    auto hit = Physics::Raycast({5, 5}, {0, -1}, 20);  // beside the player
    ASSERT_TRUE(hit);
    // The floor's new top is -10 + 0.5. At x 5 the ray would meet the old top at 0.5 first if that
    // box could still be hit.
    EXPECT_NEAR(hit->point.y, -9.5f, 1e-4);
}

TEST_F(RetiredGeometryTest, SharedBodiesGoWhenTheirGeometryIsGone) {
    std::vector<SceneObject*> boxes;
    // Enough boxes that a single shared body is not used for all of them, as the lower bound of 2
    // below requires.
    for (int i = 0; i < 40000; ++i) boxes.push_back(MakeBox("Box", {static_cast<float>(i), 0}, {1, 1}));
    h.Frame(kStep);
    int shared = World().stats().box2dBodies;
    EXPECT_GE(shared, 2);
    EXPECT_LE(shared, 4);
    for (SceneObject* b : boxes) Engine::Current().Destroy(b);
    h.Frame(kStep);
    // A shared body must not outlive its last box, even though single boxes may be retired instead
    // of destroyed.
    EXPECT_EQ(World().stats().box2dBodies, 0);
    EXPECT_EQ(World().stats().staticColliders, 0);
    // The ray runs along the row from x -5 to 995, so any box left in that stretch would be hit.
    EXPECT_FALSE(Physics::Raycast({-5, 0}, {1, 0}, 1000));
    // And the world takes new geometry as before.
    MakeBox("Again", {3, 0}, {1, 1});
    auto hit = Physics::Raycast({-5, 0}, {1, 0}, 1000);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name, "Again");
}

}  // namespace
}  // namespace cadence::testing

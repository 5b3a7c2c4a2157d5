// Contacts as the movement modes read them: normals, points, enter/stay/exit, trigger zones,
// and game code changing the world from inside a contact call.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/harness/harness.h"

namespace cadence::testing {
namespace {

class ContactTest : public ::testing::Test {
  protected:
    void SetUp() override { Notes().clear(); }
    void TearDown() override { Notes().clear(); }

    // Steps until the player's first contact call (or the limit); returns that note.
    const ContactNote* RunUntilPlayerContact(int maxSteps = 100) {
        for (int i = 0; i < maxSteps; ++i) {
            h.Frame(kStep);
            for (auto& n : Notes()) {
                if (n.receiver == "Player") return &n;
            }
        }
        return nullptr;
    }

    Harness h;
};

// What the run mode does with the first normal of a "Ground" contact, running right under
// downward gravity.
enum class RunVerdict { Landing, WallDeath, CeilingDeath, SlopeDeath };

RunVerdict RunModeVerdict(Vec2 n) {
    if (n.x <= -0.8f) return RunVerdict::WallDeath;
    if (n.y <= -0.85f) return RunVerdict::CeilingDeath;
    if (n.x < 0 && std::fabs(1 - n.y) >= 0.4f) return RunVerdict::SlopeDeath;
    return RunVerdict::Landing;
}

struct RunCase {
    const char* name;
    Vec2 boxPosition;
    Vec2 boxSize;
    float boxDegrees;
    Vec2 playerStart;
    Vec2 playerVelocity;
    float playerDegrees;  // the square's spin at the moment of touching
    bool boxFirst;        // creation order decides Box2D's A and B; the normal must not care
    Vec2 expectedNormal;
    RunVerdict verdict;
    float expectedPointY;  // NAN: not checked
};

class RunModeContacts : public ContactTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunModeContacts, FirstNormalPointsFromTheSurfaceTowardTheSquare) {
    const RunCase& c = GetParam();
    if (c.boxFirst) MakeBox("Ground", c.boxPosition, c.boxSize, c.boxDegrees);
    SceneObject* player = MakePlayer(c.playerStart, c.playerVelocity, c.playerDegrees);
    if (!c.boxFirst) MakeBox("Ground", c.boxPosition, c.boxSize, c.boxDegrees);

    const ContactNote* first = RunUntilPlayerContact();
    ASSERT_NE(first, nullptr) << "the square never touched the box";
    EXPECT_EQ(first->kind, "Enter");
    EXPECT_EQ(first->other, "Ground");
    ASSERT_FALSE(first->contacts.empty());
    Vec2 n = first->contacts[0].normal;
    EXPECT_NEAR(n.x, c.expectedNormal.x, 1e-3) << "normal " << n.x << "," << n.y;
    EXPECT_NEAR(n.y, c.expectedNormal.y, 1e-3) << "normal " << n.x << "," << n.y;
    EXPECT_NEAR(n.Length(), 1.0f, 1e-4);
    EXPECT_EQ(RunModeVerdict(n), c.verdict);
    if (!std::isnan(c.expectedPointY)) {
        EXPECT_NEAR(first->contacts[0].point.y, c.expectedPointY, 1e-3);
    }

    // The box sees the same contact from its side: the normal turned around.
    ASSERT_EQ(CountNotes("Ground", "Enter", "Player"), 1);
    for (auto& note : Notes()) {
        if (note.receiver != "Ground") continue;
        ASSERT_FALSE(note.contacts.empty());
        EXPECT_NEAR(note.contacts[0].normal.x, -n.x, 1e-5);
        EXPECT_NEAR(note.contacts[0].normal.y, -n.y, 1e-5);
        break;
    }
    (void)player;
}

const float kS30 = 0.5f, kC30 = 0.8660254f;

INSTANTIATE_TEST_SUITE_P(
    Cases, RunModeContacts,
    ::testing::Values(
        // Falling onto a floor whose top is y = 0.5: landing, the point on the floor's surface.
        RunCase{
            "Floor", {0, 0}, {20, 1}, 0, {0, 1.4f}, {10, -15}, 0, true, {0, 1}, RunVerdict::Landing, 0.5f},
        RunCase{"FloorMadeLater",
                {0, 0},
                {20, 1},
                0,
                {0, 1.4f},
                {10, -15},
                0,
                false,
                {0, 1},
                RunVerdict::Landing,
                0.5f},
        // A spinning square lands on a corner: still the floor's normal.
        RunCase{"FloorSpinning",
                {0, 0},
                {20, 1},
                0,
                {0, 1.8f},
                {10, -15},
                37,
                true,
                {0, 1},
                RunVerdict::Landing,
                0.5f},
        // Running right into a wall whose face is x = 2.5.
        RunCase{"Wall", {3, 1}, {1, 4}, 0, {0, 1}, {10, 0}, 0, true, {-1, 0}, RunVerdict::WallDeath, NAN},
        RunCase{"WallMadeLater",
                {3, 1},
                {1, 4},
                0,
                {0, 1},
                {10, 0},
                0,
                false,
                {-1, 0},
                RunVerdict::WallDeath,
                NAN},
        // Jumping into a ceiling whose underside is y = 2.5.
        RunCase{"Ceiling",
                {0, 3},
                {20, 1},
                0,
                {0, 1},
                {10, 15},
                0,
                true,
                {0, -1},
                RunVerdict::CeilingDeath,
                2.5f},
        // Falling onto a box turned 30 degrees: its top faces up and back toward the square.
        RunCase{"Slope",
                {4, 0},
                {8, 1},
                30,
                {1.5f, 3.2f},
                {2, -12},
                0,
                true,
                {-kS30, kC30},
                RunVerdict::Landing,
                NAN},
        // A box turned 60 degrees is a wall to a square running into it.
        RunCase{"SteepSlope",
                {4, 0},
                {8, 1},
                60,
                {0, 1},
                {10, 0},
                0,
                true,
                {-kC30, kS30},
                RunVerdict::WallDeath,
                NAN}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(ContactTest, DrivenBodyPassesThroughUntouched) {
    MakeBox("Wall", {3, 1}, {1, 4});
    SceneObject* player = MakePlayer({0, 1}, {10, 0});
    auto* rb = player->GetComponent<PhysicsBody>();
    for (int i = 0; i < 50; ++i) h.Frame(kStep);  // 1 s: through the wall and out again
    EXPECT_NEAR(rb->position().x, 10.0f, 1e-3);
    EXPECT_NEAR(rb->position().y, 1.0f, 1e-5);
    EXPECT_NEAR(player->transform().position().x, 10.0f, 1e-3);
    EXPECT_EQ(CountNotes("Player", "Enter", "Wall"), 1);
    EXPECT_EQ(CountNotes("Player", "Exit", "Wall"), 1);
    // The body reports the drive's speed.
    EXPECT_NEAR(rb->velocity().x, 10.0f, 1e-3);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5);
}

TEST_F(ContactTest, StayEveryStepWhileTouchingThenExit) {
    MakeBox("Floor", {0, 0}, {100, 1});
    // Sliding along the top of the floor, overlapping it slightly.
    SceneObject* player = MakePlayer({0, 0.99f}, {10, 0});
    h.Frame(kStep);
    ASSERT_EQ(CountNotes("Player", "Enter", "Floor"), 1);
    ASSERT_EQ(CountNotes("Floor", "Enter", "Player"), 1);
    for (int i = 0; i < 30; ++i) h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Stay", "Floor"), 30);
    EXPECT_EQ(CountNotes("Floor", "Stay", "Player"), 30);
    for (auto& n : Notes()) {
        if (n.kind == "Stay") {
            ASSERT_FALSE(n.contacts.empty());
        }
    }
    // Lift off. Contacts are found from the poses at the start of a step, so the step that
    // lifts the square still reports Stay; the next one reports Exit; then silence.
    player->GetComponent<Driver>()->velocity = {0, 50};
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Stay", "Floor"), 31);
    EXPECT_EQ(CountNotes("Player", "Exit", "Floor"), 0);
    for (int i = 0; i < 5; ++i) h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Exit", "Floor"), 1);
    EXPECT_EQ(CountNotes("Floor", "Exit", "Player"), 1);
    EXPECT_EQ(CountNotes("Player", "Stay", "Floor"), 31);
    EXPECT_EQ(World().stats().touchingPairs, 0);
}

TEST_F(ContactTest, ContactCallsReachDisabledComponents) {
    MakeBox("Floor", {0, 0}, {100, 1});
    SceneObject* player = MakePlayer({0, 0.99f});
    player->GetComponent<ContactLog>()->SetEnabled(false);
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter", "Floor"), 1);
}

TEST_F(ContactTest, TriggerZoneMovedOntoThePlayerAndAway) {
    SceneObject* player = MakePlayer({0, 0});
    SceneObject* zone = MakeBox("Zone", {50, 0}, {2, 2}, 0, true);
    zone->GetComponent<BoxCollider>()->movable = true;
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "TriggerEnter"), 0);

    zone->transform().SetPosition({0.5f, 0});  // hop onto the player
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "TriggerEnter", "Zone"), 1);
    EXPECT_EQ(CountNotes("Zone", "TriggerEnter", "Player"), 1);
    // Zones report no contacts of the solid kind.
    EXPECT_EQ(CountNotes("Player", "Enter"), 0);

    zone->transform().SetPosition({0.3f, 0.2f});  // moving while still overlapping: no new calls
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "TriggerEnter", "Zone"), 1);
    EXPECT_EQ(CountNotes("Player", "TriggerExit", "Zone"), 0);

    zone->transform().SetPosition({30, 0});  // hop on past the player
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "TriggerExit", "Zone"), 1);
    EXPECT_EQ(CountNotes("Zone", "TriggerExit", "Player"), 1);
    (void)player;
}

TEST_F(ContactTest, ZoneResizedInPlaceReachesThePlayer) {
    MakePlayer({0, 0});
    SceneObject* zone = MakeBox("Zone", {3, 0}, {1, 1}, 0, true);
    auto* box = zone->GetComponent<BoxCollider>();
    box->movable = true;
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "TriggerEnter"), 0);
    box->size = {6, 1};  // now spans x = 0..6
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "TriggerEnter", "Zone"), 1);
}

TEST_F(ContactTest, FixedGeometryMovesWhenSynced) {
    MakePlayer({0, 0});
    SceneObject* block = MakeBox("Block", {10, 0}, {1, 1});
    h.Frame(kStep);
    block->transform().SetPosition({0.5f, 0});
    block->GetComponent<BoxCollider>()->Sync();
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter", "Block"), 1);
    // The world keeps it with the fixed geometry.
    EXPECT_EQ(World().stats().movableColliders, 0);
}

TEST_F(ContactTest, DisablingAColliderEndsItsContactsAtOnce) {
    MakeBox("Floor", {0, 0}, {100, 1});
    SceneObject* player = MakePlayer({0, 0.99f});
    h.Frame(kStep);
    ASSERT_EQ(CountNotes("Player", "Enter", "Floor"), 1);
    auto* square = player->GetComponent<BoxCollider>();
    square->SetEnabled(false);
    EXPECT_EQ(CountNotes("Player", "Exit", "Floor"), 1);  // before any further step
    EXPECT_EQ(CountNotes("Floor", "Exit", "Player"), 1);
    EXPECT_FALSE(square->inWorld());
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Stay"), 0);
    // Back on: a new contact.
    square->SetEnabled(true);
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter", "Floor"), 2);
}

TEST_F(ContactTest, DeactivatedObjectsLeaveTheWorld) {
    SceneObject* floor = MakeBox("Floor", {0, 0}, {100, 1});
    MakePlayer({0, 0.99f});
    h.Frame(kStep);
    int before = World().stats().colliders;
    floor->SetActive(false);
    EXPECT_EQ(CountNotes("Player", "Exit", "Floor"), 1);
    EXPECT_EQ(World().stats().colliders, before - 1);
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Stay", "Floor"), 0);
    floor->SetActive(true);
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter", "Floor"), 2);
}

// Destroys its own object when touched.
class DestroyOnContact : public ComponentBase<DestroyOnContact> {
  public:
    void OnCollisionEnter(const Collision&) override { Engine::Current().Destroy(&gameObject()); }
    void OnTriggerEnter(Collider&) override { Engine::Current().Destroy(&gameObject()); }
};

TEST_F(ContactTest, ComponentDestroysItsObjectInsideAContactCall) {
    MakeBox("Floor", {0, 0}, {100, 1});
    SceneObject* coin = MakeBox("Coin", {2, 1}, {0.5f, 0.5f});
    coin->AddComponent<DestroyOnContact>();
    SceneObject* zone = MakeBox("Pickup", {4, 1}, {0.5f, 0.5f}, 0, true);
    zone->AddComponent<DestroyOnContact>();
    Ref<SceneObject> coinRef(coin), zoneRef(zone);
    MakePlayer({0, 1}, {10, 0});
    for (int i = 0; i < 60; ++i) h.Frame(kStep);
    EXPECT_FALSE(coinRef);
    EXPECT_FALSE(zoneRef);
    EXPECT_EQ(CountNotes("Player", "Enter", "Coin"), 1);
    EXPECT_EQ(CountNotes("Player", "Exit", "Coin"), 1);
    EXPECT_EQ(CountNotes("Player", "TriggerEnter", "Pickup"), 1);
    EXPECT_EQ(CountNotes("Player", "TriggerExit", "Pickup"), 1);
    // The floor contact carried on through all of it.
    EXPECT_EQ(CountNotes("Player", "Enter", "Floor"), 1);
    EXPECT_EQ(CountNotes("Player", "Stay", "Floor"), 59);
    EXPECT_EQ(World().stats().colliders, 2);  // player and floor
}

// Switches its own zone off inside the enter call: the zone hops away for good.
class SwitchOffOnEnter : public ComponentBase<SwitchOffOnEnter> {
  public:
    void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
};

TEST_F(ContactTest, ZoneSwitchedOffInsideItsEnterCallStillReachesThePlayerFirst) {
    SceneObject* player = MakePlayer({0, 0});
    // Made before the player so that its side is told first.
    SceneObject* zone = MakeBox("Zone", {0, 0}, {2, 2}, 0, true);
    zone->AddComponent<SwitchOffOnEnter>();
    h.Frame(kStep);
    ASSERT_EQ(CountNotes("Player", "TriggerEnter", "Zone"), 1);
    ASSERT_EQ(CountNotes("Player", "TriggerExit", "Zone"), 1);
    ASSERT_EQ(CountNotes("Zone", "TriggerExit", "Player"), 1);
    std::vector<std::string> playerSide;
    for (auto& n : Notes()) {
        if (n.receiver == "Player") playerSide.push_back(n.kind);
    }
    EXPECT_EQ(playerSide, (std::vector<std::string>{"TriggerEnter", "TriggerExit"}));
    (void)player;
}

// Spawns a block under the player inside a contact call.
class SpawnOnEnter : public ComponentBase<SpawnOnEnter> {
  public:
    void OnTriggerEnter(Collider&) override {
        if (spawned) return;
        spawned = true;
        MakeBox("Spawned", {0, 0}, {4, 4});
    }
    bool spawned = false;
};

TEST_F(ContactTest, ObjectCreatedInsideAContactCallJoinsTheWorld) {
    MakePlayer({0, 0});
    SceneObject* zone = MakeBox("Zone", {0, 0}, {2, 2}, 0, true);
    zone->AddComponent<SpawnOnEnter>();
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "TriggerEnter", "Zone"), 1);
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter", "Spawned"), 1);
}

TEST_F(ContactTest, LayersThatDoNotCollideGiveNoContacts) {
    int player = Physics::NameToLayer("Zones");
    int ground = Physics::NameToLayer("Ground");
    ASSERT_GE(player, 0);
    ASSERT_GE(ground, 0);
    ASSERT_FALSE(Physics::LayersCollide(player, ground));
    MakeBox("Floor", {0, 0}, {100, 1}, 0, false, ground);
    SceneObject* p = MakePlayer({0, 0.99f});
    p->layer = player;
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter"), 0);
    // Moved to a layer that collides: the change shows in the next step.
    p->layer = Physics::NameToLayer("Player");
    h.Frame(kStep);
    EXPECT_EQ(CountNotes("Player", "Enter", "Floor"), 1);
}

}  // namespace
}  // namespace cadence::testing

namespace cadence::testing {
namespace {

// A slightly tilted body sliding on a flat floor: faces nearly parallel. The normal must be the
// floor's, whichever of the two Box2D takes as reference (creation order decides that).
class NearlyParallelFaces : public ContactTest,
                            public ::testing::WithParamInterface<std::tuple<bool, float, float>> {};

TEST_P(NearlyParallelFaces, ReportTheSurfaceNormalExactly) {
    auto [floorFirst, tilt, floorWidth] = GetParam();
    Vec2 floorAt{0, 0};  // under the body from the start: its top is what is touched
    if (floorFirst) MakeBox("Floor", floorAt, {floorWidth, 1});
    SceneObject* craft = MakePlayer({0, 0.69f}, {10, 0}, tilt);
    craft->GetComponent<BoxCollider>()->size = {1.2f, 0.4f};
    if (!floorFirst) MakeBox("Floor", floorAt, {floorWidth, 1});
    const ContactNote* first = RunUntilPlayerContact();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->contacts.empty());
    EXPECT_LE(std::fabs(first->contacts[0].normal.x), 1e-6f) << first->contacts[0].normal.x;
    EXPECT_NEAR(first->contacts[0].normal.y, 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearlyParallelFaces,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0.5f, -0.5f, 1.5f),
                                            ::testing::Values(100.0f, 1.0f, 0.5f)));

}  // namespace
}  // namespace cadence::testing

namespace cadence::testing {
namespace {

// A receiver that throws on every contact call: caught there, said once, switched off; the
// receivers after it on the same object still hear the contact.
class ThrowingReceiver : public ComponentBase<ThrowingReceiver> {
public:
    int calls = 0;
    void OnTriggerEnter(Collider&) override {
        ++calls;
        throw std::runtime_error("bad trigger");
    }
    void OnTriggerExit(Collider&) override {
        ++calls;
        throw std::runtime_error("bad exit");
    }
};

TEST(ContactFault, AThrowingReceiverIsSwitchedOffAndTheOthersHearTheContact) {
    Harness h;
    Log::Clear();
    Notes().clear();
    SceneObject* zone = MakeBox("Zone", {3, 1}, {1, 4}, 0, true);
    auto* thrower = zone->AddComponent<ThrowingReceiver>();
    zone->AddComponent<ContactLog>();  // after the thrower
    MakePlayer({0, 1}, {10, 0});
    for (int i = 0; i < 50; ++i) h.Frame(kStep);
    EXPECT_EQ(CountNotes("Zone", "TriggerEnter", "Player"), 2);  // both logs on the zone
    EXPECT_EQ(CountNotes("Zone", "TriggerExit", "Player"), 2);
    EXPECT_GE(thrower->calls, 1);
    EXPECT_FALSE(thrower->enabled());
    int lines = 0;
    for (const auto& line : Log::Lines()) lines += line.find("ThrowingReceiver") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace cadence::testing

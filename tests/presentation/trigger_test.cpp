// The trigger base: who may set a zone off, and that a record acts once.
#include "presentation/trigger.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/presentation/trigger_fixture.h"

namespace cadence {
namespace {

using testing::kStep;
using testing::MakeRunner;
using testing::MakeZone;

/// Hops its zone by `hop` after each entry, or stays put (hop 0, re-arming only when told).
class CountingTrigger : public ComponentBase<CountingTrigger, Trigger> {
  public:
    int inits = 0;
    std::vector<float> hits;  // character x at each act
    float hop = 0;
    void InitTrigger() override { ++inits; }
    void Triggered() override {
        auto* player = Engine::Current().FindWithTag("Player");
        hits.push_back(player ? player->transform().position().x : 0.0f);
        if (hop != 0) {
            transform().SetPosition(transform().position() + Vec3{hop, 0, 0});
            ArmZone();
        }
    }
    void Rearm() { ArmZone(); }
};

struct Rig {
    Harness h;
    CountingTrigger* trigger = nullptr;
    BoxCollider* zone = nullptr;
    explicit Rig(Vec2 zoneAt = {5, 0}, Vec2 zoneSize = {0.5f, 2}) {
        zone = MakeZone("Zone", zoneAt, zoneSize);
        trigger = zone->gameObject().AddComponent<CountingTrigger>();
    }
};

TEST(TriggerTest, StartsOnceAndActsOnlyForThePlayer) {
    Rig rig;
    SceneObject* other = MakeRunner({0, 0});
    other->tag = "Untagged";
    rig.h.Frames(60, kStep);  // 12 units: through the zone
    EXPECT_EQ(rig.trigger->inits, 1);
    EXPECT_TRUE(rig.trigger->hits.empty());

    MakeRunner({0, 0});
    rig.h.Frames(60, kStep);
    EXPECT_EQ(rig.trigger->inits, 1);
    EXPECT_EQ(rig.trigger->hits.size(), 1u);
}

TEST(TriggerTest, DisabledTriggerStillActs) {
    Rig rig;
    rig.trigger->SetEnabled(false);
    MakeRunner({0, 0});
    rig.h.Frames(60, kStep);
    EXPECT_EQ(rig.trigger->hits.size(), 1u);
}

TEST(TriggerTest, BothCollidersOfTheCharacterActOnceAndTheNextRecordStillActs) {
    Rig rig;
    rig.trigger->hop = 3;
    MakeRunner({0, 0}, {10, 0}, /*secondCollider=*/true);
    rig.h.Frames(60, kStep);  // zones at 5, 8, 11: three records, one act each
    ASSERT_EQ(rig.trigger->hits.size(), 3u);
    EXPECT_LT(rig.trigger->hits[0], rig.trigger->hits[1]);
    EXPECT_LT(rig.trigger->hits[1], rig.trigger->hits[2]);
}

// The end zone and every zone that has acted: switching the character's collider off and on
// inside it (a pause, a mode change) must not act again.
TEST(TriggerTest, ColliderSwitchedOffAndOnInsideAnActedZoneDoesNotActAgain) {
    Rig rig({5, 0}, {4, 2});
    SceneObject* player = MakeRunner({0, 0});
    rig.h.Frames(22, kStep);  // x 4.4: inside the wide zone
    ASSERT_EQ(rig.trigger->hits.size(), 1u);
    auto* box = player->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    rig.h.Frames(2, kStep);
    box->SetEnabled(true);
    rig.h.Frames(2, kStep);
    EXPECT_EQ(rig.trigger->hits.size(), 1u);

    // Armed again (a new record at the same place), the next entry acts.
    rig.trigger->Rearm();
    box->SetEnabled(false);
    rig.h.Frames(1, kStep);
    box->SetEnabled(true);
    rig.h.Frames(2, kStep);
    EXPECT_EQ(rig.trigger->hits.size(), 2u);
}

}  // namespace
}  // namespace cadence

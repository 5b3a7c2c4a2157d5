#pragma once
// Small scenes for the trigger tests: a character square driven at the run speed through zones.
#include <string>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace cadence::testing {

/// Moves its kinematic body at `velocity` every physics step, as the run mode does.
class RunDriver : public ComponentBase<RunDriver> {
  public:
    Vec2 velocity{10, 0};
    void FixedUpdate() override {
        auto* rb = GetComponent<PhysicsBody>();
        rb->MovePosition(rb->position() + velocity * Time::deltaTime());
    }
};

/// The character: tagged "Player", a kinematic body and a 1x1 box (a second, smaller box when
/// asked, as the character carries two colliders).
inline SceneObject* MakeRunner(Vec2 position, Vec2 velocity = {10, 0}, bool secondCollider = false) {
    SceneObject* o = Engine::Current().CreateObject("Player");
    o->tag = "Player";
    o->transform().SetPosition(position);
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    o->AddComponent<BoxCollider>();
    if (secondCollider) o->AddComponent<BoxCollider>()->size = {0.8f, 0.8f};
    o->AddComponent<RunDriver>()->velocity = velocity;
    return o;
}

/// A trigger zone object: a movable box trigger (the zone hops).
inline BoxCollider* MakeZone(const std::string& name, Vec2 position, Vec2 size) {
    SceneObject* o = Engine::Current().CreateObject(name);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->movable = true;
    box->size = size;
    return box;
}

/// One frame holding exactly one physics step.
constexpr float kStep = 0.02f;

}  // namespace cadence::testing

#pragma once
// Small scenes for the physics tests: boxes, a driven 1x1 player square, and a component that
// writes down every contact call it gets.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace cadence::testing {

struct ContactNote {
    std::string receiver;  // name of the object whose component was called
    std::string kind;      // "Enter", "Stay", "Exit", "TriggerEnter", "TriggerExit"
    std::string other;     // name of the other collider's object
    std::vector<ContactPoint> contacts;
};

inline std::vector<ContactNote>& Notes() {
    static std::vector<ContactNote> notes;
    return notes;
}

inline int CountNotes(const std::string& receiver, const std::string& kind, const std::string& other = "") {
    int n = 0;
    for (auto& note : Notes()) {
        if (note.receiver == receiver && note.kind == kind && (other.empty() || note.other == other)) ++n;
    }
    return n;
}

/// Writes down every contact and trigger call of its object.
class ContactLog : public ComponentBase<ContactLog> {
  public:
    void OnCollisionEnter(const Collision& c) override { Note("Enter", c); }
    void OnCollisionStay(const Collision& c) override { Note("Stay", c); }
    void OnCollisionExit(const Collision& c) override { Note("Exit", c); }
    void OnTriggerEnter(Collider& other) override {
        Notes().push_back({gameObject().name, "TriggerEnter", other.gameObject().name, {}});
    }
    void OnTriggerExit(Collider& other) override {
        Notes().push_back({gameObject().name, "TriggerExit", other.gameObject().name, {}});
    }

  private:
    void Note(const char* kind, const Collision& c) {
        Notes().push_back({gameObject().name, kind, c.gameObject->name, c.contacts});
    }
};

/// Moves its body every physics step the way the movement modes do: to a position (velocity
/// times the step) and to a rotation.
class Driver : public ComponentBase<Driver> {
  public:
    Vec2 velocity{0, 0};
    float degrees = 0;
    void FixedUpdate() override {
        auto* rb = GetComponent<PhysicsBody>();
        rb->MovePosition(rb->position() + velocity * Time::deltaTime());
        rb->MoveRotation(degrees);
    }
};

inline SceneObject* MakeBox(const std::string& name, Vec2 position, Vec2 size, float degrees = 0,
                            bool trigger = false, int layer = 0) {
    SceneObject* o = Engine::Current().CreateObject(name);
    o->layer = layer;
    o->transform().SetPosition(position);
    o->transform().SetLocalEulerAngles({0, 0, degrees});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    o->AddComponent<ContactLog>();
    return o;
}

/// The character's square: a kinematic body with a 1x1 box, driven by a Driver.
inline SceneObject* MakePlayer(Vec2 position, Vec2 velocity = {0, 0}, float degrees = 0) {
    SceneObject* o = Engine::Current().CreateObject("Player");
    o->tag = "Player";
    o->transform().SetPosition(position);
    o->transform().SetLocalEulerAngles({0, 0, degrees});
    auto* rb = o->AddComponent<PhysicsBody>();
    rb->bodyType = BodyType::Kinematic;
    o->AddComponent<BoxCollider>();
    auto* d = o->AddComponent<Driver>();
    d->velocity = velocity;
    d->degrees = degrees;
    o->AddComponent<ContactLog>();
    return o;
}

inline PhysicsWorld& World() {
    return Engine::Current().System<PhysicsWorld>();
}

/// One frame that holds exactly one physics step.
constexpr float kStep = 0.02f;

}  // namespace cadence::testing

#pragma once
// The rotator mode: the square glides in a straight line at a constant speed and every press
// turns its direction of travel by a right angle, to the left or to the right as the last
// "RotatorLeft" / "RotatorRight" zone it passed set. Any contact kills. It drives the body by its
// velocity and does not turn it.
#include "gameplay/game_types.h"
#include "gameplay/tap_input.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace cadence {

class Character;

class RotatorController : public ComponentBase<RotatorController> {
  public:
    CADENCE_TYPE(RotatorController);

    Ref<Character> character;
    float speed = 10;  ///< units/s of travel

    /// Once, when the character is created: the body, and travel toward +x.
    void Init();
    /// Each time the rotator mode becomes the mode: the character's rotation cleared. The
    /// direction of travel is kept from earlier visits.
    void OnStart();
    /// Stops the body at once, then the character's death.
    void OnDead();
    /// This frame's tap, from the level's touch surface: a press turns.
    void TapFrame(const TapInput::Edges& tap);
    /// Turns the direction of travel by +90° (side Left) or −90° (side Right).
    void CalculateMove();

    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Read-only state for tools and tests.
    Vec2 direction() const { return move_vector; }  ///< unit direction of travel
    RotatorType side() const { return rotatorType; }

  private:
    bool Alive() const;
    void LeaveFor(GameMode mode);

    RotatorType rotatorType = RotatorType::Left;
    Ref<PhysicsBody> rb;
    Vec2 move_vector{1, 0};
};

}  // namespace cadence

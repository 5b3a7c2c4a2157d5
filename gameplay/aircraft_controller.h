#pragma once
// The fly mode: the character becomes an aircraft that moves forward at a constant speed; holding
// climbs and releasing sinks, each at a rate that grows while the state lasts; the nose follows
// the flight path within authored limits. It slides along a flat floor (not holding) or a flat
// ceiling (holding); every other contact kills. It moves the character's body itself in every
// physics step.
#include "gameplay/game_types.h"
#include "gameplay/tap_input.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"
#include "platform/render/particle_emitter.h"

namespace cadence {

class Character;

class AirCraftController : public ComponentBase<AirCraftController> {
  public:
    CADENCE_TYPE(AirCraftController);

    Ref<Character> character;
    float moveSpeed = 18;      ///< units/s the flight direction is scaled by; sign from the direction
    float minSpeedUp = 1;      ///< lowest climb rate while holding (change of the direction's y per second)
    float maxSpeedUp = 2;      ///< highest climb rate while holding
    float minSpeedDown = 1;    ///< lowest sink rate while not holding
    float maxSpeedDown = 2;    ///< highest sink rate while not holding
    float speedBoostUp = 5;    ///< relative growth of the climb rate per second
    float speedBoostDown = 5;  ///< relative growth of the sink rate per second
    float maxAngle = 30;       ///< degrees: highest nose angle
    float minAngle = -30;      ///< degrees: lowest nose angle

    /// Once, when the character is created: body, transform and exhaust (its emission off).
    void Init();
    /// Each time the fly mode becomes the mode, after the controller is switched on: takes the
    /// position, rotation and the vertical part of the body's unit velocity.
    void OnStart();
    /// Before leaving the mode: exhaust off and hidden.
    void OnEnd();
    void OnDead();

    /// This frame's tap, from the level's touch surface (held state included). A press, or a
    /// touch still held while the aircraft is not climbing, climbs; a release sinks.
    void TapFrame(const TapInput::Edges& tap);

    void MouseDown();
    void MouseUp();
    /// Leaves any sliding and levels the flight direction.
    void ResetAll();
    /// Nose angle of the flight direction, degrees (negated when running left).
    float GetAngle() const;
    /// Whether the nose is close enough to the surface with this normal; kills the aircraft when
    /// not. `down`: the surface is a floor.
    bool AngleIsGood(Vec2 normal, bool down);

    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Read-only state for tools and tests.
    float rate() const { return speed; }                ///< current climb or sink rate, per second
    Vec2 moveVector() const { return move_vector; }     ///< flight direction; x is 1
    float rotation() const { return rotZ; }             ///< degrees, the rotation of this step
    bool IsHolding() const { return tap; }
    bool IsFalling() const { return isFalling; }
    bool IsSlidingOnFloor() const { return isDownGrounded; }
    bool IsSlidingOnCeiling() const { return isUpGrounded; }
    float slideHeight() const { return position.y; }    ///< units: the height the body slides at

  private:
    void CheckGrounded(Vec2 normal, Vec2 point);
    void CalculateSpeedChange(float dt);
    void ApplyDirection();
    void SetExhaust(bool emitting);
    void FitColliderToSkin();
    void LeaveFor(GameMode mode);
    bool Alive() const;

    float speed = 0;
    Ref<PhysicsBody> rb;
    Vec2 move_vector{1, 0};
    Vec2 position{};
    Vec2 movePosition{};
    bool isFalling = true;
    bool isUpGrounded = false;
    bool isDownGrounded = false;
    bool tap = false;
    Ref<ParticleEmitter> airTrailParticles;
    Ref<Transform> player;
    MoveDirection moveDirection = MoveDirection::Right;
    float rotZ = 0;
};

}  // namespace cadence

#pragma once
// The run mode: the square runs at a constant speed, jumps on a tap, lands on "Ground" and snaps
// to a right angle, dies on walls, ceilings and "DeadZone", and reacts to pads and orbs. It moves
// the character's body itself in every physics step with its own gravity and velocity.
#include "gameplay/collision_particles.h"
#include "gameplay/game_types.h"
#include "gameplay/jump_boost.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"
#include "platform/physics/physics.h"
#include "platform/render/trail.h"

namespace cadence {

class Character;

class PlayerController : public ComponentBase<PlayerController> {
  public:
    CADENCE_TYPE(PlayerController);

    Ref<Character> character;
    float speed = 10;                 ///< units/s; its sign follows the running direction
    float rotation_speed_inJump = 5;  ///< degrees/s of spin while airborne; sign from direction and gravity
    float maxJumpHeight = 4;          ///< units; negative while gravity points up
    float timeToJumpApex = 0.4f;      ///< seconds from take-off to the top of a normal jump
    float posLerpSpeed = 25;          ///< per second: settling of height and rotation after a landing
    GravityDirection gravityDirection = GravityDirection::Down;
    float offsetTapTime = 0.075f;  ///< seconds a tap stays buffered for zones entered after it

    /// Once, when the character is created.
    void Init();
    /// Each time the run mode becomes the mode, before the controller is switched on.
    void OnStart();
    /// Touch down (true) or up (false); delivered whether or not the controller is enabled.
    void TapManage(bool tap);
    void OnDead();

    void CalculateJumpVelocity(float jumpHeight, float timeToJumpApex);
    void ApplyDirection();
    void SetGravityDirection(GravityDirection gd);
    /// The other direction.
    void SetGravityDirection();
    void ResetJumpType();

    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Read-only state for the level, tools and tests.
    JumpType currentJumpType() const { return jumpType; }
    float currentGravity() const { return gravity; }        ///< units/s², negative is downward
    float takeOffSpeed() const { return maxJumpVelocity; }  ///< units/s
    Vec2 moveVector() const { return move_vector; }         ///< units/s, applied in the next step
    bool IsGrounded() const { return grounded; }
    bool IsJumping() const { return isJump; }
    bool IsFalling() const { return isFalling; }
    bool IsTriggered() const { return isTriggered; }
    bool IsGroundedClose() const { return groundedClose; }
    bool IsDead() const { return isDead; }
    bool IsTapBuffered() const { return offsetTap; }
    float settleHeight() const { return posY; }    ///< units
    float settleRotation() const { return rotZ; }  ///< degrees

  private:
    void OnJumpInput();
    void OnJumpInBoost(JumpBoost& jumpBoost);
    void OnJumpInGravitySwitcher();
    void OnJumpInMoveSwitcher();
    void OnJumpInBoostAndSwitchGravity(GravityDirection direction);
    void CheckOneTapJumps();
    void Explode();
    void SetTrailEmitting(bool emitting);
    void EnableDust(bool enable);
    Sequence JumpOffset(Ref<JumpBoost> jumpBoost, float xPos);

    JumpType jumpType = JumpType::Jump;
    float gravity = 0;
    float maxJumpVelocity = 0;
    bool grounded = false;
    Ref<PhysicsBody> rb;
    Vec2 move_vector{};
    float rotationZ = 0;
    Vec2 position{};
    float rotZ = 0;
    float posY = 0;
    Ref<CollisionParticles> collisionParticles;
    Ref<Trail> playerTrailInJump;
    bool groundedClose = false;
    bool isTriggered = false;
    bool isJump = false;
    bool isFalling = false;
    bool isDead = false;
    Ref<AnimationController> jumpsAnimator;
    bool tap = false;
    bool offsetTap = false;
    float time = 0;
};

/// The right angle nearest to `degrees` (any turn): 0, 90, 180 or 270; a tie goes to the smaller.
float NearestRightAngle(float degrees);

}  // namespace cadence

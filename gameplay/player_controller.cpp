/*
 * Drives the run mode: horizontal speed is constant, gravity is integrated every physics step, and
 * jumps come from taps or pad zones. The tap, trigger and collision handlers share jumpType,
 * jumpsAnimator and the flags grounded, groundedClose and isTriggered, which decide whether a
 * ground contact counts as a landing. FixedUpdate then either eases to the landing pose or carries
 * on the flight. Init has to run before OnStart, since it fetches the body from the character. A
 * pad's jump replaces gravity and maxJumpVelocity until ResetJumpType rebuilds them from
 * maxJumpHeight.
 */
#include "gameplay/player_controller.h"

#include <cmath>

#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "gameplay/collision_particles.h"
#include "gameplay/game_type_names.h"
#include "gameplay/jump_boost.h"
#include "platform/anim/animation_controller.h"
#include "platform/content/registry.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/render/trail.h"

namespace cadence {

CADENCE_COMPONENT(PlayerController, "PlayerController", Component) {
    t.Field("character", &PlayerController::character);
    t.Field("speed", &PlayerController::speed);
    t.Field("rotation_speed_inJump", &PlayerController::rotation_speed_inJump);
    t.Field("maxJumpHeight", &PlayerController::maxJumpHeight);
    t.Field("timeToJumpApex", &PlayerController::timeToJumpApex);
    t.Field("posLerpSpeed", &PlayerController::posLerpSpeed);
    t.Field("gravityDirection", &PlayerController::gravityDirection);
    t.Field("offsetTapTime", &PlayerController::offsetTapTime);
    t.Operation("TapManage", &PlayerController::TapManage);
}

namespace {

// Turns the shorter way round: from 350 to 10 is +20, not -340. Clamping t keeps a long step from
// overshooting.
float LerpAngle(float from, float to, float t) {
    return from + math::DeltaAngle(from, to) * math::Clamp01(t);
}

float DirectionSign(const Ref<Character>& character) {
    return character ? Sign(character->moveDirection) : 1.0f;
}

}  // namespace

// Snaps to 0, 90, 180 or 270. 360 competes too, so that 350 goes to 0 and not to 270, and is then
// folded to 0. The strict comparison leaves a tie with the lower angle: 45 gives 0.
float NearestRightAngle(float degrees) {
    float r = math::Repeat360(degrees);
    float best = 0;
    for (float candidate : {90.0f, 180.0f, 270.0f, 360.0f})
        if (std::fabs(r - candidate) < std::fabs(r - best)) best = candidate;
    return best == 360.0f ? 0.0f : best;
}

// ---- set-up ------------------------------------------------------------------------------------

void PlayerController::CalculateJumpVelocity(float jumpHeight, float apexTime) {
    // Solves height = v * t / 2 with v = -gravity * t. A height of 2 in 0.22 s gives a gravity of
    // about -82.6 and a take-off of about 18.2; a negative height flips both signs. apexTime must
    // not be 0.
    gravity = -2 * jumpHeight / (apexTime * apexTime);
    maxJumpVelocity = -gravity * apexTime;
}

void PlayerController::Init() {
    if (character) {
        collisionParticles = character->collisionParticles;
        playerTrailInJump = character->playerTrailInJump;
        rb = character->rb;
    }
    move_vector = {0, 0};
    if (rb) {
        position = rb->position();
        rotationZ = rb->rotation();
    }
    CalculateJumpVelocity(maxJumpHeight, timeToJumpApex);
}

void PlayerController::OnStart() {
    if (rb) {
        position = rb->position();
        rotationZ = rb->rotation();
    }
    // A type left over from a pad comes with that pad's gravity, which the fallback velocity below
    // would pick up.
    if (jumpType != JumpType::Jump) ResetJumpType();
    ApplyDirection();
    move_vector = rb ? rb->velocity() : Vec2{0, 0};
    // A body already moving keeps its velocity; one at rest gets the run speed and one step of
    // gravity.
    if (move_vector == Vec2{0, 0}) move_vector = {speed, gravity * Time::fixedDeltaTime()};
    grounded = false;
}

void PlayerController::ApplyDirection() {
    float d = DirectionSign(character);
    // Taking the absolute value first makes repeated calls harmless: facing left, both 8 and -8
    // become -8.
    speed = std::fabs(speed) * d;
    rotation_speed_inJump = std::fabs(rotation_speed_inJump) * d;
}

// ---- per step and per frame --------------------------------------------------------------------

void PlayerController::FixedUpdate() {
    if (isDead) return;
    const float dt = Time::deltaTime();
    move_vector.x = speed;
    move_vector.y += gravity * dt;
    if (rb) {
        // Reading the body back takes in what the physics did to the pose since the last step.
        position = rb->position();
        rotationZ = rb->rotation();
    }
    // Settling on the ground: height and rotation ease to the landing's. Also while a jump pad's
    // zone holds the ground contacts off (isTriggered) without a take-off yet, so waiting for the
    // pad's firing point gravity does not pull the square into the floor.
    if (grounded && !isJump) {
        move_vector.y = 0;
        position.y = math::Lerp(position.y, posY, posLerpSpeed * dt);
        rotationZ = LerpAngle(rotationZ, rotZ, posLerpSpeed * dt);
    } else if (!groundedClose && (isJump || isFalling)) {
        // A body that neither jumps nor falls keeps its angle, and groundedClose holds the spin
        // off until Update clears it.
        rotationZ -= rotation_speed_inJump * dt;
    }
    if (rb) {
        rb->MovePosition(position + move_vector * dt);
        rb->MoveRotation(rotationZ);
    }
    if (character && character->cameraFollow) character->cameraFollow->Move();
    if (collisionParticles) collisionParticles->UpdatePosition();
}

void PlayerController::Update() {
    if (isDead) return;
    // Set at take-off and cleared here, the flag makes OnCollisionEnter ignore the ground just
    // left. It is cleared before the taps below, which may set it again.
    groundedClose = false;
    // A press stays live for offsetTapTime, so one made shortly before an orb's zone still fires
    // it: with 0.1 s, a press 0.05 s early counts.
    if (offsetTap) {
        CheckOneTapJumps();
        time -= Time::deltaTime();
        if (time <= 0) offsetTap = false;
    }
    // Holding the tap repeats the jump after each landing.
    if (tap && jumpType == JumpType::Jump && grounded) OnJumpInput();
}

// ---- taps and jumps ----------------------------------------------------------------------------

void PlayerController::TapManage(bool isDown) {
    // Kept for Update, which repeats jumps while it is held. A release ends the hold but not the
    // offset window.
    tap = isDown;
    if (!isDown) return;
    offsetTap = true;
    groundedClose = false;
    time = offsetTapTime;
    if (jumpType == JumpType::Jump && grounded) OnJumpInput();
    CheckOneTapJumps();
}

// Runs on the press and again in each Update of the offset window. One orb still fires once,
// because its handler either clears jumpsAnimator and moves on to JumpBoostFly or resets the type
// to Jump.
void PlayerController::CheckOneTapJumps() {
    switch (jumpType) {
        case JumpType::Boost:
        // Sharing the case lets a press in mid-flight fire the next orb, whose zone has set
        // jumpsAnimator anew.
        case JumpType::JumpBoostFly:
            if (jumpsAnimator) {
                JumpBoost* pad = jumpsAnimator->GetComponent<JumpBoost>();
                if (pad && !pad->IsJumped()) OnJumpInBoost(*pad);
            }
            break;
        case JumpType::GravitySwitcher:
            OnJumpInGravitySwitcher();
            break;
        case JumpType::MoveSwitcher:
            OnJumpInMoveSwitcher();
            break;
        case JumpType::Jump:
        case JumpType::GravityJump:
            break;
    }
}

// grounded drops at once instead of waiting for the contact to end, so Update cannot jump twice
// and OnCollisionExit does not take the take-off for a fall.
void PlayerController::OnJumpInput() {
    isJump = true;
    grounded = false;
    groundedClose = true;
    move_vector.y = maxJumpVelocity;
    EnableDust(false);
}

void PlayerController::OnJumpInBoost(JumpBoost& jumpBoost) {
    // The pad's own jump, with its own sign whatever the gravity; it stays until ResetJumpType.
    CalculateJumpVelocity(jumpBoost.jumpHeight, jumpBoost.timeToJumpApex);
    isJump = true;
    grounded = false;
    // Ground contacts stay ignored until the zone's exit clears this; otherwise touching the floor
    // beside the pad would end the flight.
    isTriggered = true;
    move_vector.y = maxJumpVelocity;
    EnableDust(false);
    groundedClose = true;
    jumpBoost.Jump();
    // Explode needs jumpsAnimator, so it comes before the clearing. JumpBoostFly then keeps the
    // pad's gravity alive past the zone's exit.
    Explode();
    jumpType = JumpType::JumpBoostFly;
    jumpsAnimator = nullptr;
    SetTrailEmitting(true);
}

// Only gravity turns: no take-off speed is given, and the current vertical speed carries on within
// the limits of SetGravityDirection.
void PlayerController::OnJumpInGravitySwitcher() {
    SetGravityDirection();
    groundedClose = true;
    Explode();
    jumpType = JumpType::JumpBoostFly;
    jumpsAnimator = nullptr;
    SetTrailEmitting(true);
}

// The order counts: ApplyDirection takes its sign from the character, so it follows SetDirection,
// and ResetJumpType comes last because it clears the animator Explode uses.
void PlayerController::OnJumpInMoveSwitcher() {
    if (character) character->SetDirection();
    ApplyDirection();
    OnJumpInput();
    groundedClose = true;
    Explode();
    ResetJumpType();
}

void PlayerController::OnJumpInBoostAndSwitchGravity(GravityDirection direction) {
    isJump = true;
    grounded = false;
    move_vector.y = maxJumpVelocity;  // the take-off speed of the gravity before the switch
    EnableDust(false);
    // The switch also limits the speed just set: a take-off of 18 leaves as 10.
    SetGravityDirection(direction);
    Explode();
    SetTrailEmitting(true);
    groundedClose = true;
    isTriggered = true;
}

// The direction is stored as the sign of maxJumpHeight, so a later ResetJumpType rebuilds gravity
// the same way round. With Up, a height of 2 becomes -2, gravity turns positive and the take-off
// negative.
void PlayerController::SetGravityDirection(GravityDirection gd) {
    gravityDirection = gd;
    const float h = std::fabs(maxJumpHeight);
    const float d = DirectionSign(character);
    if (gd == GravityDirection::Up) {
        maxJumpHeight = -h;
        CalculateJumpVelocity(-h, timeToJumpApex);
        // Spin follows both signs, so running left under upward gravity turns the same way as
        // running right under downward gravity.
        rotation_speed_inJump = -std::fabs(rotation_speed_inJump) * d;
    } else {
        maxJumpHeight = h;
        CalculateJumpVelocity(h, timeToJumpApex);
        rotation_speed_inJump = std::fabs(rotation_speed_inJump) * d;
    }
    if (collisionParticles) collisionParticles->SetDirection();
    // Limiting y to 10 either way keeps a long fall from carrying its full speed into the reversed
    // gravity.
    move_vector = {speed, std::clamp(move_vector.y, -10.0f, 10.0f)};
}

void PlayerController::SetGravityDirection() {
    SetGravityDirection(gravityDirection == GravityDirection::Up ? GravityDirection::Down
                                                                 : GravityDirection::Up);
}

void PlayerController::ResetJumpType() {
    Log::Debug("RESET");
    jumpsAnimator = nullptr;
    jumpType = JumpType::Jump;
    // Undoes a pad's jump but not a gravity switch, which lives in the sign of maxJumpHeight.
    CalculateJumpVelocity(maxJumpHeight, timeToJumpApex);
    if (playerTrailInJump && playerTrailInJump->emitting) playerTrailInJump->emitting = false;
}

void PlayerController::OnDead() {
    // Stops FixedUpdate and Update before the character is told.
    isDead = true;
    if (character) character->OnDead();
}

void PlayerController::Explode() {
    if (jumpsAnimator) jumpsAnimator->SetTrigger("Explosion");
}

void PlayerController::SetTrailEmitting(bool emitting) {
    if (playerTrailInJump) playerTrailInJump->emitting = emitting;
}

void PlayerController::EnableDust(bool enable) {
    if (collisionParticles) collisionParticles->EnableEmission(enable);
}

// ---- contacts ----------------------------------------------------------------------------------

void PlayerController::OnCollisionEnter(const Collision& collision) {
    if (!enabled() || !collision.gameObject) return;
    const SceneObject& other = *collision.gameObject;
    // Tested before the flags below, so a dead zone kills even inside a pad's zone or right after
    // take-off.
    if (other.CompareTag("DeadZone")) {
        OnDead();
        return;
    }
    if (!other.CompareTag("Ground") || isTriggered || groundedClose) return;
    // Touching ground ends a pad's flight. This comes before the contact test, so a touch without
    // contacts resets the type as well.
    if (jumpType != JumpType::Jump) {
        Log::Debug("START RESET from collision");
        ResetJumpType();
    }
    if (collision.contacts.empty()) return;  // touching without a manifold: nothing to land on
    const ContactPoint& first = collision.contacts.front();
    const float nx = first.normal.x;
    const float ny = first.normal.y;
    const bool right = !character || character->moveDirection == MoveDirection::Right;
    const bool down = gravityDirection == GravityDirection::Down;

    // A wall facing a run to the right has nx near -1; contacts short of 0.8 are left to the slope
    // test.
    if ((right && nx <= -0.8f) || (!right && nx >= 0.8f)) return OnDead();  // a wall ahead
    if ((down && ny <= -0.85f) || (!down && ny >= 0.85f)) return OnDead();  // a ceiling
    float s = 0;
    if ((right && nx < 0) || (!right && nx > 0)) {  // a slope against the run
        // s measures how far the normal leans from upright, mirrored for upward gravity: ny 0.9
        // gives 0.1 and lands, an overhang with ny -0.7 gives 1.7 and kills.
        s = down ? std::fabs(1 - ny) : std::fabs(1 + ny);
        if (s >= 0.4f) return OnDead();
    }
    isJump = false;
    grounded = true;
    isFalling = false;
    // The nearest right angle to the present spin, so the square settles onto a flat side with the
    // least turn.
    rotZ = NearestRightAngle(rotationZ);
    // The centre rests half a unit off the contact, plus the lean: contact y 3 with s 0.1 gives
    // 3.6, or 2.4 under upward gravity.
    posY = first.point.y + (down ? s + 0.5f : -(s + 0.5f));
    EnableDust(true);
}

void PlayerController::OnCollisionExit(const Collision& collision) {
    if (!enabled() || !collision.gameObject || !collision.gameObject->CompareTag("Ground")) return;
    // Read before grounded is cleared. A jump has already cleared it, so only leaving the ground
    // without one counts as falling.
    isFalling = grounded && !groundedClose && !isTriggered;  // ran off an edge
    grounded = false;
    EnableDust(false);
}

// ---- pad and portal zones ----------------------------------------------------------------------

void PlayerController::OnTriggerEnter(Collider& other) {
    if (!enabled()) return;
    SceneObject& zone = other.gameObject();
    const std::string& tag = zone.tag;
    if (tag == "DeadZone") {
        OnDead();
    } else if (tag == "ToAirCraft") {
        if (character) character->SetGameMode(GameMode::Fly);
    } else if (tag == "ToSpider") {
        if (character) character->SetGameMode(GameMode::Spider);
    } else if (tag == "ToRotator") {
        if (character) {
            character->transform().SetPosition(zone.transform().position());
            character->SetGameMode(GameMode::Rotator);
        }
    } else if (tag == "JumpBoost") {
        jumpsAnimator = zone.GetComponent<AnimationController>();
        // JumpBoostFly is kept, so passing through a second orb without a tap does not cut short
        // the flight from the first.
        if (jumpType != JumpType::JumpBoostFly) jumpType = JumpType::Boost;
    } else if (tag == "Jumper") {
        jumpsAnimator = zone.GetComponent<AnimationController>();
        JumpBoost* pad = zone.GetComponent<JumpBoost>();
        // A used pad launches nothing, so nothing needs the ground ignored: crossing it the square
        // keeps landing and settling as on plain ground instead of sinking into it.
        isTriggered = !pad || !pad->IsJumped();
        if (pad && !pad->IsJumped()) {
            // The firing point lies 0.65 before the zone's x. For a pad at x 10 that is 9.35:
            // entering at 9.1 waits in JumpOffset, entering at 9.4 fires at once.
            const float x0 = zone.transform().position().x - 0.65f;
            if (position.x < x0) {
                StartSequence(JumpOffset(pad, x0));
            } else {
                jumpType = JumpType::Boost;
                OnJumpInBoost(*pad);
            }
        }
        Log::Debug("Enter " + zone.name);
    } else if (tag == "GravityJumperUP") {
        jumpType = JumpType::GravityJump;
        jumpsAnimator = zone.GetComponent<AnimationController>();
        // Launches only if gravity really changes; under upward gravity an UP pad sets the type
        // and nothing more.
        if (gravityDirection == GravityDirection::Down) OnJumpInBoostAndSwitchGravity(GravityDirection::Up);
    } else if (tag == "GravityJumperDOWN") {
        jumpType = JumpType::GravityJump;
        jumpsAnimator = zone.GetComponent<AnimationController>();
        if (gravityDirection == GravityDirection::Up) OnJumpInBoostAndSwitchGravity(GravityDirection::Down);
    } else if (tag == "GravitySwitcher") {
        // Entering only arms the switcher; the next press, or one still inside its offset window,
        // fires it.
        jumpType = JumpType::GravitySwitcher;
        jumpsAnimator = zone.GetComponent<AnimationController>();
    } else if (tag == "MoveSwitcher") {
        jumpType = JumpType::MoveSwitcher;
        jumpsAnimator = zone.GetComponent<AnimationController>();
    }
}

void PlayerController::OnTriggerExit(Collider& other) {
    // Also while disabled: a mode change or a pause must not leave a zone's state behind.
    SceneObject& zone = other.gameObject();
    const std::string& tag = zone.tag;
    // The reset leaves the new gravity or run direction in place and only returns taps to plain
    // jumps.
    if (tag == "GravitySwitcher" || tag == "MoveSwitcher") {
        Log::Debug("START reset 2");
        ResetJumpType();
    } else if (tag == "GravityJumperUP" || tag == "GravityJumperDOWN") {
        isTriggered = false;
    } else if (tag == "Jumper") {
        jumpsAnimator = nullptr;
        isTriggered = false;
        Log::Debug("Exit " + zone.name);
    } else if (tag == "JumpBoost") {
        jumpsAnimator = nullptr;
        isTriggered = false;
        // An orb that fired must keep its gravity beyond the zone; one left unused is disarmed
        // here.
        if (jumpType != JumpType::JumpBoostFly) {
            Log::Debug("START RESET from trigger exit");
            ResetJumpType();
        }
    }
}

// position changes in FixedUpdate and is tested at frame ends, so the pad fires at the first frame
// end at or past xPos, not exactly on it.
Sequence PlayerController::JumpOffset(Ref<JumpBoost> jumpBoost, float xPos) {
    while (position.x < xPos) co_await EndOfFrame();
    if (!jumpBoost) co_return;  // the pad was removed meanwhile
    jumpType = JumpType::Boost;
    OnJumpInBoost(*jumpBoost);
    co_await NextFrame();
    co_await EndOfFrame();
}

}  // namespace cadence

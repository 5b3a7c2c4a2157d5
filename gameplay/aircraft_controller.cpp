#include "gameplay/aircraft_controller.h"

#include <algorithm>
#include <cmath>

#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "gameplay/game_type_names.h"
#include "platform/content/registry.h"
#include "platform/core/time.h"
#include "platform/render/sprite_display.h"

namespace cadence {

CADENCE_COMPONENT(AirCraftController, "AirCraftController", Component) {
    t.Field("character", &AirCraftController::character);
    t.Field("moveSpeed", &AirCraftController::moveSpeed);
    t.Field("minSpeedUp", &AirCraftController::minSpeedUp);
    t.Field("maxSpeedUp", &AirCraftController::maxSpeedUp);
    t.Field("minSpeedDown", &AirCraftController::minSpeedDown);
    t.Field("maxSpeedDown", &AirCraftController::maxSpeedDown);
    t.Field("speedBoostUp", &AirCraftController::speedBoostUp);
    t.Field("speedBoostDown", &AirCraftController::speedBoostDown);
    t.Field("maxAngle", &AirCraftController::maxAngle);
    t.Field("minAngle", &AirCraftController::minAngle);
}

namespace {

// Sliding eases the height and the nose toward the surface at this rate per second.
constexpr float kSlideRate = 20;
// The nose turns this share of the way to the flight path each step.
constexpr float kNoseFollow = 0.25f;
// A face normal this close to vertical is a level floor or ceiling.
constexpr float kLevelTolerance = 0.001f;
// Height of the body's centre above a floor (below a ceiling) while sliding, units.
constexpr float kSlideOffset = 0.2f;
// Cosine of the largest nose tilt against a floor or ceiling that does not crash.
constexpr float kCrashCosine = 0.4f;

float LerpAngle(float from, float to, float t) { return from + math::DeltaAngle(from, to) * math::Clamp01(t); }

}  // namespace

bool AirCraftController::Alive() const { return enabled() && character && !character->attemptOver(); }

void AirCraftController::Init() {
    if (character) {
        rb = character->rb;
        airTrailParticles = character->airTrailParticles;
    }
    player = &transform();
    SetExhaust(false);
}

void AirCraftController::OnStart() {
    if (airTrailParticles) airTrailParticles->gameObject().SetActive(true);
    moveDirection = character ? character->moveDirection : MoveDirection::Right;
    ApplyDirection();
    // The flight goes on the way the body was going: its vertical share of the velocity. The
    // flight direction is mirrored as a whole when running left, so its y is too, to keep the
    // body's vertical sense across the hand-over.
    Vec2 v = rb ? rb->velocity() : Vec2{0, 0};
    const float length = v.Length();
    const float vertical = length > 1e-6f ? v.y / length : 0.0f;
    move_vector = {1, vertical * Sign(moveDirection)};
    rotZ = rb ? rb->rotation() : 0.0f;
    position = rb ? rb->position() : transform().position().xy();
    // A new flight starts unheld and off any surface: what the last flight of the attempt ended
    // with (sliding on a floor, a hold) must not carry over.
    tap = false;
    isFalling = true;
    isUpGrounded = false;
    isDownGrounded = false;
    speed = 0;
    FitColliderToSkin();
}

void AirCraftController::ApplyDirection() { moveSpeed = std::fabs(moveSpeed) * Sign(moveDirection); }

void AirCraftController::FitColliderToSkin() {
    // The aircraft's box keeps its authored width and takes the chosen skin's proportions.
    if (!character || !character->aircraftSprite) return;
    auto* box = dynamic_cast<BoxCollider*>(character->airCraftCollider.get());
    const Vec2 picture = character->aircraftSprite->size();
    if (!box || !(picture.x > 0) || !(picture.y > 0)) return;
    box->size.y = box->size.x * picture.y / picture.x;
}

void AirCraftController::OnEnd() {
    SetExhaust(false);
    if (airTrailParticles) airTrailParticles->gameObject().SetActive(false);
}

void AirCraftController::OnDead() {
    if (character) character->OnDead();
}

void AirCraftController::SetExhaust(bool emitting) {
    if (airTrailParticles) airTrailParticles->emitting = emitting;
}

// ---- input -------------------------------------------------------------------------------------

void AirCraftController::TapFrame(const TapInput::Edges& edges) {
    if (edges.down || (!tap && edges.held)) MouseDown();
    if (edges.up) MouseUp();
}

void AirCraftController::MouseDown() {
    tap = true;
    isFalling = false;
    speed = minSpeedDown;  // the other state's lower limit
    if (isDownGrounded) ResetAll();
    SetExhaust(true);
}

void AirCraftController::MouseUp() {
    tap = false;
    isFalling = true;
    speed = minSpeedUp;  // the other state's lower limit
    if (isUpGrounded) ResetAll();
    SetExhaust(false);
}

void AirCraftController::ResetAll() {
    isUpGrounded = false;
    isDownGrounded = false;
    rotZ = rb ? rb->rotation() : 0.0f;
    move_vector = {1, 0};
    if (rotZ >= 360 - maxAngle) rotZ = std::clamp(rotZ - 360, minAngle, maxAngle);
}

float AirCraftController::GetAngle() const {
    const float angle = std::atan2(move_vector.y, move_vector.x) * kRad2Deg;
    return moveDirection == MoveDirection::Right ? angle : -angle;
}

void AirCraftController::CalculateSpeedChange(float dt) {
    if (tap) {
        if (speed < maxSpeedUp) speed = std::clamp(speed + speed * speedBoostUp * dt, minSpeedUp, maxSpeedUp);
    } else {
        if (speed < maxSpeedDown)
            speed = std::clamp(speed + speed * speedBoostDown * dt, minSpeedDown, maxSpeedDown);
    }
}

// ---- the step ----------------------------------------------------------------------------------

void AirCraftController::FixedUpdate() {
    if (!Alive()) return;
    const float dt = Time::deltaTime();
    movePosition = rb ? rb->position() : transform().position().xy();
    rotZ = rb ? rb->rotation() : 0.0f;
    const bool sliding = (isFalling && isDownGrounded) || (!isFalling && isUpGrounded);
    if (sliding) {
        position.x = movePosition.x;
        movePosition = math::Lerp(movePosition, position, kSlideRate * dt);
        rotZ = math::Lerp(rotZ, 0.0f, kSlideRate * dt);  // straight, not the short way round
    } else {
        move_vector.y += (isFalling ? -speed : speed) * dt;
        const float angle = std::clamp(GetAngle(), minAngle, maxAngle);
        rotZ = LerpAngle(rotZ, angle, kNoseFollow);
        CalculateSpeedChange(dt);
    }
    if (rb) {
        rb->MovePosition(movePosition + move_vector * moveSpeed * dt);
        rb->MoveRotation(rotZ);
    }
    if (character && character->cameraFollow) character->cameraFollow->Move();
}

// ---- contacts ----------------------------------------------------------------------------------

bool AirCraftController::AngleIsGood(Vec2 normal, bool down) {
    const float radians = (rb ? rb->rotation() : 0.0f) / kRad2Deg;
    const float rx = std::cos(radians), ry = std::sin(radians);
    float c = normal.x * ry - normal.y * rx;
    if (down) c = -c;
    if (c < kCrashCosine) {
        OnDead();
        return false;
    }
    return true;
}

void AirCraftController::CheckGrounded(Vec2 normal, Vec2 point) {
    const float nx = normal.x, ny = normal.y;
    const bool level = std::fabs(nx) <= kLevelTolerance;
    if (level && ny >= 0.5f) {  // a floor
        if (!AngleIsGood(normal, true)) return;
        if (!isDownGrounded && !tap) {
            isDownGrounded = true;
            isUpGrounded = false;
            position.y = point.y + kSlideOffset;
            move_vector = {1, 0};
            rotZ = rb ? rb->rotation() : 0.0f;
        }
    } else if (level && ny <= -0.5f) {  // a ceiling
        if (!AngleIsGood(normal, false)) return;
        if (!isUpGrounded && tap) {
            isUpGrounded = true;
            isDownGrounded = false;
            position.y = point.y - kSlideOffset;
            move_vector = {1, 0};
            rotZ = rb ? rb->rotation() : 0.0f;
        }
    } else {
        const bool right = moveDirection == MoveDirection::Right;
        if ((right && nx < 0) || (!right && nx > 0)) OnDead();  // a face against the run
    }
}

void AirCraftController::OnCollisionEnter(const Collision& collision) {
    if (!Alive() || !collision.gameObject) return;
    if (!collision.gameObject->CompareTag("Ground")) return OnDead();
    if (!collision.contacts.empty()) {
        const ContactPoint& first = collision.contacts.front();
        CheckGrounded(first.normal, first.point);
    }
    // Sliding starts with the first report that the contact lasts.
    if (Alive()) ResetAll();
}

void AirCraftController::OnCollisionStay(const Collision& collision) {
    if (!Alive() || !collision.gameObject) return;
    if (!collision.gameObject->CompareTag("Ground")) return OnDead();
    if (!isUpGrounded && !isDownGrounded && !collision.contacts.empty()) {
        const ContactPoint& first = collision.contacts.front();
        CheckGrounded(first.normal, first.point);
    }
}

void AirCraftController::OnCollisionExit(const Collision& collision) {
    if (!Alive() || !collision.gameObject || !collision.gameObject->CompareTag("Ground")) return;
    ResetAll();
}

// ---- portals -----------------------------------------------------------------------------------

void AirCraftController::LeaveFor(GameMode mode) {
    OnEnd();
    if (!character) return;
    character->gameMode = mode;
    character->InitGameMode();
}

void AirCraftController::OnTriggerEnter(Collider& other) {
    if (!Alive()) return;
    const std::string& tag = other.gameObject().tag;
    if (tag == "ToRun") {
        LeaveFor(GameMode::Run);
    } else if (tag == "ToSpider") {
        LeaveFor(GameMode::Spider);
    } else if (tag == "DeadZone") {
        OnDead();
    }
    // "ToAirCraft" and "ToRotator" do nothing in flight.
}

}  // namespace cadence

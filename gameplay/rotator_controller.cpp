#include "gameplay/rotator_controller.h"

#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(RotatorController, "RotatorController", Component) {
    t.Field("character", &RotatorController::character);
    t.Field("speed", &RotatorController::speed);
}

bool RotatorController::Alive() const { return enabled() && character && !character->attemptOver(); }

void RotatorController::Init() {
    if (character) rb = character->rb;
    move_vector = {1, 0};
}

void RotatorController::OnStart() {
    transform().SetRotation(Quat::Identity());
}

void RotatorController::OnDead() {
    if (rb) rb->SetVelocity({0, 0});
    if (character) character->OnDead();
}

void RotatorController::TapFrame(const TapInput::Edges& tap) {
    if (tap.down) CalculateMove();
}

void RotatorController::CalculateMove() {
    // Exact quarter turns: the direction stays a unit axis however many turns.
    move_vector = rotatorType == RotatorType::Left ? Vec2{-move_vector.y, move_vector.x}
                                                   : Vec2{move_vector.y, -move_vector.x};
}

void RotatorController::FixedUpdate() {
    if (!Alive()) return;
    if (rb) rb->SetVelocity(move_vector * speed);
    if (character && character->cameraFollow) character->cameraFollow->Move();
}

void RotatorController::OnCollisionEnter(const Collision&) {
    if (!Alive()) return;
    OnDead();
}

void RotatorController::LeaveFor(GameMode mode) {
    character->SetGameMode(mode);
    // The next mode has taken the body's velocity; the body itself must not keep drifting by it
    // (the other modes drive it by position, and a death there would leave it gliding on).
    if (rb && !enabled()) rb->SetVelocity({0, 0});
}

void RotatorController::OnTriggerEnter(Collider& other) {
    if (!Alive()) return;
    const std::string& tag = other.gameObject().tag;
    if (tag == "RotatorLeft") {
        rotatorType = RotatorType::Left;
    } else if (tag == "RotatorRight") {
        rotatorType = RotatorType::Right;
    } else if (tag == "ToAirCraft") {
        LeaveFor(GameMode::Fly);
    } else if (tag == "ToSpider") {
        LeaveFor(GameMode::Spider);
    } else if (tag == "ToRun") {
        LeaveFor(GameMode::Run);
    }
    // Every other zone, "DeadZone" among them, is nothing to the rotator: only contacts kill it.
}

}  // namespace cadence

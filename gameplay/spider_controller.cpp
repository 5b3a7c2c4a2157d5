/*
 * Moves the square by its own velocity, either in free fall or swinging around a hook point.
 * TapFrame sets or clears the hook between steps, and FixedUpdate reads that state, works out
 * velocity and spin, and hands the new pose to the body. Init has to come first, for the body,
 * line and layer mask, then OnStart on each entry to the mode. Portals leave through LeaveFor,
 * which drops the hook before the mode changes.
 */
#include "gameplay/spider_controller.h"

#include <cmath>

#include "gameplay/camera_follow.h"
#include "gameplay/character.h"
#include "platform/content/registry.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(SpiderController, "SpiderController", Component) {
    t.Field("character", &SpiderController::character);
    t.Field("groundMask", &SpiderController::groundMask);
    t.Field("angle", &SpiderController::angle);
    t.Field("rotateAngle", &SpiderController::rotateAngle);
    t.Field("rotateSpeed", &SpiderController::rotateSpeed);
    t.Field("attractSpeed", &SpiderController::attractSpeed);
    t.Field("gravity", &SpiderController::gravity);
    t.Field("rotateInFly", &SpiderController::rotateInFly);
    t.Field("rotateInHook", &SpiderController::rotateInHook);
}

namespace {

// Positive degrees turn counterclockwise: {0, 1} turned by -30 gives about {0.5, 0.87}, up and to
// the right.
Vec2 Turned(Vec2 v, float degrees) {
    const float r = degrees * kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// Also vouches for character being set, which the contact and portal handlers rely on when they
// use it unchecked.
bool SpiderController::Alive() const { return enabled() && character && !character->attemptOver(); }

void SpiderController::Init() {
    if (character) {
        spiderLine = character->line;
        rb = character->rb;
    }
    player = &transform();
    // Rebuilt from zero, one bit per layer: layer 8 adds 256. An unknown name is logged and
    // skipped, and the other names still count.
    mask = 0;
    for (const std::string& name : groundMask) {
        const int layer = Physics::NameToLayer(name);
        if (layer < 0) {
            Log::Error("SpiderController: no layer '" + name + "' for the hook");
            continue;
        }
        mask |= 1u << layer;
    }
}

void SpiderController::ApplyDirection() {
    const float d = character ? Sign(character->moveDirection) : 1.0f;
    // Taking the absolute value first makes repeated calls harmless: the signs follow the current
    // direction instead of flipping each time. Running right, angle becomes -30 and the hook goes
    // up and forward; running left it becomes 30.
    angle = -std::fabs(angle) * d;
    rotateAngle = -std::fabs(rotateAngle) * d;
    rotateInFly = std::fabs(rotateInFly) * d;
    rotateInHook = std::fabs(rotateInHook) * d;
    raycastDirection = Turned({0, 1}, angle);
}

void SpiderController::OnStart() {
    ApplyDirection();
    move_vector = {rotateSpeed, 0};  // not mirrored when running left
    position = rb ? rb->position() : transform().position().xy();
    rotZ = rb ? rb->rotation() : 0.0f;
}

// OnStart does not clear isHook, so a way out of the mode that skipped this would leave the square
// hooked on the next visit.
void SpiderController::OnEnd() {
    isHook = false;
    if (spiderLine) spiderLine->points.clear();
}

// ---- input -------------------------------------------------------------------------------------

void SpiderController::TapFrame(const TapInput::Edges& tap) {
    // The press is handled before the release, so a tap that starts and ends within one frame
    // leaves the square unhooked.
    if (tap.down && !isHook) RayCast();
    if (tap.up) {
        if (spiderLine) spiderLine->points.clear();
        isHook = false;
    }
}

void SpiderController::RayCast() {
    const Vec2 from = rb ? rb->position() : transform().position().xy();
    std::optional<RaycastHit> hit = Physics::Raycast(from, raycastDirection, kHookReach, mask);
    if (!hit) return;  // a later press tries again
    anchorPosition = hit->point;
    if (spiderLine) spiderLine->SetPositions({Vec3(from), Vec3(anchorPosition)});
    isHook = true;
}

// ---- the step ----------------------------------------------------------------------------------

void SpiderController::FixedUpdate() {
    if (!Alive()) return;
    const float dt = Time::deltaTime();
    position = rb ? rb->position() : transform().position().xy();
    rotZ = rb ? rb->rotation() : 0.0f;
    float spin = rotateInFly;
    if (isHook) {
        Vec2 toHook = anchorPosition - position;
        const float distance = toHook.Length();
        // On top of the hook point there is no direction to divide out, so straight up stands in
        // for it.
        const Vec2 u = distance > 1e-6f ? toHook / distance : Vec2{0, 1};
        // With the hook straight above and rotateAngle -50, the swing is about {7.7, 6.4} units/s
        // and the pull adds 5 upward. The pull stays out of move_vector, so after a release the
        // arc starts from the swing velocity alone.
        move_vector = Turned(u, rotateAngle) * rotateSpeed;
        position += move_vector * dt + u * attractSpeed * dt;
        // Only the square's end of the line moves; point 1 stays at the hook. A cleared line has
        // no point 0 to set.
        if (spiderLine && spiderLine->positionCount() > 0) spiderLine->SetPosition(0, Vec3(position));
        spin = rotateInHook;
    } else {
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest, 0.02 s gives -0.196 units/s and a drop of about 0.004 units.
        move_vector.y += gravity * dt;
        position += move_vector * dt;
    }
    rotZ += spin * dt;
    if (rb) {
        rb->MovePosition(position);
        rb->MoveRotation(rotZ);
    }
    if (character && character->cameraFollow) character->cameraFollow->Move();
}

// ---- contacts and portals ----------------------------------------------------------------------

void SpiderController::OnCollisionEnter(const Collision&) {
    if (!Alive()) return;
    character->OnDead();
}

void SpiderController::LeaveFor(GameMode mode) {
    OnEnd();
    character->SetGameMode(mode);
}

void SpiderController::OnTriggerEnter(Collider& other) {
    if (!Alive()) return;
    const std::string& tag = other.gameObject().tag;
    if (tag == "ToAirCraft") {
        LeaveFor(GameMode::Fly);
    } else if (tag == "ToRun") {
        LeaveFor(GameMode::Run);
    }
    // Every other zone, "DeadZone" among them, is nothing to the spider: only contacts kill it.
}

}  // namespace cadence

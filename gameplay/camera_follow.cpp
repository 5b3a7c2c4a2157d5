/*
 * Eases the camera towards the target's x plus a lead and a slowly adapting height, and lays a
 * fading random shake over it. Move does the following and works whether or not the component is
 * enabled, while Update does only the shake and relies on the enabled switch. Both write the same
 * camera transform, and both call Init first because either may run before Start.
 */
#include "gameplay/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "gameplay/collision_particles.h"
#include "platform/content/registry.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_RECORD(CameraShakeData, "CameraShakeData") {
    t.Field("power", &CameraShakeData::power);
    t.Field("duration", &CameraShakeData::duration);
    t.Field("triggerPosition", &CameraShakeData::triggerPosition);
}

CADENCE_COMPONENT(CameraFollow, "CameraFollow", Component) {
    t.Field("target", &CameraFollow::target);
    t.Field("offset", &CameraFollow::offset);
    t.Field("smooth", &CameraFollow::smooth);
    t.Field("maxHeightDifference", &CameraFollow::maxHeightDifference);
    t.Field("followObjects", &CameraFollow::followObjects);
    t.Field("moveFollowObjectXY", &CameraFollow::moveFollowObjectXY);
    t.Field("minPosY", &CameraFollow::minPosY);
    t.Field("maxPosY", &CameraFollow::maxPosY);
    t.Field("maxPosX", &CameraFollow::maxPosX);
    t.Operation("Move", &CameraFollow::Move);
    t.Operation("Pause", &CameraFollow::Pause);
}

namespace {
// Uniform over the disc (radius 1 included), from the engine's seeded stream.
Vec2 InsideUnitCircle() {
    float angle = Random::Range(0.0f, 2.0f * kPi);
    // The square root keeps the spread even: a quarter of the disc's area lies within radius 0.5,
    // and a value of 0.25 gives exactly 0.5.
    float radius = std::sqrt(Random::value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

// Limits are authored; a crossed pair must not be undefined behaviour.
float ClampHeight(float v, float lo, float hi) {
    // The upper limit is applied last, so a crossed pair such as lo 10, hi 0 yields hi.
    return std::min(std::max(v, lo), hi);
}
}  // namespace

void CameraFollow::Start() {
    Init();
}

void CameraFollow::Init() {
    if (started_) return;
    started_ = true;
    cam = &transform();
    Vec3 here = cam->position();
    // Without a target the camera keeps its own x: the lead subtracted here is added back on the
    // next line.
    float targetX = target ? target->position().x : here.x - offset.x;
    pos = {targetX + offset.x, here.y, here.z};
    posY = here.y;
    cam->SetPosition(pos);
    if (followObjects) {
        Vec3 group = followObjects->position();
        followObjectsPos = {pos.x, group.y, group.z};
        followObjects->SetPosition(followObjectsPos);
    }
}

void CameraFollow::Move() {
    Init();
    if (!target || !cam) return;
    CalculatePositionY();
    pos.x = target->position().x + offset.x;
    pos.y = posY;

    Vec3 now = math::SmoothDamp(cam->position(), pos, velocity, smooth, Time::deltaTime());
    cam->SetPosition(now);

    if (followObjects) {
        followObjectsPos.x = now.x;
        if (moveFollowObjectXY) followObjectsPos.y = now.y;
        followObjects->SetPosition(followObjectsPos);
    }
    // Past the end of the level only the shake stops; the follow goes on.
    if (maxPosX <= pos.x && enabled()) SetEnabled(false);
}

void CameraFollow::CalculatePositionY() {
    float t = target->position().y;
    if (posY > t) {
        // With posY 5 and maxHeightDifference 3, a target at 1 pulls posY straight to 4, while a
        // target at 3 only lowers it by 1% of the gap, to 4.98.
        float d = posY - t;
        if (d > maxHeightDifference) {
            posY = t + maxHeightDifference;  // rigid pull, past the limits
        } else {
            posY = ClampHeight(posY - 0.01f * d, minPosY, maxPosY);
        }
    } else if (posY < t) {
        float d = t - posY;
        if (d > maxHeightDifference) {
            posY = t - maxHeightDifference;
        } else {
            posY = ClampHeight(posY + 0.01f * d, minPosY, maxPosY);
        }
    }
}

void CameraFollow::Update() {
    Init();
    if (elapsed < duration) {
        elapsed += Time::deltaTime();
        percentComplete = math::Clamp01(elapsed / duration);
        Vec2 r = InsideUnitCircle();
        // Fades linearly: power 2 over 0.5 s leaves 1 unit at 0.25 s. The displacement is added to
        // the current position, and Move's smoothing draws the camera back towards pos.
        float size = power * (1.0f - percentComplete);
        if (cam) cam->SetPosition(cam->position() + Vec3{r.x * size, r.y * size, 0});
    } else {
        // With both at zero, Pause(false) finds nothing to resume.
        elapsed = 0;
        duration = 0;
        SetEnabled(false);
    }
}

void CameraFollow::Shake(CameraShakeData cameraShakeData) {
    elapsed = 0;
    duration = cameraShakeData.duration;
    power = cameraShakeData.power;
    SetEnabled(true);
}

void CameraFollow::Pause(bool pause) {
    if (pause) {
        if (enabled()) SetEnabled(false);
    } else if (elapsed < duration) {
        SetEnabled(true);
    }
}

void CameraFollow::ApplyDirection(MoveDirection moveDirection) {
    // Taking the length first makes repeated calls harmless: a lead of -5 stays -5 when the same
    // direction is applied again.
    offset.x = std::fabs(offset.x) * Sign(moveDirection);
}

}  // namespace cadence

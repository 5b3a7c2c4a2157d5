#pragma once
// The level camera: follows the character with a lead, drifts in height, shakes.
#include "gameplay/game_types.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cadence {

/// Largest offset (units), length (seconds) and where its trigger zone stands.
struct CameraShakeData {
    float power = 0;
    float duration = 0;
    Vec2 triggerPosition{};
    CameraShakeData() = default;
    CameraShakeData(float p, float d, Vec2 pos) : power(p), duration(d), triggerPosition(pos) {}
};

/// Moved by the enabled mode controller at the end of every physics step (Move()); the
/// component's own enabled switch only runs the per-frame shake.
class CameraFollow : public ComponentBase<CameraFollow> {
public:
    Ref<Transform> target;
    Vec3 offset{5, 0, 0};  ///< only x: the lead ahead of the target, signed by the direction
    float smooth = 5;      ///< smoothing time, seconds
    float maxHeightDifference = 3;
    Ref<Transform> followObjects;
    bool moveFollowObjectXY = false;
    float minPosY = 0;
    float maxPosY = 10;
    float maxPosX = 1e9f;

    void Start() override;
    void Update() override;

    /// Follow step; called inside the physics step.
    void Move();
    void Shake(CameraShakeData cameraShakeData);
    void Pause(bool pause);
    void ApplyDirection(MoveDirection moveDirection);

    // Read by tests and the level play controller.
    Vec3 followPosition() const { return pos; }
    float desiredHeight() const { return posY; }
    Vec3 smoothingVelocity() const { return velocity; }

private:
    void CalculatePositionY();
    Vec3 pos{};
    Vec3 followObjectsPos{};
    Ref<Transform> cam;
    Vec3 velocity{};
    float posY = 0;
    float elapsed = 0;
    float duration = 0;
    float power = 0;
    float percentComplete = 0;
    bool started_ = false;
};

}  // namespace cadence

#pragma once
// The level camera: follows the character with a lead, drifts in height, shakes.
#include "gameplay/game_types.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cadence {

/// Largest offset (units), length (seconds) and where its trigger zone stands.
struct CameraShakeData {
    CADENCE_TYPE(CameraShakeData);
    float power = 0;
    float duration = 0;
    Vec2 triggerPosition{};
    CameraShakeData() = default;
    CameraShakeData(float p, float d, Vec2 pos) : power(p), duration(d), triggerPosition(pos) {}
};

/// Moved by the enabled mode controller at the end of every physics step (Move()); the
/// component's own enabled switch only runs the per-frame shake, so it is off whenever no shake
/// runs (it switches itself off on its first frame).
class CameraFollow : public ComponentBase<CameraFollow> {
  public:
    CADENCE_TYPE(CameraFollow);
    Ref<Transform> target;          ///< the character
    Vec3 offset{5, 0, 0};           ///< only x: the lead ahead of the target (units), signed by the direction
    float smooth = 5;               ///< smoothing time, seconds
    float maxHeightDifference = 3;  ///< units the target may be above or below the camera's height
    Ref<Transform> followObjects;   ///< group moved along with the camera (may be empty)
    bool moveFollowObjectXY = false;  ///< the group follows the camera's height too
    float minPosY = 0;                ///< lowest height the slow drift reaches (units)
    float maxPosY = 10;               ///< highest height the slow drift reaches (units)
    float maxPosX = 1e9f;             ///< follow x (units) at which the component switches itself off

    void Start() override;
    void Update() override;

    /// Follow step; called inside the physics step (smooths over Time::deltaTime(), the step).
    void Move();
    /// Starts a shake of cameraShakeData.power units for cameraShakeData.duration seconds,
    /// replacing one in progress.
    void Shake(CameraShakeData cameraShakeData);
    /// true: stops the shake where it is; false: resumes an unfinished one.
    void Pause(bool pause);
    /// The lead goes to the side of the running direction, keeping its length.
    void ApplyDirection(MoveDirection moveDirection);

    // Read by tests and the level play controller.
    Vec3 followPosition() const { return pos; }
    float desiredHeight() const { return posY; }
    Vec3 smoothingVelocity() const { return velocity; }
    /// Seconds done of the current shake, and its length (0 when none).
    float shakeElapsed() const { return elapsed; }
    float shakeDuration() const { return duration; }

  private:
    void Init();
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
    // Move() may come before Start() (the component is off most of the time): Init runs once.
    bool started_ = false;
};

}  // namespace cadence

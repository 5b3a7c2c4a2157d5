#pragma once
// Pans the editor camera while the joystick is held, accelerating from minSpeed by the factor
// (1 + dt) each frame up to maxSpeed; followObjects keeps the camera's x.
#include "platform/content/declare.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace cadence {

class VirtualJoystick;

class LevelRedactorCamera : public ComponentBase<LevelRedactorCamera> {
  public:
    CADENCE_TYPE(LevelRedactorCamera);
    Ref<VirtualJoystick> joystick;
    float minSpeed = 2;          ///< units per second at the start of a press
    float maxSpeed = 16;         ///< units per second at full speed
    Ref<Transform> followObjects;  ///< follows the camera's x (the editor's background)

    void Awake() override;
    void Update() override;

    bool isDown() const { return isDown_; }
    float speed() const { return speed_; }
    /// The joystick's handlers, also for keys that pan the same way.
    void Press(Vec3 input);
    void Drag(Vec3 input);
    void Release();

  private:
    Vec3 moveVector_{0, 0, 0};
    float speed_ = 0;
    bool isDown_ = false;
};

}  // namespace cadence

/*
 * Moves the camera while a pan is held. Joystick events and the editor's keys share Press, Drag
 * and Release, which only set state; Update does the moving.
 */
#include "editor/level_redactor_camera.h"

#include <algorithm>

#include "editor/virtual_joystick.h"
#include "platform/core/engine.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(LevelRedactorCamera, "LevelRedactorCamera", Component) {
    t.Field("joystick", &LevelRedactorCamera::joystick);
    t.Field("minSpeed", &LevelRedactorCamera::minSpeed);
    t.Field("maxSpeed", &LevelRedactorCamera::maxSpeed);
    t.Field("followObjects", &LevelRedactorCamera::followObjects);
}

void LevelRedactorCamera::Awake() {
    VirtualJoystick* stick = joystick.get();
    if (!stick) return;
    // The handlers hold references and test them, so an event arriving after either object is gone
    // is ignored.
    Ref<LevelRedactorCamera> self = this;
    Ref<VirtualJoystick> source = stick;
    stick->onPointerDown.AddListener([self, source] {
        if (self && source) self.get()->Press(source->InputVector());
    });
    stick->onPointerUp.AddListener([self] {
        if (self) self.get()->Release();
    });
    stick->onPointerDrag.AddListener([self, source] {
        if (self && source) self.get()->Drag(source->InputVector());
    });
}

void LevelRedactorCamera::Press(Vec3 input) {
    moveVector_ = input;
    speed_ = minSpeed;
    isDown_ = true;
}

void LevelRedactorCamera::Drag(Vec3 input) { moveVector_ = input; }

void LevelRedactorCamera::Release() { isDown_ = false; }

void LevelRedactorCamera::Update() {
    if (!isDown_) return;
    const float dt = Engine::Current().time().deltaTime;
    // Growth is proportional to the speed itself, so minSpeed must be above zero. From 2 to 16
    // takes about 2.1 seconds at 60 frames per second.
    if (speed_ < maxSpeed) speed_ = std::clamp(speed_ + speed_ * dt, minSpeed, maxSpeed);
    Transform& tr = transform();
    // The input's length scales the speed, so a half-pushed stick pans at half pace.
    tr.SetPosition(tr.position() + moveVector_ * (speed_ * dt));
    if (Transform* follow = followObjects.get()) {
        const Vec3 p = follow->position();
        follow->SetPosition(Vec3{tr.position().x, p.y, p.z});
    }
}

}  // namespace cadence

/*
 * Adds a small z turn on each update, scaled by frame time so that the rate does not depend on the
 * frame rate.
 */
#include "presentation/rotate_object.h"

#include "platform/content/registry.h"
#include "platform/core/time.h"

namespace cadence {

CADENCE_COMPONENT(RotateObject, "RotateObject", DynamicObject) {
    t.Field("speed", &RotateObject::speed);
    t.Field("t", &RotateObject::t);
}

void RotateObject::Update() {
    Transform& target = t ? *t : transform();
    // At speed 10, a frame of 0.02 s adds 0.2 degrees.
    target.SetRotation(target.rotation() * Quat::FromEuler({0, 0, speed * Time::deltaTime()}));
}

}  // namespace cadence

/*
 * Filters collider entries and hands those that count to the subclass, which calls ArmZone when
 * its zone is ready for another.
 */
#include "presentation/trigger.h"

#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace cadence {

CADENCE_COMPONENT(Trigger, "Trigger", Component) {}

void Trigger::Start() {
    InitTrigger();
}

void Trigger::ArmZone() {
    armed_ = true;
    armedAt_ = Engine::Current().time().fixedTime;
}

void Trigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (!armed_) return;
    // An entry dropped here leaves armed_ set, so one in a later step still acts.
    if (Engine::Current().time().fixedTime <= armedAt_) return;
    // Cleared before the call because Triggered may arm the zone again; clearing it afterwards
    // would undo that.
    armed_ = false;
    Triggered();
}

}  // namespace cadence

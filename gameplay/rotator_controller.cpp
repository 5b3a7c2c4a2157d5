#include "gameplay/rotator_controller.h"

#include "gameplay/character.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(RotatorController, "RotatorController", Component) {
    t.Field("character", &RotatorController::character);
}

}  // namespace cadence

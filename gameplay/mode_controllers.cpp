/*
 * Registers the spider and rotator controllers so that content can set the character reference,
 * the one field each binds.
 */
#include "gameplay/mode_controllers.h"

#include "gameplay/character.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(SpiderController, "SpiderController", Component) {
    t.Field("character", &SpiderController::character);
}
CADENCE_COMPONENT(RotatorController, "RotatorController", Component) {
    t.Field("character", &RotatorController::character);
}

}  // namespace cadence

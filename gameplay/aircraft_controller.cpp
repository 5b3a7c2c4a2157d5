#include "gameplay/aircraft_controller.h"

#include "gameplay/character.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(AirCraftController, "AirCraftController", Component) {
    t.Field("character", &AirCraftController::character);
}

}  // namespace cadence

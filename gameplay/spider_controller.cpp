#include "gameplay/spider_controller.h"

#include "gameplay/character.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(SpiderController, "SpiderController", Component) {
    t.Field("character", &SpiderController::character);
}

}  // namespace cadence

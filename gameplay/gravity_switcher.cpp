/*
 * Registers GravitySwitcher under Boost, with no fields of its own.
 */
#include "gameplay/gravity_switcher.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(GravitySwitcher, "GravitySwitcher", Boost) {}

}  // namespace cadence

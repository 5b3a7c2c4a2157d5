/*
 * Registers the field-less marker type under the content name "Spike".
 */
#include "gameplay/spike.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(Spike, "Spike", Component) {}

}  // namespace cadence

/*
 * Registers DynamicObject by name, with no fields of its own.
 */
#include "presentation/dynamic_object.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(DynamicObject, "DynamicObject", Component) {}

}  // namespace cadence

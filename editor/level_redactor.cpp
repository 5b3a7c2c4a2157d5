/*
 * Registers a marker component that has no fields or operations.
 */
#include "editor/level_redactor.h"
#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(LevelRedactor, "LevelRedactor", Component) {}

}  // namespace cadence

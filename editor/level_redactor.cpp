#include "editor/level_redactor.h"

namespace cadence {

CADENCE_COMPONENT(LevelRedactor, "LevelRedactor", Component) {}

}  // namespace cadence

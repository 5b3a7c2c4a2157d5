#pragma once
// A named distance the level builder adds to the appear or disappear distance of the level
// objects and lights that name the group.
#include <string>

#include "platform/content/reflect.h"

namespace cadence {

struct OffsetGroup {
    CADENCE_TYPE(OffsetGroup);
    std::string name = "Offset Group";
    float offset = 0;  ///< units
};

}  // namespace cadence

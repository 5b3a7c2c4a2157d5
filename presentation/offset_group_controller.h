#pragma once
// The level's offset groups: authoring data for the level builder; nothing reads it in play.
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "presentation/offset_group.h"

namespace cadence {

class OffsetGroupController : public ComponentBase<OffsetGroupController> {
  public:
    CADENCE_TYPE(OffsetGroupController);
    /// AnimationData and Illumination name them by index.
    std::vector<OffsetGroup> offsetGroups;
};

}  // namespace cadence

/*
 * Registers the offset group record and the component that lists the groups; they are named by
 * index, so reordering the list changes which group is meant.
 */
#include "presentation/offset_group_controller.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_RECORD(OffsetGroup, "OffsetGroup") {
    t.Field("name", &OffsetGroup::name);
    t.Field("offset", &OffsetGroup::offset);
}

CADENCE_COMPONENT(OffsetGroupController, "OffsetGroupController", Component) {
    t.Field("offsetGroups", &OffsetGroupController::offsetGroups);
}

}  // namespace cadence

#include "presentation/block_event.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(BlockEvent, "BlockEvent", Component) {
    t.Field("animationTime", &BlockEvent::animationTime);
    t.Field("acceleration", &BlockEvent::acceleration);
}

}  // namespace cadence

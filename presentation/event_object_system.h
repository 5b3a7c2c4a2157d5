#pragma once
// Block events at authored positions: each entry starts the block events of its record.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "presentation/block_event.h"
#include "presentation/trigger.h"

namespace cadence {

struct EventData {
    CADENCE_TYPE(EventData);
    Vec2 triggerPosition{};
    std::vector<Ref<BlockEvent>> blockEvents;
    int index = 0;  ///< passed to every block event

    /// DoEvent(index) of each block event in order (destroyed ones skipped).
    void DoEvent() const;
};

class EventObjectSystem : public ComponentBase<EventObjectSystem, Trigger> {
  public:
    CADENCE_TYPE(EventObjectSystem);
    std::vector<EventData> eventDatas;

    void InitTrigger() override;
    void Triggered() override;
    int currentIndex() const { return index; }

  private:
    Ref<Transform> _transform;
    int index = 0;
};

}  // namespace cadence

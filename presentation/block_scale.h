#pragma once
// A block that changes its local scale to authored values on events.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "presentation/block_event.h"

namespace cadence {

class BlockScale : public ComponentBase<BlockScale, BlockEvent> {
  public:
    CADENCE_TYPE(BlockScale);
    std::vector<Vec3> scales;  ///< local scales

    void Start() override;
    void DoEvent(int index) override;
    int currentIndexNow() const { return currentIndex; }

  private:
    Sequence Scale(Vec3 end);
    Ref<Transform> _transform;
    int currentIndex = 0;
};

}  // namespace cadence

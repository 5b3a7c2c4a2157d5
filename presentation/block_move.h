#pragma once
// A block that moves to authored world positions on events.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "presentation/block_event.h"

namespace cadence {

/// Its collider must be `movable` (or on a body) for the physics to follow the moves.
class BlockMove : public ComponentBase<BlockMove, BlockEvent> {
  public:
    CADENCE_TYPE(BlockMove);
    std::vector<Vec3> positions;  ///< world positions, units

    void Start() override;
    void DoEvent(int index) override;
    int currentIndex() const { return currentPosIndex; }

  private:
    Sequence Move(Vec3 end);
    Ref<Transform> _transform;
    int currentPosIndex = 0;
};

}  // namespace cadence

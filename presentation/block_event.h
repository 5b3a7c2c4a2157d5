#pragma once
// Block events: level objects that move or change size when an event-system record names them.
#include <functional>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace cadence {

/// An event's sequence speeds up as it goes: every frame adds 0.5 × acceleration × tt² to its
/// way (tt: seconds since the start), and progress = way / animationTime reaches 1 at the end.
class BlockEvent : public Component {
  public:
    CADENCE_TYPE(BlockEvent);
    float animationTime = 1;  ///< authored within 0.1..20
    float acceleration = 1;   ///< authored within 0..10 (0: the sequence never ends)

    /// Starts a change to entry `index`; a change still running goes on alongside.
    virtual void DoEvent(int index) = 0;

  protected:
    /// The change itself, the same for every kind: from `start` to `end` along the accelerating
    /// way, each frame's value handed to `apply`.
    Sequence Ease(Vec3 start, Vec3 end, std::function<void(Vec3)> apply);
};

}  // namespace cadence

#pragma once
// Block events: level objects that move or change size when an event-system record names them.
#include "platform/content/reflect.h"
#include "platform/core/component.h"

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
};

}  // namespace cadence

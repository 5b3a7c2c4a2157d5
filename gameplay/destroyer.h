#pragma once
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

/// Removes its own scene object on request (bound in authored content).
class Destroyer : public ComponentBase<Destroyer> {
  public:
    CADENCE_TYPE(Destroyer);
    void Destroy();
};

}  // namespace cadence

#pragma once
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

/// Marks spike objects (the level editor tells them by this type).
class Spike : public ComponentBase<Spike> {
  public:
    CADENCE_TYPE(Spike);
};

}  // namespace cadence

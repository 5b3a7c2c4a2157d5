#pragma once
#include "gameplay/boost.h"
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

/// A gravity orb or pad.
class GravitySwitcher : public ComponentBase<GravitySwitcher, Boost> {
  public:
    CADENCE_TYPE(GravitySwitcher);
};

}  // namespace cadence

#pragma once
// The common base of moving decoration (arrows, rotating shapes); it adds nothing.
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

class DynamicObject : public ComponentBase<DynamicObject> {
  public:
    CADENCE_TYPE(DynamicObject);
};

}  // namespace cadence

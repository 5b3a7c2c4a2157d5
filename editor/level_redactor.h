#pragma once
// Marks the editor scene.
#include "platform/content/declare.h"
#include "platform/core/component.h"

namespace cadence {

class LevelRedactor : public ComponentBase<LevelRedactor> {
  public:
    CADENCE_TYPE(LevelRedactor);
};

}  // namespace cadence

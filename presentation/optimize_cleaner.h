#pragma once
// Switches seen decoration off for good once it has left the view.
#include "platform/content/reflect.h"
#include "platform/core/component.h"

namespace cadence {

/// Needs a display on its object (visibility notices come from displays). Decoration that leaves
/// the view before it was ever seen stays on.
class OptimizeCleaner : public ComponentBase<OptimizeCleaner> {
  public:
    CADENCE_TYPE(OptimizeCleaner);
    void OnBecameVisible() override { isShow = true; }
    void OnBecameInvisible() override;
    bool IsShow() const { return isShow; }

  private:
    bool isShow = false;
};

}  // namespace cadence

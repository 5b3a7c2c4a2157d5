#pragma once
// A particle effect that is simulated only from the moment it first comes into view, and switched
// off for good once it has left the view.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace cadence {

/// Needs a display on its own object (the notices come from displays); `particleObject` holds
/// the effect and is authored off.
class ParticleOptimizer : public ComponentBase<ParticleOptimizer> {
  public:
    CADENCE_TYPE(ParticleOptimizer);
    Ref<SceneObject> particleObject;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

  private:
    bool isShow = false;
};

}  // namespace cadence

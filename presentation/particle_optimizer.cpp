/*
 * Switches an effect object on at the first visible notice and the component's own object off at
 * an invisible notice that follows.
 */
#include "presentation/particle_optimizer.h"

#include "platform/content/registry.h"

namespace cadence {

CADENCE_COMPONENT(ParticleOptimizer, "ParticleOptimizer", Component) {
    t.Field("particleObject", &ParticleOptimizer::particleObject);
}

void ParticleOptimizer::OnBecameVisible() {
    if (isShow) return;
    if (SceneObject* p = particleObject.get()) p->SetActive(true);
    isShow = true;
}

void ParticleOptimizer::OnBecameInvisible() {
    // A notice that comes before the effect was ever shown is ignored, so an object that starts
    // out of view is not switched off early.
    if (isShow) gameObject().SetActive(false);
}

}  // namespace cadence

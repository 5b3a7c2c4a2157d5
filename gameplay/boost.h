#pragma once
// A pad or orb's own burst of particles.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/render/particle_emitter.h"

namespace cadence {

/// A pad or orb with a particle burst; its authored explosion animation calls Explosion().
class Boost : public ComponentBase<Boost> {
  public:
    CADENCE_TYPE(Boost);
    static constexpr int kExplosionParticles = 15;
    Ref<ParticleEmitter> particleSystem;
    /// Emits a burst of 15 particles.
    void Explosion();
};

}  // namespace cadence

/*
 * Lets authored content fire a fixed-size particle burst through a registered operation; with no
 * emitter set, the call does nothing.
 */
#include "gameplay/boost.h"

#include "platform/content/registry.h"
#include "platform/render/particle_emitter.h"

namespace cadence {

CADENCE_COMPONENT(Boost, "Boost", Component) {
    t.Field("particleSystem", &Boost::particleSystem);
    t.Operation("Explosion", &Boost::Explosion);
}

void Boost::Explosion() {
    if (particleSystem) particleSystem->Emit(kExplosionParticles);
}

}  // namespace cadence

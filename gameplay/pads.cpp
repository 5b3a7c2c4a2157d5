/*
 * Binds the pad components to content and implements their two actions. Explosion and Destroy are
 * registered as operations, so content can call them by name, while the jump values are plain
 * fields.
 */
#include "gameplay/pads.h"

#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/render/particle_emitter.h"

namespace cadence {

CADENCE_COMPONENT(Boost, "Boost", Component) {
    t.Field("particleSystem", &Boost::particleSystem);
    t.Operation("Explosion", &Boost::Explosion);
}

CADENCE_COMPONENT(JumpBoost, "JumpBoost", Boost) {
    t.Field("jumpHeight", &JumpBoost::jumpHeight);
    t.Field("timeToJumpApex", &JumpBoost::timeToJumpApex);
}

CADENCE_COMPONENT(GravitySwitcher, "GravitySwitcher", Boost) {}

CADENCE_COMPONENT(Destroyer, "Destroyer", Component) {
    t.Operation("Destroy", &Destroyer::Destroy);
}

CADENCE_COMPONENT(Spike, "Spike", Component) {}

void Boost::Explosion() {
    if (particleSystem) particleSystem->Emit(kExplosionParticles);
}

// Hands over the whole scene object, so its other components go too.
void Destroyer::Destroy() {
    Engine::Current().Destroy(&gameObject());
}

}  // namespace cadence

#pragma once
// The pads' components: the parameters and once-only state of jump pads and orbs (read by the run
// mode), the pad's own burst of particles, removal on request, and the spike marker.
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

/// A jump pad ("Jumper") or jump orb ("JumpBoost"): the jump it gives, fired at most once per
/// attempt (the scene is loaded anew for every attempt, so isJumped is never cleared).
class JumpBoost : public ComponentBase<JumpBoost, Boost> {
  public:
    CADENCE_TYPE(JumpBoost);
    float jumpHeight = 2;          ///< units; negative gives upward gravity and a downward take-off
    float timeToJumpApex = 0.22f;  ///< seconds from take-off to the top
    bool IsJumped() const { return isJumped; }
    void Jump() { isJumped = true; }

  private:
    bool isJumped = false;
};

/// A gravity orb or pad.
class GravitySwitcher : public ComponentBase<GravitySwitcher, Boost> {
  public:
    CADENCE_TYPE(GravitySwitcher);
};

/// Removes its own scene object on request (bound in authored content).
class Destroyer : public ComponentBase<Destroyer> {
  public:
    CADENCE_TYPE(Destroyer);
    void Destroy();
};

/// Marks spike objects (the level editor tells them by this type).
class Spike : public ComponentBase<Spike> {
  public:
    CADENCE_TYPE(Spike);
};

}  // namespace cadence

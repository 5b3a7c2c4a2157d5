#pragma once
// Dust at the character's ground contact; flips side with gravity.
#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
// Complete type: the component's copy (instantiation) copies the handle.
#include "platform/render/particle_emitter.h"

namespace cadence {

/// Placed at the character by the run mode after every physics step; the character shows and
/// hides it with the mode, the run mode switches its emission with the ground contact.
class CollisionParticles : public ComponentBase<CollisionParticles> {
  public:
    CADENCE_TYPE(CollisionParticles);
    Ref<Transform> _target;               ///< the character
    Ref<Transform> _transform;            ///< the dust emitter's transform, placed at the character
    Ref<SceneObject> _gameObject;         ///< the dust emitter's object, shown and hidden
    Ref<ParticleEmitter> particleSystem;  ///< the dust
    float offsetY = -0.4f;                ///< units from the character's centre; its sign follows gravity

    static constexpr int kBurst = 10;  ///< particles emitted at once when the emission switches on

    void Awake() override;
    void Start() override;

    /// UpdatePosition(), then shows or hides the emitter's object.
    void SetActive(bool active);
    /// Emission switch; switching on also emits a burst of kBurst.
    void EnableEmission(bool enable);
    /// Gravity changed: the dust goes to the other side.
    void SetDirection();
    /// Emitter position := the character's + (0, offsetY, 0).
    void UpdatePosition();
    void ApplyOffset();

    Vec3 currentOffset() const { return offset; }

  private:
    Vec3 offset{0, -0.4f, 0};
};

}  // namespace cadence

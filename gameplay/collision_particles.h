#pragma once
// Dust at the character's ground contact; flips side with gravity.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cadence {

class ParticleEmitter;

class CollisionParticles : public ComponentBase<CollisionParticles> {
public:
    Ref<Transform> _target;
    Ref<Transform> _transform;
    Ref<SceneObject> _gameObject;
    Ref<ParticleEmitter> particleSystem;
    float offsetY = -0.4f;

    void Start() override;

    /// UpdatePostion(), then shows or hides the emitter's object.
    void SetActive(bool active);
    /// Emission switch; switching on also emits a burst of 10.
    void EnableEmission(bool enable);
    /// Gravity changed: the dust goes to the other side.
    void SetDirection();
    void UpdatePostion();
    void ApplyOffset();

    Vec3 currentOffset() const { return offset; }

private:
    Vec3 offset{0, -0.4f, 0};
};

}  // namespace cadence

#include "gameplay/collision_particles.h"

#include "platform/render/particle_emitter.h"

namespace cadence {

// The character may place the dust while it is being created, before this component starts:
// the offset must already follow the authored offsetY then.
void CollisionParticles::Awake() {
    ApplyOffset();
}

void CollisionParticles::Start() {
    ApplyOffset();
}

void CollisionParticles::SetActive(bool active) {
    UpdatePostion();
    if (_gameObject) _gameObject->SetActive(active);
}

void CollisionParticles::EnableEmission(bool enable) {
    if (!particleSystem) return;
    particleSystem->emitting = enable;
    if (enable) particleSystem->Emit(kBurst);
}

void CollisionParticles::SetDirection() {
    offsetY = -offsetY;
    ApplyOffset();
}

void CollisionParticles::UpdatePostion() {
    if (!_transform || !_target) return;
    _transform->SetPosition(_target->position() + offset);
}

void CollisionParticles::ApplyOffset() {
    offset = {0, offsetY, 0};
}

}  // namespace cadence

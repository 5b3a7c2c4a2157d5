/*
 * Keeps a dust emitter at a vertical offset from the character and controls its visibility and
 * emission. The offset vector is a cached copy of offsetY, so a change to offsetY has no effect
 * until ApplyOffset runs, and the emitter moves only when UpdatePosition is called.
 */
#include "gameplay/collision_particles.h"

#include "platform/content/registry.h"
#include "platform/render/particle_emitter.h"

namespace cadence {

CADENCE_COMPONENT(CollisionParticles, "CollisionParticles", Component) {
    t.Field("_target", &CollisionParticles::_target);
    t.Field("_transform", &CollisionParticles::_transform);
    t.Field("_gameObject", &CollisionParticles::_gameObject);
    t.Field("particleSystem", &CollisionParticles::particleSystem);
    t.Field("offsetY", &CollisionParticles::offsetY);
    t.Operation("SetActive", &CollisionParticles::SetActive);
    t.Operation("EnableEmission", &CollisionParticles::EnableEmission);
    t.Operation("SetDirection", &CollisionParticles::SetDirection);
    t.Operation("UpdatePostion", &CollisionParticles::UpdatePosition);
    t.Operation("ApplyOffset", &CollisionParticles::ApplyOffset);
}

// The character may place the dust while it is being created, before this component starts:
// the offset must already follow the authored offsetY then.
void CollisionParticles::Awake() {
    ApplyOffset();
}

void CollisionParticles::Start() {
    ApplyOffset();
}

void CollisionParticles::SetActive(bool active) {
    // Placed before it is shown, so the dust does not appear at the spot where it was last left.
    UpdatePosition();
    if (_gameObject) _gameObject->SetActive(active);
}

void CollisionParticles::EnableEmission(bool enable) {
    if (!particleSystem) return;
    particleSystem->emitting = enable;
    if (enable) particleSystem->Emit(kBurst);
}

void CollisionParticles::SetDirection() {
    // Flips -0.4 to 0.4, and a second call flips it back. The emitter itself moves at the next
    // UpdatePosition.
    offsetY = -offsetY;
    ApplyOffset();
}

void CollisionParticles::UpdatePosition() {
    if (!_transform || !_target) return;
    _transform->SetPosition(_target->position() + offset);
}

void CollisionParticles::ApplyOffset() {
    offset = {0, offsetY, 0};
}

}  // namespace cadence

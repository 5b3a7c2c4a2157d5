// The physics world as the engine runs it: one step, counts, gravity.
#include "platform/physics/world_impl.h"

namespace cadence {

// ---- PhysicsWorld -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(seconds > 0)) return;
    impl_->Step(seconds);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.bodies = 0;
    for (auto& r : impl_->bodies) {
        // A free slot has no component, and a body with simulated off has a record but no Box2D
        // body; neither counts.
        if (r.p && r.body) ++s.bodies;
    }
    s.colliders = impl_->liveColliders;
    s.staticColliders = impl_->fixedCount;
    s.movableColliders = static_cast<int>(impl_->movers.size());
    s.touchingPairs = impl_->touching;
    s.box2dBodies = impl_->world.GetBodyCount();
    return s;
}

Vec2 PhysicsWorld::gravity() const {
    return V(impl_->world.GetGravity());
}
void PhysicsWorld::SetGravity(Vec2 g) {
    impl_->world.SetGravity(B(g));
}

// ---- Physics ------------------------------------------------------------------------------------

Vec2 Physics::gravity() {
    return Engine::Current().System<PhysicsWorld>().gravity();
}
// Reaches only the engine that is current at the call; other engines' worlds keep their gravity.
void Physics::SetGravity(Vec2 g) {
    Engine::Current().System<PhysicsWorld>().SetGravity(g);
}

}  // namespace cadence

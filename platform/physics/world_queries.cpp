// Queries: ray casts.
#include "platform/physics/world_impl.h"

namespace cadence {

// Normalises direction first, so its length has no effect on the reach; distance alone sets that,
// in world units.
std::optional<RaycastHit> PhysicsWorld::Impl::Raycast(Vec2 origin, Vec2 direction, float distance,
                                                      uint32_t mask, bool hitTriggers) {
    SyncQueued();  // colliders added or synced since the last step
    float len = direction.Length();
    // Written as negated comparisons so that NaN fails them too; a zero-length direction is turned
    // away before the division below.
    if (!(len > 1e-6f) || !(distance > 0) || !std::isfinite(distance)) return std::nullopt;
    Vec2 dir = direction / len;
    struct Callback : b2RayCastCallback {
        Impl* w;
        uint32_t mask;
        bool hitTriggers;
        std::optional<RaycastHit> best;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            // Returning -1 makes Box2D skip this fixture and carry on with the ray unclipped; 0
            // would end the cast.
            if (Retired(f)) return -1.0f;
            const ColliderRec& r = w->colliders[static_cast<size_t>(w->SlotOf(f))];
            if (f->IsSensor() && !hitTriggers) return -1.0f;
            // Bit n admits layer n: mask 5 (binary 101) accepts layers 0 and 2.
            if (!((mask >> r.layer) & 1u)) return -1.0f;
            best = RaycastHit{r.c, V(point), V(normal), fraction};
            return fraction;  // clip: only nearer fixtures are reported from here on
        }
    } cb;
    cb.w = this;
    cb.mask = mask;
    cb.hitTriggers = hitTriggers;
    world.RayCast(&cb, B(origin), B(origin + dir * distance));
    // Until here the field holds Box2D's fraction of the ray: 0.25 of a 10 unit cast becomes 2.5.
    if (cb.best) cb.best->distance *= distance;
    return cb.best;
}

std::optional<RaycastHit> Physics::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                           bool hitTriggers) {
    auto* world = Engine::Current().FindSystem<PhysicsWorld>();
    if (!world) return std::nullopt;
    return world->impl_->Raycast(origin, direction, distance, layerMask, hitTriggers);
}

}  // namespace cadence

// Swept moves: a body driven to a target must not pass through a solid collider unseen.
#include <box2d/b2_time_of_impact.h>

#include "platform/physics/world_impl.h"

namespace cadence {

Vec2 PhysicsWorld::Impl::SweptTarget(b2Body* body, Vec2 target) {
    const b2Transform start = body->GetTransform();
    const b2Vec2 delta = B(target) - start.p;
    if (delta.LengthSquared() < 1e-12f) return target;
    const b2Transform end(B(target), start.q);
    const float angle = start.q.GetAngle();
    float first = 1;  // fraction of the move to the first touch of something passed through

    struct Query : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    };
    for (b2Fixture* own = body->GetFixtureList(); own; own = own->GetNext()) {
        if (own->IsSensor() || Retired(own)) continue;
        const b2Shape* shape = own->GetShape();
        b2AABB from, to, swept;
        shape->ComputeAABB(&from, start, 0);
        shape->ComputeAABB(&to, end, 0);
        swept.Combine(from, to);
        Query query;
        world.QueryAABB(&query, swept);
        for (b2Fixture* other : query.found) {
            if (other->GetBody() == body || other->IsSensor() || Retired(other)) continue;
            if (!filter.ShouldCollide(own, other)) continue;
            const b2Shape* otherShape = other->GetShape();
            const b2Transform& at = other->GetBody()->GetTransform();
            // Touching at either end is reported by the step as usual; only what lies wholly
            // between the two poses would be missed.
            if (b2TestOverlap(shape, 0, otherShape, 0, start, at) || b2TestOverlap(shape, 0, otherShape, 0, end, at))
                continue;
            b2TOIInput in;
            in.proxyA.Set(shape, 0);
            in.proxyB.Set(otherShape, 0);
            in.sweepA.localCenter.SetZero();
            in.sweepA.c0 = start.p;
            in.sweepA.c = end.p;
            in.sweepA.a0 = in.sweepA.a = angle;
            in.sweepA.alpha0 = 0;
            in.sweepB.localCenter.SetZero();
            in.sweepB.c0 = in.sweepB.c = at.p;
            in.sweepB.a0 = in.sweepB.a = at.q.GetAngle();
            in.sweepB.alpha0 = 0;
            in.tMax = first;
            b2TOIOutput out;
            b2TimeOfImpact(&out, &in);
            if (out.state == b2TOIOutput::e_touching && out.t < first) first = out.t;
        }
    }
    return first < 1 ? V(start.p + first * delta) : target;
}

}  // namespace cadence

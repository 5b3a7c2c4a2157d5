// The step: game-side changes read into Box2D, the simulation, poses written back.
#include "platform/physics/world_impl.h"

namespace cadence {

void PhysicsWorld::Impl::SyncBodies(float dt) {
    for (size_t s = 0; s < bodies.size(); ++s) {
        if (!bodies[s].p) continue;
        if (bodies[s].p->simulated && !bodies[s].body) CreateBox2dBody(static_cast<int32_t>(s));
        if (!bodies[s].p->simulated && bodies[s].body) Park(static_cast<int32_t>(s));  // may report Exits
        BodyRec& r = bodies[s];
        if (!r.p) continue;
        PhysicsBody& p = *r.p;
        if (!r.body) {
            p.moveTarget_.reset();
            p.rotateTarget_.reset();
            continue;
        }
        b2Body* b = r.body;
        if (p.bodyType != r.type) {
            b2BodyType want = p.bodyType == BodyType::Static ? b2_staticBody : b2_dynamicBody;
            if (b->GetType() != want) b->SetType(want);
            r.type = p.bodyType;
        }
        if (p.freezeRotation != r.freezeRotation) {
            b->SetFixedRotation(p.freezeRotation);
            r.freezeRotation = p.freezeRotation;
        }
        // A transform moved by game code since the last step teleports the body.
        Pose now = ReadPose(p.transform());
        if (!(now.position == r.written.position) || now.degrees != r.written.degrees) {
            float angle = b->GetAngle();
            if (now.degrees != r.written.degrees)
                angle += math::DeltaAngle(r.written.degrees, now.degrees) * kDeg2Rad;
            b->SetTransform(B(now.position), angle);
            r.written = now;
        }
        r.driven = r.type == BodyType::Kinematic;
        r.restoreVelocity = r.restoreAngular = false;
        p.movedVelocity_.reset();
        if (p.moveTarget_) {
            // Swept, not split: a move that would jump over a wall (a thin one, or any beyond
            // Box2D's 2 units a step, which teleport) stops where it first touches it, and the
            // contact is reported.
            bool stopped = false;
            if (r.type != BodyType::Static) {
                const Vec2 swept = SweptTarget(b, *p.moveTarget_);
                stopped = !(swept == *p.moveTarget_);
                p.moveTarget_ = swept;
            }
            Vec2 delta = *p.moveTarget_ - V(b->GetPosition());
            // Afterwards the body reports this step's travel as its velocity, so whoever takes
            // over from the mover (a resumed mode, the next mode) starts at its speed.
            p.movedVelocity_ = delta / dt;
            r.savedVelocity = b->GetLinearVelocity();
            r.restoreVelocity = true;
            // Placed at once when stopped, so that the touch is reported in this very step.
            if (stopped || delta.Length() > kMaxDriveTranslation || r.type == BodyType::Static) {
                b->SetTransform(B(*p.moveTarget_), b->GetAngle());
                b->SetLinearVelocity(b2Vec2(0, 0));
            } else {
                b->SetLinearVelocity(B(delta / dt));
            }
            r.driven = true;
            p.moveTarget_.reset();
        }
        if (p.rotateTarget_) {
            float delta = *p.rotateTarget_ - b->GetAngle() * kRad2Deg;
            r.savedAngular = b->GetAngularVelocity();
            r.restoreAngular = true;
            if (std::fabs(delta) > kMaxDriveRotation || r.type == BodyType::Static) {
                b->SetTransform(b->GetPosition(), *p.rotateTarget_ * kDeg2Rad);
                b->SetAngularVelocity(0);
            } else {
                b->SetAngularVelocity(delta * kDeg2Rad / dt);
            }
            r.driven = true;
            p.rotateTarget_.reset();
        }
        b->SetGravityScale(r.type == BodyType::Dynamic && !r.driven ? p.gravityScale : 0.0f);
    }
}

void PhysicsWorld::Impl::SyncBodyColliders() {
    for (size_t s = 0; s < bodies.size(); ++s) {
        for (size_t i = 0; bodies[s].p && bodies[s].body && i < bodies[s].colliders.size(); ++i) {
            int32_t cs = bodies[s].colliders[i];
            ColliderRec& cr = colliders[static_cast<size_t>(cs)];
            Collider& c = *cr.c;
            if (cr.trigger != c.isTrigger || cr.layer != c.gameObject().layer) {
                Rehome(cs);  // may report Exits; the list may change under us
                continue;
            }
            Vec2 now[4];
            BodyFrameCorners(c, *bodies[s].p, now);
            if (!SameCorners(now, cr.shapeCorners, kShapeEpsilon)) Reshape(cs);
        }
    }
}

void PhysicsWorld::Impl::SyncMovers() {
    for (size_t i = 0; i < movers.size(); ++i) {
        int32_t slot = movers[i];
        ColliderRec& r = colliders[static_cast<size_t>(slot)];
        Collider& c = *r.c;
        if (!c.movable || r.trigger != c.isTrigger || r.layer != c.gameObject().layer) {
            Reshape(slot);  // may leave the movers list: look at this index again
            if (i < movers.size() && movers[i] != slot) --i;
            continue;
        }
        Vec2 now[4];
        WorldCorners(c, now);
        if (ExactCorners(now, r.worldCorners)) continue;
        // Moved: a rigid move only needs the body moved, anything else a new fixture.
        Pose pose = ReadPose(c.transform());
        if (c.transform().parent()) pose.position = c.transform().position().xy();
        b2Transform xf(B(pose.position), b2Rot(pose.degrees * kDeg2Rad));
        Vec2 shape[4];
        ToFrame(now, xf, shape);
        if (r.fixture && SameCorners(shape, r.shapeCorners, kShapeEpsilon)) {
            r.holder->SetTransform(xf.p, pose.degrees * kDeg2Rad);
            std::copy(now, now + 4, r.worldCorners);
        } else {
            Reshape(slot);
            if (i < movers.size() && movers[i] != slot) --i;
        }
    }
}

void PhysicsWorld::Impl::SyncQueued() {
    if (syncQueue.empty()) return;
    std::vector<int32_t> queue = std::move(syncQueue);
    syncQueue.clear();
    for (int32_t slot : queue) {
        ColliderRec& r = colliders[static_cast<size_t>(slot)];
        if (!r.c || !r.syncQueued) continue;
        r.syncQueued = false;
        if (r.home == Home::Entering) {
            Place(slot);
        } else {
            Reshape(slot);
        }
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& r : bodies) {
        if (!r.p || !r.body) continue;
        b2Body* b = r.body;
        r.stepVelocity = V(b->GetLinearVelocity());
        if (r.restoreVelocity) b->SetLinearVelocity(r.savedVelocity);
        if (r.restoreAngular) b->SetAngularVelocity(r.savedAngular);
        r.driven = r.type == BodyType::Kinematic;
        if (r.type == BodyType::Static) continue;
        WritePose(r.p->transform(), V(b->GetPosition()), b->GetAngle() * kRad2Deg);
        r.written = ReadPose(r.p->transform());
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    SyncBodies(dt);
    SyncBodyColliders();
    SyncMovers();
    SyncQueued();
    world.Step(dt, 8, 3);
    WriteBack();
    Report();
}

}  // namespace cadence

// Colliders: where each one lives (shared static buckets, own movable bodies, its PhysicsBody) and its
// fixture.
#include "platform/physics/world_impl.h"

namespace cadence {

// ---- helpers --------------------------------------------------------------------------------------

PhysicsBody* PhysicsWorld::Impl::NearestBody(const Collider& c, const PhysicsBody* ignore) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto& comp : t->gameObject().components()) {
            auto* pb = dynamic_cast<PhysicsBody*>(comp.get());
            if (pb && pb != ignore) return pb;
        }
    }
    return nullptr;
}

// Colliders of o and its descendants, except below another body.
void PhysicsWorld::Impl::CollectColliders(SceneObject& o, const PhysicsBody* owner,
                                          std::vector<Ref<Collider>>& out) {
    for (auto& comp : o.components()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) out.emplace_back(c);
    }
    for (int i = 0; i < o.transform().childCount(); ++i) {
        SceneObject& child = o.transform().GetChild(i)->gameObject();
        bool ownBody = false;
        for (auto& comp : child.components()) {
            auto* pb = dynamic_cast<PhysicsBody*>(comp.get());
            if (pb && pb != owner) ownBody = true;
        }
        if (!ownBody) CollectColliders(child, owner, out);
    }
}

// ---- fixtures -------------------------------------------------------------------------------------

b2Fixture* PhysicsWorld::Impl::MakeFixture(b2Body* holder, const Vec2 corners[4], int32_t slot,
                                           const ColliderRec& r) {
    b2Vec2 pts[4];
    for (int i = 0; i < 4; ++i) pts[i] = B(corners[i]);
    b2PolygonShape shape;
    shape.Set(pts, 4);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1.0f;
    def.friction = 0.4f;
    def.isSensor = r.trigger;
    // Box2D's own filter bits are 16 wide; the 32-layer test is LayerFilter's.
    def.userData.pointer = static_cast<uintptr_t>(slot) + 1;
    return holder->CreateFixture(&def);
}

int32_t PhysicsWorld::Impl::OpenBucket() {
    if (openBucket >= 0 && buckets[static_cast<size_t>(openBucket)].created < kBucketCapacity)
        return openBucket;
    b2BodyDef def;
    def.type = b2_staticBody;
    Bucket fresh{world.CreateBody(&def), 0, 0};
    auto freeSlot = std::find_if(buckets.begin(), buckets.end(), [](const Bucket& b) { return !b.body; });
    if (freeSlot != buckets.end()) {
        *freeSlot = fresh;
        openBucket = static_cast<int32_t>(freeSlot - buckets.begin());
    } else {
        buckets.push_back(fresh);
        openBucket = static_cast<int32_t>(buckets.size() - 1);
    }
    return openBucket;
}

// Builds the collider's fixture where it belongs now. The record has no fixture on entry.
void PhysicsWorld::Impl::Place(int32_t slot, const PhysicsBody* ignore) {
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    Collider& c = *r.c;
    r.trigger = c.isTrigger;
    r.layer = ValidLayer(c);
    PhysicsBody* pb = NearestBody(c, ignore);
    if (pb) {
        r.bodySlot = pb->world_ == &owner_ ? pb->slot_ : -1;
        if (r.bodySlot >= 0) bodies[static_cast<size_t>(r.bodySlot)].colliders.push_back(slot);
        b2Body* body = r.bodySlot >= 0 ? bodies[static_cast<size_t>(r.bodySlot)].body : nullptr;
        if (!body) {
            r.home = Home::Pending;
            return;
        }
        r.home = Home::Body;
        r.holder = body;
        BodyFrameCorners(c, *pb, r.shapeCorners);
        if (UsableShape(r.shapeCorners)) r.fixture = MakeFixture(body, r.shapeCorners, slot, r);
        return;
    }
    r.bodySlot = -1;
    WorldCorners(c, r.worldCorners);
    if (c.movable) {
        r.home = Home::Mover;
        Pose pose = ReadPose(c.transform());
        if (c.transform().parent()) pose.position = c.transform().position().xy();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = B(pose.position);
        def.angle = pose.degrees * kDeg2Rad;
        r.holder = world.CreateBody(&def);
        ToFrame(r.worldCorners, r.holder->GetTransform(), r.shapeCorners);
        r.moverIndex = static_cast<int32_t>(movers.size());
        movers.push_back(slot);
    } else {
        r.home = Home::Fixed;
        r.bucket = OpenBucket();
        Bucket& bucket = buckets[static_cast<size_t>(r.bucket)];
        r.holder = bucket.body;
        r.bucketSeq = bucket.created++;
        ++bucket.live;
        ++fixedCount;
        std::copy(r.worldCorners, r.worldCorners + 4, r.shapeCorners);
    }
    if (UsableShape(r.shapeCorners)) r.fixture = MakeFixture(r.holder, r.shapeCorners, slot, r);
}

void PhysicsWorld::Impl::ToFrame(const Vec2 world[4], const b2Transform& xf, Vec2 out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = V(b2MulT(xf, B(world[i])));
}

void PhysicsWorld::Impl::BodyFrameCorners(const Collider& c, const PhysicsBody& pb, Vec2 out[4]) {
    if (&c.gameObject() == &pb.gameObject()) {
        // The common case: the body's own object; its rotation is the body's.
        Vec2 local[4];
        c.LocalCorners(local);
        Vec3 s = c.transform().lossyScale();
        for (int i = 0; i < 4; ++i) out[i] = {local[i].x * s.x, local[i].y * s.y};
        return;
    }
    Vec2 world[4];
    WorldCorners(c, world);
    // The body's transform is where the body is (synced before every use).
    Pose pose = ReadPose(pb.transform());
    if (pb.transform().parent()) pose.position = pb.transform().position().xy();
    b2Transform xf(B(pose.position), b2Rot(pose.degrees * kDeg2Rad));
    ToFrame(world, xf, out);
}

// Box2D will not report the end of a retired fixture's contacts: end them here.
void PhysicsWorld::Impl::DetachContacts(int32_t slot, const b2Fixture* fixture) {
    if (colliders[static_cast<size_t>(slot)].pairCount == 0) return;
    for (auto& p : pairs) {
        if (!p.live || !p.contact || (p.a != slot && p.b != slot)) continue;
        if (p.contact->GetFixtureA() != fixture && p.contact->GetFixtureB() != fixture) continue;
        if (p.touching) --touching;
        p.touching = false;
        p.contact = nullptr;
    }
}

// Removes the fixture (and a mover's own body). Pairs are kept: a rebuilt fixture that still
// touches continues the same contact.
void PhysicsWorld::Impl::Unplace(int32_t slot) {
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    if (r.home == Home::Entering) return;
    if (r.fixture && r.home == Home::Fixed &&
        buckets[static_cast<size_t>(r.bucket)].created - r.bucketSeq > kDirectDestroyDepth) {
        DetachContacts(slot, r.fixture);
        r.fixture->GetUserData().pointer = 0;  // retired
    } else if (r.fixture) {
        r.holder->DestroyFixture(r.fixture);
    }
    r.fixture = nullptr;
    switch (r.home) {
        case Home::Mover: {
            world.DestroyBody(r.holder);
            int32_t last = movers.back();
            movers[static_cast<size_t>(r.moverIndex)] = last;
            colliders[static_cast<size_t>(last)].moverIndex = r.moverIndex;
            movers.pop_back();
            r.moverIndex = -1;
            break;
        }
        case Home::Fixed: {
            Bucket& bucket = buckets[static_cast<size_t>(r.bucket)];
            --fixedCount;
            if (--bucket.live == 0) {
                // Nothing live is left: the body goes with its retired fixtures.
                world.DestroyBody(bucket.body);
                bucket = Bucket{};
                if (openBucket == r.bucket) openBucket = -1;
            }
            r.bucket = -1;
            break;
        }
        default:
            break;
    }
    if (r.bodySlot >= 0) std::erase(bodies[static_cast<size_t>(r.bodySlot)].colliders, slot);
    r.bodySlot = -1;
    r.holder = nullptr;
    r.home = Home::Pending;
}

// ---- colliders ------------------------------------------------------------------------------------

int32_t PhysicsWorld::Impl::AddCollider(Collider& c) {
    int32_t slot;
    if (!freeColliders.empty()) {
        slot = freeColliders.back();
        freeColliders.pop_back();
    } else {
        slot = static_cast<int32_t>(colliders.size());
        colliders.emplace_back();
    }
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    r = ColliderRec{};
    r.c = &c;
    r.id = nextId++;
    c.world_ = &owner_;
    c.slot_ = slot;
    ++liveColliders;
    // Code that adds a collider sets its size, trigger switch and so on right after:
    // build it at the next step (or query).
    r.home = Home::Entering;
    QueueSync(slot);
    return slot;
}

// Leaves the world: contacts end (reported unless the collider is being destroyed), then
// the fixture goes.
void PhysicsWorld::Impl::RemoveCollider(int32_t slot, bool report) {
    Collider* c = colliders[static_cast<size_t>(slot)].c;
    EndPairs(slot, report);
    if (!Holds(slot, c)) return;  // an Exit call already took it out
    Unplace(slot);
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    r.c->world_ = nullptr;
    r.c->slot_ = -1;
    r.c = nullptr;
    r.syncQueued = false;
    freeColliders.push_back(slot);
    --liveColliders;
}

// New home: contacts end first (both sides see Exit), then the fixture is rebuilt.
void PhysicsWorld::Impl::Rehome(int32_t slot, const PhysicsBody* ignore) {
    Collider* c = colliders[static_cast<size_t>(slot)].c;
    EndPairs(slot, true);
    if (!Holds(slot, c)) return;
    Unplace(slot);
    Place(slot, ignore);
}

// Same home, new pose or size: contacts carry on if the new shape still touches.
void PhysicsWorld::Impl::Reshape(int32_t slot) {
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    if (r.trigger != r.c->isTrigger || r.layer != r.c->gameObject().layer) {
        Rehome(slot);
        return;
    }
    Unplace(slot);
    Place(slot);
}

void PhysicsWorld::Impl::QueueSync(int32_t slot) {
    ColliderRec& r = colliders[static_cast<size_t>(slot)];
    if (r.syncQueued) return;
    r.syncQueued = true;
    syncQueue.push_back(slot);
}

// ---- Collider -----------------------------------------------------------------------------------

Collider::Collider(const Collider& o)
    : Component(o), isTrigger(o.isTrigger), offset(o.offset), movable(o.movable) {}

Collider::~Collider() {
    // Normally out of the world since OnDisable; a collider destroyed without it leaves quietly.
    if (world_ && slot_ >= 0) world_->impl_->RemoveCollider(slot_, false);
}

void Collider::OnEnable() {
    Engine::Current().System<PhysicsWorld>().impl_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_ && slot_ >= 0) world_->impl_->RemoveCollider(slot_, true);
}

void Collider::OnDestroy() {}

PhysicsBody* Collider::attachedBody() const {
    if (!world_ || !world_->impl_->Holds(slot_, this)) return nullptr;
    if (world_->impl_->colliders[static_cast<size_t>(slot_)].home == Home::Entering) {
        PhysicsBody* pb = world_->impl_->NearestBody(*this, nullptr);
        return pb && pb->inWorld() ? pb : nullptr;
    }
    return world_->impl_->BodyOf(*this);
}

bool Collider::inWorld() const {
    if (!world_ || !world_->impl_->Holds(slot_, this)) return false;
    Home home = world_->impl_->colliders[static_cast<size_t>(slot_)].home;
    if (home == Home::Entering) {
        PhysicsBody* pb = world_->impl_->NearestBody(*this, nullptr);
        return !pb || pb->inWorld();
    }
    return home != Home::Pending;
}

Bounds Collider::bounds() const {
    Vec2 w[4];
    WorldCorners(*this, w);
    Bounds b{w[0], w[0]};
    for (int i = 1; i < 4; ++i) {
        b.min = {std::min(b.min.x, w[i].x), std::min(b.min.y, w[i].y)};
        b.max = {std::max(b.max.x, w[i].x), std::max(b.max.y, w[i].y)};
    }
    return b;
}

bool Collider::OverlapPoint(Vec2 p) const {
    Vec2 w[4];
    WorldCorners(*this, w);
    // Inside a convex quad: on the same side of all four edges (either winding).
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 e = w[(i + 1) % 4] - w[i], d = p - w[i];
        float cross = e.x * d.y - e.y * d.x;
        if (cross > 0) ++positive;
        if (cross < 0) ++negative;
    }
    return positive == 0 || negative == 0;
}

void Collider::Sync() {
    if (world_ && world_->impl_->Holds(slot_, this)) world_->impl_->QueueSync(slot_);
}

void BoxCollider::LocalCorners(Vec2 out[4]) const {
    Vec2 h = size * 0.5f;
    out[0] = offset + Vec2{-h.x, -h.y};
    out[1] = offset + Vec2{h.x, -h.y};
    out[2] = offset + Vec2{h.x, h.y};
    out[3] = offset + Vec2{-h.x, h.y};
}

}  // namespace cadence

// The physics world over Box2D 2.4.
//
// Where each collider lives:
//  - fixed static geometry: a fixture of one of a few shared static bodies ("buckets"), in world
//    coordinates. Box2D walks every body each step and walks a body's fixture list to destroy a
//    fixture, so buckets stay few and bounded in size;
//  - movable static colliders: a small static body of their own, moved with SetTransform (a
//    fixture cannot move);
//  - colliders with a PhysicsBody: fixtures of that body, in its frame.
// Contacts are kept per pair of colliders (not per Box2D contact, which is recreated whenever a
// fixture is rebuilt), buffered while Box2D steps and reported after it.
#include <box2d/box2d.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layers.h"
#include "platform/physics/world.h"

namespace cadence {

namespace {

// Fixtures per shared static body. Box2D walks every body several times a step (≈ 20 ns per
// body), and DestroyFixture walks the body's fixture list from the newest (≈ 4.5 ns per
// fixture): big buckets, and old fixtures are retired instead of destroyed (below).
constexpr int kBucketCapacity = 16384;
// A fixture with fewer younger ones than this in its bucket is destroyed at once.
constexpr int kDirectDestroyDepth = 256;
// Body-frame shape changes below this (units) are float noise, not edits.
constexpr float kShapeEpsilon = 1e-4f;
// Boxes thinner than this have no shape (Box2D welds closer points and rejects the polygon).
constexpr float kMinExtent = 0.01f;
// Box2D moves a body at most b2_maxTranslation (2 units) and b2_maxRotation (90°) per step;
// MovePosition / MoveRotation beyond that teleport.
constexpr float kMaxDriveTranslation = 1.9f;
constexpr float kMaxDriveRotation = 89.0f;
// Faces within 2 degrees of each other touch face to face.
constexpr float kParallelCos = 0.99939083f;

b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
Vec2 V(const b2Vec2& v) {
    return {v.x, v.y};
}

// Pose of a transform as the world reads and writes it: roots use their local values directly
// (cheap, and the angle keeps counting past 360), children their world pose.
struct Pose {
    Vec2 position;
    float degrees = 0;
};

Pose ReadPose(const Transform& t) {
    if (!t.parent()) {
        Vec3 p = t.localPosition();
        return {{p.x, p.y}, t.localEulerAngles().z};
    }
    return {t.position().xy(), t.eulerAngles().z};
}

void WritePose(Transform& t, Vec2 position, float degrees) {
    if (!t.parent()) {
        Vec3 p = t.localPosition();
        t.SetLocalPosition({position.x, position.y, p.z});
        Vec3 e = t.localEulerAngles();
        t.SetLocalEulerAngles({e.x, e.y, degrees});
        return;
    }
    float z = t.position().z;
    t.SetPosition({position.x, position.y, z});
    Vec3 e = t.eulerAngles();
    t.SetEulerAngles({e.x, e.y, degrees});
}

void WorldCorners(const Collider& c, Vec2 out[4]) {
    Vec2 local[4];
    c.LocalCorners(local);
    Affine m = c.transform().localToWorld();
    for (int i = 0; i < 4; ++i) out[i] = m.Point(Vec3(local[i])).xy();
}

bool UsableShape(const Vec2 p[4]) {
    float a = (p[1] - p[0]).Length(), b = (p[3] - p[0]).Length();
    if (!(a >= kMinExtent) || !(b >= kMinExtent)) return false;  // also rejects NaN
    Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    return std::fabs(e1.x * e2.y - e1.y * e2.x) >= kMinExtent * kMinExtent;
}

bool SameCorners(const Vec2 a[4], const Vec2 b[4], float eps) {
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(a[i].x - b[i].x) > eps || std::fabs(a[i].y - b[i].y) > eps) return false;
    }
    return true;
}

bool ExactCorners(const Vec2 a[4], const Vec2 b[4]) {
    for (int i = 0; i < 4; ++i) {
        if (!(a[i] == b[i])) return false;
    }
    return true;
}

int ValidLayer(const Collider& c) {
    int layer = c.gameObject().layer;
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("collider on '" + c.gameObject().name + "': layer " + std::to_string(layer) +
                   " is outside 0..31; using 0");
        return 0;
    }
    return layer;
}

enum class Home : uint8_t {
    Entering,  // just enabled: placed at the next step, once its settings are filled in
    Pending,   // its body is not in the world (disabled, not simulated): no fixture
    Fixed,     // fixture of a shared static bucket body
    Mover,     // fixture of its own static body
    Body,      // fixture of its PhysicsBody's Box2D body
};

enum class EventKind : uint8_t { Enter, Stay, Exit };

}  // namespace

struct PhysicsWorld::Impl {
    struct ColliderRec {
        Collider* c = nullptr;  // nullptr: free slot
        uint32_t id = 0;        // registration number, orders and keys pairs
        Home home = Home::Pending;
        b2Fixture* fixture = nullptr;  // nullptr when the shape is degenerate or Pending
        b2Body* holder = nullptr;      // Box2D body holding the fixture
        int32_t bodySlot = -1;         // the PhysicsBody it belongs to (Body or Pending on it)
        int32_t bucket = -1;
        int32_t bucketSeq = 0;  // creation number within its bucket
        int32_t moverIndex = -1;
        // Settings and pose as last built, for change detection.
        bool trigger = false;
        int layer = 0;
        Vec2 worldCorners[4];  // Fixed and Mover
        Vec2 shapeCorners[4];  // in the holder's frame
        bool syncQueued = false;
        uint32_t pairCount = 0;
    };

    struct BodyRec {
        PhysicsBody* p = nullptr;  // nullptr: free slot
        b2Body* body = nullptr;    // nullptr while not simulated
        std::vector<int32_t> colliders;
        BodyType type = BodyType::Dynamic;
        bool freezeRotation = false;
        Pose written;  // the transform pose as the world last left it
        bool driven = false;
        bool restoreVelocity = false, restoreAngular = false;
        b2Vec2 savedVelocity{0, 0};
        float savedAngular = 0;
        Vec2 stepVelocity{0, 0};
    };

    struct Pair {
        int32_t a = -1, b = -1;  // collider slots, a registered first
        uint32_t gen = 0;
        b2Contact* contact = nullptr;  // while touching
        bool live = false;
        bool trigger = false;
        bool touching = false;
        bool began = false;    // touched since the last report
        bool entered = false;  // Enter has been reported
    };

    struct Event {
        uint32_t pair;
        uint32_t gen;
        EventKind kind;
    };

    // A shared static body. A removed fixture deep in its list is retired: its user data is
    // cleared, which every callback and query below reads as "not there", and PreSolve switches
    // off any contact it still has. The body, retired fixtures and all, is destroyed once none
    // of its fixtures is live.
    struct Bucket {
        b2Body* body = nullptr;  // nullptr: free slot
        int created = 0;
        int live = 0;
    };

    // The 32-layer test (Box2D's own filter bits are 16 wide), on the layers as built.
    class LayerFilter : public b2ContactFilter {
      public:
        explicit LayerFilter(Impl& w) : w_(w) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            if (Retired(a) || Retired(b)) return false;
            const ColliderRec& ra = w_.colliders[static_cast<size_t>(w_.SlotOf(a))];
            const ColliderRec& rb = w_.colliders[static_cast<size_t>(w_.SlotOf(b))];
            return (Layers().masks[static_cast<size_t>(ra.layer)] >> rb.layer) & 1u;
        }

      private:
        Impl& w_;
    };

    class Listener : public b2ContactListener {
      public:
        explicit Listener(Impl& w) : w_(w) {}
        void BeginContact(b2Contact* contact) override { w_.OnBegin(contact); }
        void EndContact(b2Contact* contact) override { w_.OnEnd(contact); }
        void PreSolve(b2Contact* contact, const b2Manifold*) override {
            b2Fixture* a = contact->GetFixtureA();
            b2Fixture* b = contact->GetFixtureB();
            if (w_.Driven(a->GetBody()) || w_.Driven(b->GetBody()) || Retired(a) || Retired(b))
                contact->SetEnabled(false);
        }

      private:
        Impl& w_;
    };

    explicit Impl(PhysicsWorld& owner)
        : owner_(owner), world(b2Vec2(0.0f, -9.81f)), filter(*this), listener(*this) {
        world.SetContactFilter(&filter);
        world.SetContactListener(&listener);
        world.SetAllowSleeping(false);
    }

    ~Impl() {
        // Systems die after every object, so nothing should be left; cut any link anyway.
        for (auto& r : colliders) {
            if (r.c) {
                r.c->world_ = nullptr;
                r.c->slot_ = -1;
            }
        }
        for (auto& r : bodies) {
            if (r.p) {
                r.p->world_ = nullptr;
                r.p->slot_ = -1;
            }
        }
        world.SetContactListener(nullptr);
        world.SetContactFilter(nullptr);
    }

    PhysicsWorld& owner_;
    b2World world;
    LayerFilter filter;
    Listener listener;
    std::vector<ColliderRec> colliders;
    std::vector<int32_t> freeColliders;
    std::vector<BodyRec> bodies;
    std::vector<int32_t> freeBodies;
    std::vector<Pair> pairs;
    std::vector<uint32_t> freePairs;
    std::unordered_map<uint64_t, uint32_t> pairIndex;
    std::vector<Bucket> buckets;
    int32_t openBucket = -1;
    std::vector<int32_t> movers;
    std::vector<int32_t> syncQueue;
    std::vector<Event> events;
    Collision touchCollisions[2];
    uint32_t nextId = 1;
    int liveColliders = 0, liveBodies = 0, fixedCount = 0, touching = 0;
    // The pair whose Enter/Stay is being reported, and whether it ended meanwhile.
    int64_t reportingPair = -1;
    bool reportingEnded = false;

    // ---- helpers ------------------------------------------------------------------------------

    bool Driven(const b2Body* b) const {
        uintptr_t u = const_cast<b2Body*>(b)->GetUserData().pointer;
        return u != 0 && bodies[u - 1].driven;
    }

    static uint64_t Key(uint32_t a, uint32_t b) {
        if (a > b) std::swap(a, b);
        return (static_cast<uint64_t>(a) << 32) | b;
    }

    int32_t SlotOf(b2Fixture* f) const { return static_cast<int32_t>(f->GetUserData().pointer) - 1; }
    static bool Retired(b2Fixture* f) { return f->GetUserData().pointer == 0; }

    PhysicsBody* NearestBody(const Collider& c, const PhysicsBody* ignore) const {
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            for (auto& comp : t->gameObject().components()) {
                auto* pb = dynamic_cast<PhysicsBody*>(comp.get());
                if (pb && pb != ignore) return pb;
            }
        }
        return nullptr;
    }

    // Colliders of o and its descendants, except below another body.
    void CollectColliders(SceneObject& o, const PhysicsBody* owner, std::vector<Ref<Collider>>& out) {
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

    // ---- fixtures -----------------------------------------------------------------------------

    b2Fixture* MakeFixture(b2Body* holder, const Vec2 corners[4], int32_t slot, const ColliderRec& r) {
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

    int32_t OpenBucket() {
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
    void Place(int32_t slot, const PhysicsBody* ignore = nullptr) {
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

    static void ToFrame(const Vec2 world[4], const b2Transform& xf, Vec2 out[4]) {
        for (int i = 0; i < 4; ++i) out[i] = V(b2MulT(xf, B(world[i])));
    }

    static void BodyFrameCorners(const Collider& c, const PhysicsBody& pb, Vec2 out[4]) {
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
    void DetachContacts(int32_t slot, const b2Fixture* fixture) {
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
    void Unplace(int32_t slot) {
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

    // ---- colliders ----------------------------------------------------------------------------

    int32_t AddCollider(Collider& c) {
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

    bool Holds(int32_t slot, const Collider* c) const {
        return slot >= 0 && static_cast<size_t>(slot) < colliders.size() && c &&
               colliders[static_cast<size_t>(slot)].c == c;
    }

    // Leaves the world: contacts end (reported unless the collider is being destroyed), then
    // the fixture goes.
    void RemoveCollider(int32_t slot, bool report) {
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
    void Rehome(int32_t slot, const PhysicsBody* ignore = nullptr) {
        Collider* c = colliders[static_cast<size_t>(slot)].c;
        EndPairs(slot, true);
        if (!Holds(slot, c)) return;
        Unplace(slot);
        Place(slot, ignore);
    }

    // Same home, new pose or size: contacts carry on if the new shape still touches.
    void Reshape(int32_t slot) {
        ColliderRec& r = colliders[static_cast<size_t>(slot)];
        if (r.trigger != r.c->isTrigger || r.layer != r.c->gameObject().layer) {
            Rehome(slot);
            return;
        }
        Unplace(slot);
        Place(slot);
    }

    void QueueSync(int32_t slot) {
        ColliderRec& r = colliders[static_cast<size_t>(slot)];
        if (r.syncQueued) return;
        r.syncQueued = true;
        syncQueue.push_back(slot);
    }

    // ---- bodies -------------------------------------------------------------------------------

    int32_t AddBody(PhysicsBody& p) {
        int32_t slot;
        if (!freeBodies.empty()) {
            slot = freeBodies.back();
            freeBodies.pop_back();
        } else {
            slot = static_cast<int32_t>(bodies.size());
            bodies.emplace_back();
        }
        BodyRec& r = bodies[static_cast<size_t>(slot)];
        r = BodyRec{};
        r.p = &p;
        p.world_ = &owner_;
        p.slot_ = slot;
        ++liveBodies;
        if (p.simulated) CreateBox2dBody(slot);
        // Colliders already in the world below this body move onto it.
        std::vector<Ref<Collider>> below;
        CollectColliders(p.gameObject(), &p, below);
        for (auto& ref : below) {
            Collider* c = ref.get();
            if (c && c->world_ == &owner_ && c->slot_ >= 0 && NearestBody(*c, nullptr) == &p &&
                colliders[static_cast<size_t>(c->slot_)].home != Home::Entering &&
                colliders[static_cast<size_t>(c->slot_)].bodySlot != slot)
                Rehome(c->slot_);
        }
        return slot;
    }

    void CreateBox2dBody(int32_t slot) {
        BodyRec& r = bodies[static_cast<size_t>(slot)];
        PhysicsBody& p = *r.p;
        Pose pose = ReadPose(p.transform());
        b2BodyDef def;
        def.type = p.bodyType == BodyType::Static ? b2_staticBody : b2_dynamicBody;
        def.position = B(pose.position);
        def.angle = pose.degrees * kDeg2Rad;
        def.linearVelocity = B(p.velocity_);
        def.angularVelocity = p.angularVelocity_ * kDeg2Rad;
        def.gravityScale = p.bodyType == BodyType::Dynamic ? p.gravityScale : 0.0f;
        def.fixedRotation = p.freezeRotation;
        def.allowSleep = false;  // a driven body must never sleep, and bodies are few
        def.userData.pointer = static_cast<uintptr_t>(slot) + 1;
        r.body = world.CreateBody(&def);
        r.type = p.bodyType;
        r.freezeRotation = p.freezeRotation;
        r.written = pose;
        std::vector<int32_t> waiting = std::move(r.colliders);
        r.colliders.clear();
        for (int32_t cs : waiting) {
            ColliderRec& cr = colliders[static_cast<size_t>(cs)];
            if (!cr.c) continue;
            cr.bodySlot = -1;
            Place(cs);
        }
    }

    // Takes the Box2D body out of the world; its colliders wait on it (Pending).
    void Park(int32_t slot) {
        std::vector<int32_t> list = bodies[static_cast<size_t>(slot)].colliders;
        for (int32_t cs : list) {
            if (colliders[static_cast<size_t>(cs)].c) EndPairs(cs, true);  // Exit calls may change anything
        }
        BodyRec& r = bodies[static_cast<size_t>(slot)];
        if (!r.p || !r.body) return;
        for (int32_t cs : r.colliders) {
            ColliderRec& cr = colliders[static_cast<size_t>(cs)];
            if (cr.home != Home::Body) continue;
            if (cr.fixture) r.body->DestroyFixture(cr.fixture);
            cr.fixture = nullptr;
            cr.holder = nullptr;
            cr.home = Home::Pending;
        }
        r.p->velocity_ = V(r.body->GetLinearVelocity());
        r.p->movedVelocity_.reset();
        r.p->angularVelocity_ = r.body->GetAngularVelocity() * kRad2Deg;
        world.DestroyBody(r.body);
        r.body = nullptr;
    }

    void RemoveBody(int32_t slot) {
        PhysicsBody* p = bodies[static_cast<size_t>(slot)].p;
        if (bodies[static_cast<size_t>(slot)].body) Park(slot);
        BodyRec& r = bodies[static_cast<size_t>(slot)];
        if (r.p != p) return;
        for (int32_t cs : r.colliders) colliders[static_cast<size_t>(cs)].bodySlot = -1;
        r.colliders.clear();
        r.p->world_ = nullptr;
        r.p->slot_ = -1;
        r.p = nullptr;
        freeBodies.push_back(slot);
        --liveBodies;
    }

    // A body component is gone for good: colliders that waited on it find their new home.
    void BodyDestroyed(PhysicsBody& p) {
        std::vector<Ref<Collider>> below;
        CollectColliders(p.gameObject(), &p, below);
        for (auto& ref : below) {
            Collider* c = ref.get();
            if (c && c->world_ == &owner_ && c->slot_ >= 0 &&
                colliders[static_cast<size_t>(c->slot_)].home != Home::Entering)
                Rehome(c->slot_, &p);
        }
    }

    b2Body* Box2dBody(int32_t slot, const PhysicsBody* p) const {
        if (slot < 0 || static_cast<size_t>(slot) >= bodies.size() ||
            bodies[static_cast<size_t>(slot)].p != p)
            return nullptr;
        return bodies[static_cast<size_t>(slot)].body;
    }

    // The body was placed by hand: its transform follows at once.
    void Teleported(int32_t slot) {
        BodyRec& r = bodies[static_cast<size_t>(slot)];
        WritePose(r.p->transform(), V(r.body->GetPosition()), r.body->GetAngle() * kRad2Deg);
        r.written = ReadPose(r.p->transform());
    }

    // ---- contacts -----------------------------------------------------------------------------

    void OnBegin(b2Contact* contact) {
        if (Retired(contact->GetFixtureA()) || Retired(contact->GetFixtureB())) return;
        int32_t sa = SlotOf(contact->GetFixtureA()), sb = SlotOf(contact->GetFixtureB());
        ColliderRec& ra = colliders[static_cast<size_t>(sa)];
        ColliderRec& rb = colliders[static_cast<size_t>(sb)];
        uint64_t key = Key(ra.id, rb.id);
        auto it = pairIndex.find(key);
        Pair* p;
        if (it == pairIndex.end()) {
            uint32_t index;
            if (!freePairs.empty()) {
                index = freePairs.back();
                freePairs.pop_back();
            } else {
                index = static_cast<uint32_t>(pairs.size());
                pairs.emplace_back();
            }
            pairIndex.emplace(key, index);
            p = &pairs[index];
            uint32_t gen = p->gen;
            *p = Pair{};
            p->gen = gen;
            p->live = true;
            p->a = ra.id < rb.id ? sa : sb;
            p->b = ra.id < rb.id ? sb : sa;
            p->trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
            ++ra.pairCount;
            ++rb.pairCount;
        } else {
            p = &pairs[it->second];
        }
        if (!p->touching) ++touching;
        p->touching = true;
        p->began = true;
        p->contact = contact;
    }

    void OnEnd(b2Contact* contact) {
        if (Retired(contact->GetFixtureA()) || Retired(contact->GetFixtureB())) return;
        const ColliderRec& ra = colliders[static_cast<size_t>(SlotOf(contact->GetFixtureA()))];
        const ColliderRec& rb = colliders[static_cast<size_t>(SlotOf(contact->GetFixtureB()))];
        if (!ra.c || !rb.c) return;
        auto it = pairIndex.find(Key(ra.id, rb.id));
        if (it == pairIndex.end()) return;  // ended by us before Box2D let go of it
        Pair& p = pairs[it->second];
        if (p.contact != contact) return;
        if (p.touching) --touching;
        p.touching = false;
        p.contact = nullptr;
    }

    void RemovePair(uint32_t index) {
        Pair& p = pairs[index];
        ColliderRec& ra = colliders[static_cast<size_t>(p.a)];
        ColliderRec& rb = colliders[static_cast<size_t>(p.b)];
        pairIndex.erase(Key(ra.id, rb.id));
        --ra.pairCount;
        --rb.pairCount;
        if (p.touching) --touching;
        p.live = false;
        p.contact = nullptr;
        ++p.gen;
        freePairs.push_back(index);
    }

    // The two colliders of a pair, held so that a report survives slots being reused.
    struct Sides {
        Ref<Collider> a, b;
        bool trigger = false;
    };

    Sides SidesOf(const Pair& p) const {
        return {Ref<Collider>(colliders[static_cast<size_t>(p.a)].c),
                Ref<Collider>(colliders[static_cast<size_t>(p.b)].c), p.trigger};
    }

    // Ends every pair of a collider; pairs already reported get Exit on both sides.
    void EndPairs(int32_t slot, bool report) {
        if (colliders[static_cast<size_t>(slot)].pairCount == 0) return;
        std::vector<uint32_t> mine;
        for (uint32_t i = 0; i < pairs.size(); ++i) {
            if (pairs[i].live && (pairs[i].a == slot || pairs[i].b == slot)) mine.push_back(i);
        }
        for (uint32_t i : mine) {
            if (!pairs[i].live || (pairs[i].a != slot && pairs[i].b != slot)) continue;
            bool entered = pairs[i].entered;
            Sides sides = SidesOf(pairs[i]);
            RemovePair(i);
            if (static_cast<int64_t>(i) == reportingPair) {
                // Its Enter/Stay is being reported: Exit follows once that report is complete.
                reportingEnded = true;
                continue;
            }
            if (report && entered) ReportExit(sides);
        }
    }

    // Every component of the collider's object, and of its body's object when that is another;
    // call returns false to stop.
    template <class F>
    void ForReceivers(Collider& own, F&& call) {
        SceneObject* objects[2] = {&own.gameObject(), nullptr};
        if (PhysicsBody* pb = own.attachedBody(); pb && &pb->gameObject() != objects[0])
            objects[1] = &pb->gameObject();
        for (SceneObject* o : objects) {
            if (!o) continue;
            Ref<SceneObject> alive(o);
            // Components added during the calls wait for the next report.
            size_t n = o->components().size();
            for (size_t i = 0; i < n && alive && i < o->components().size(); ++i) {
                Component& comp = *o->components()[i];
                bool more = true;
                Engine::Call(comp, "a contact call", [&] { more = call(comp); });
                if (!more) return;
            }
        }
    }

    PhysicsBody* BodyOf(const Collider& c) const {
        if (!Holds(c.slot_, &c)) return nullptr;
        const ColliderRec& r = colliders[static_cast<size_t>(c.slot_)];
        return r.home == Home::Body ? bodies[static_cast<size_t>(r.bodySlot)].p : nullptr;
    }

    Vec2 StepVelocityOf(const Collider& c) const {
        if (!Holds(c.slot_, &c)) return {};
        const ColliderRec& r = colliders[static_cast<size_t>(c.slot_)];
        return r.home == Home::Body ? bodies[static_cast<size_t>(r.bodySlot)].stepVelocity : Vec2{};
    }

    Collision BuildCollision(Collider& self, Collider& other, b2Contact* contact) const {
        Collision col;
        FillCollision(col, self, other, contact);
        return col;
    }

    // Fills col (its contact list keeps its storage: reports of every step reuse two).
    void FillCollision(Collision& col, Collider& self, Collider& other, b2Contact* contact) const {
        col.contacts.clear();
        col.collider = &other;
        col.otherCollider = &self;
        col.gameObject = &other.gameObject();
        col.body = BodyOf(other);
        col.relativeVelocity = StepVelocityOf(other) - StepVelocityOf(self);
        if (!contact || !contact->IsTouching() || !Holds(self.slot_, &self)) return;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int count = contact->GetManifold()->pointCount;
        // Box2D's normal points from its fixture A to B; the receiver wants other -> self.
        bool selfIsA = contact->GetFixtureA() == colliders[static_cast<size_t>(self.slot_)].fixture;
        Vec2 n = V(wm.normal);
        if (selfIsA) n = -n;
        b2Fixture* otherFixture = selfIsA ? contact->GetFixtureB() : contact->GetFixtureA();
        n = SurfaceNormal(otherFixture, n);
        float rOther = otherFixture->GetShape()->m_radius;
        float rSelf = (selfIsA ? contact->GetFixtureA() : contact->GetFixtureB())->GetShape()->m_radius;
        for (int i = 0; i < count; ++i) {
            // Box2D gives the midpoint between the two skins (shapes grown by their radius);
            // report the point on the other shape's own surface.
            float sep = wm.separations[i];
            Vec2 point = V(wm.points[i]) - n * (0.5f * sep + rOther);
            col.contacts.push_back({point, n, sep + rOther + rSelf});
        }
    }

    // Two faces nearly parallel touch face to face, and Box2D then takes either one as its
    // reference, the moving body's tilted face as readily as the floor's. Report the other
    // collider's own face normal, exactly, as the movement modes compare it with axes.
    static Vec2 SurfaceNormal(b2Fixture* other, Vec2 n) {
        if (other->GetType() != b2Shape::e_polygon) return n;
        const auto* poly = static_cast<const b2PolygonShape*>(other->GetShape());
        const b2Rot& q = other->GetBody()->GetTransform().q;
        for (int i = 0; i < poly->m_count; ++i) {
            Vec2 face = V(b2Mul(q, poly->m_normals[i]));
            if (Vec2::Dot(face, n) > kParallelCos) return face;
        }
        return n;
    }

    // Enter or Stay of a live pair. If the pair ends during the calls, the report still reaches
    // every receiver and Exit follows it.
    void ReportTouch(uint32_t index, EventKind kind) {
        Sides s = SidesOf(pairs[index]);
        b2Contact* contact = pairs[index].contact;
        if (kind == EventKind::Enter) pairs[index].entered = true;
        reportingPair = index;
        reportingEnded = false;
        if (s.trigger) {
            for (int side = 0; side < 2; ++side) {
                Collider* self = side == 0 ? s.a.get() : s.b.get();
                if (!self) break;
                ForReceivers(*self, [&](Component& comp) {
                    Collider* other = side == 0 ? s.b.get() : s.a.get();
                    if (!other) return false;
                    comp.OnTriggerEnter(*other);
                    return true;
                });
            }
        } else {
            // Enter and Stay are never reported from inside one another: two reused records.
            Collision* cols = touchCollisions;
            FillCollision(cols[0], *s.a, *s.b, contact);
            FillCollision(cols[1], *s.b, *s.a, contact);
            for (int side = 0; side < 2; ++side) {
                Collider* self = side == 0 ? s.a.get() : s.b.get();
                if (!self) break;
                ForReceivers(*self, [&](Component& comp) {
                    if (!s.a || !s.b) return false;
                    if (kind == EventKind::Enter)
                        comp.OnCollisionEnter(cols[side]);
                    else
                        comp.OnCollisionStay(cols[side]);
                    return true;
                });
            }
        }
        bool ended = reportingEnded;
        reportingPair = -1;
        reportingEnded = false;
        if (ended) ReportExit(s);
    }

    // Exit of a pair already out of the table; a side destroyed meanwhile is skipped.
    void ReportExit(const Sides& s) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? s.a.get() : s.b.get();
            if (!self) continue;
            if (s.trigger) {
                ForReceivers(*self, [&](Component& comp) {
                    Collider* other = side == 0 ? s.b.get() : s.a.get();
                    if (!other) return false;
                    comp.OnTriggerExit(*other);
                    return true;
                });
            } else {
                Collider* other = side == 0 ? s.b.get() : s.a.get();
                if (!other) continue;
                Collision col = BuildCollision(*self, *other, nullptr);
                ForReceivers(*self, [&](Component& comp) {
                    if (!s.a || !s.b) return false;
                    comp.OnCollisionExit(col);
                    return true;
                });
            }
        }
    }

    void Report() {
        events.clear();
        for (uint32_t i = 0; i < pairs.size(); ++i) {
            Pair& p = pairs[i];
            if (!p.live) continue;
            if (!p.entered) {
                if (p.began) events.push_back({i, p.gen, EventKind::Enter});
                if (!p.touching) events.push_back({i, p.gen, EventKind::Exit});
            } else if (p.touching) {
                if (!p.trigger) events.push_back({i, p.gen, EventKind::Stay});
            } else {
                events.push_back({i, p.gen, EventKind::Exit});
            }
            p.began = false;
        }
        for (size_t e = 0; e < events.size(); ++e) {
            Event ev = events[e];
            Pair& p = pairs[ev.pair];
            if (!p.live || p.gen != ev.gen) continue;
            if (ev.kind == EventKind::Exit) {
                bool entered = p.entered;
                Sides s = SidesOf(p);
                RemovePair(ev.pair);
                if (entered) ReportExit(s);
            } else {
                ReportTouch(ev.pair, ev.kind);
            }
        }
    }

    // ---- the step -----------------------------------------------------------------------------

    void SyncBodies(float dt) {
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
                Vec2 delta = *p.moveTarget_ - V(b->GetPosition());
                // Afterwards the body reports this step's travel as its velocity, so whoever takes
                // over from the mover (a resumed mode, the next mode) starts at its speed.
                p.movedVelocity_ = delta / dt;
                r.savedVelocity = b->GetLinearVelocity();
                r.restoreVelocity = true;
                if (delta.Length() > kMaxDriveTranslation || r.type == BodyType::Static) {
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

    void SyncBodyColliders() {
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

    void SyncMovers() {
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

    void SyncQueued() {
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

    void WriteBack() {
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

    void Step(float dt) {
        SyncBodies(dt);
        SyncBodyColliders();
        SyncMovers();
        SyncQueued();
        world.Step(dt, 8, 3);
        WriteBack();
        Report();
    }

    // ---- queries ------------------------------------------------------------------------------

    std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                      bool hitTriggers) {
        SyncQueued();  // colliders added or synced since the last step
        float len = direction.Length();
        if (!(len > 1e-6f) || !(distance > 0) || !std::isfinite(distance)) return std::nullopt;
        Vec2 dir = direction / len;
        struct Callback : b2RayCastCallback {
            Impl* w;
            uint32_t mask;
            bool hitTriggers;
            std::optional<RaycastHit> best;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                                float fraction) override {
                if (Retired(f)) return -1.0f;
                const ColliderRec& r = w->colliders[static_cast<size_t>(w->SlotOf(f))];
                if (f->IsSensor() && !hitTriggers) return -1.0f;
                if (!((mask >> r.layer) & 1u)) return -1.0f;
                best = RaycastHit{r.c, V(point), V(normal), fraction};
                return fraction;  // clip: only nearer fixtures are reported from here on
            }
        } cb;
        cb.w = this;
        cb.mask = mask;
        cb.hitTriggers = hitTriggers;
        world.RayCast(&cb, B(origin), B(origin + dir * distance));
        if (cb.best) cb.best->distance *= distance;
        return cb.best;
    }
};

// ---- PhysicsWorld -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(float seconds) {
    if (!(seconds > 0)) return;
    impl_->Step(seconds);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.bodies = 0;
    for (auto& r : impl_->bodies) {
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

// ---- PhysicsBody --------------------------------------------------------------------------------

PhysicsBody::PhysicsBody(const PhysicsBody& o)
    : ComponentBase<PhysicsBody>(o),
      bodyType(o.bodyType),
      gravityScale(o.gravityScale),
      freezeRotation(o.freezeRotation),
      simulated(o.simulated),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

PhysicsBody::~PhysicsBody() {
    if (world_ && slot_ >= 0) world_->impl_->RemoveBody(slot_);
}

void PhysicsBody::OnEnable() {
    Engine::Current().System<PhysicsWorld>().impl_->AddBody(*this);
}

void PhysicsBody::OnDisable() {
    if (world_ && slot_ >= 0) world_->impl_->RemoveBody(slot_);
}

void PhysicsBody::OnDestroy() {
    if (auto* world = Engine::Current().FindSystem<PhysicsWorld>()) world->impl_->BodyDestroyed(*this);
}

bool PhysicsBody::inWorld() const {
    return world_ && world_->impl_->Box2dBody(slot_, this);
}

// A transform placed by hand since the last step is where the body will be: read it.
Vec2 PhysicsBody::position() const {
    if (world_) {
        if (b2Body* b = world_->impl_->Box2dBody(slot_, this)) {
            Pose now = ReadPose(transform());
            if (!(now.position == world_->impl_->bodies[static_cast<size_t>(slot_)].written.position))
                return now.position;
            return V(b->GetPosition());
        }
    }
    return ReadPose(transform()).position;
}

float PhysicsBody::rotation() const {
    if (world_) {
        if (b2Body* b = world_->impl_->Box2dBody(slot_, this)) {
            const Pose& written = world_->impl_->bodies[static_cast<size_t>(slot_)].written;
            Pose now = ReadPose(transform());
            float degrees = b->GetAngle() * kRad2Deg;
            if (now.degrees != written.degrees) degrees += math::DeltaAngle(written.degrees, now.degrees);
            return degrees;
        }
    }
    return ReadPose(transform()).degrees;
}

Vec2 PhysicsBody::velocity() const {
    if (movedVelocity_) return *movedVelocity_;
    if (world_) {
        if (b2Body* b = world_->impl_->Box2dBody(slot_, this)) return V(b->GetLinearVelocity());
    }
    return velocity_;
}

void PhysicsBody::SetVelocity(Vec2 v) {
    velocity_ = v;
    movedVelocity_.reset();
    if (world_) {
        if (b2Body* b = world_->impl_->Box2dBody(slot_, this)) b->SetLinearVelocity(B(v));
    }
}

float PhysicsBody::angularVelocity() const {
    if (world_) {
        if (b2Body* b = world_->impl_->Box2dBody(slot_, this)) return b->GetAngularVelocity() * kRad2Deg;
    }
    return angularVelocity_;
}

void PhysicsBody::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (world_) {
        if (b2Body* b = world_->impl_->Box2dBody(slot_, this))
            b->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
    }
}

void PhysicsBody::MovePosition(Vec2 target) {
    moveTarget_ = target;
}
void PhysicsBody::MoveRotation(float degrees) {
    rotateTarget_ = degrees;
}

void PhysicsBody::SetPosition(Vec2 p) {
    b2Body* b = world_ ? world_->impl_->Box2dBody(slot_, this) : nullptr;
    if (!b) {
        Pose pose = ReadPose(transform());
        WritePose(transform(), p, pose.degrees);
        return;
    }
    b->SetTransform(B(p), b->GetAngle());
    world_->impl_->Teleported(slot_);
}

void PhysicsBody::SetRotation(float degrees) {
    b2Body* b = world_ ? world_->impl_->Box2dBody(slot_, this) : nullptr;
    if (!b) {
        Pose pose = ReadPose(transform());
        WritePose(transform(), pose.position, degrees);
        return;
    }
    b->SetTransform(b->GetPosition(), degrees * kDeg2Rad);
    world_->impl_->Teleported(slot_);
}

// ---- Physics ------------------------------------------------------------------------------------

std::optional<RaycastHit> Physics::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                           bool hitTriggers) {
    auto* world = Engine::Current().FindSystem<PhysicsWorld>();
    if (!world) return std::nullopt;
    return world->impl_->Raycast(origin, direction, distance, layerMask, hitTriggers);
}

Vec2 Physics::gravity() {
    return Engine::Current().System<PhysicsWorld>().gravity();
}
void Physics::SetGravity(Vec2 g) {
    Engine::Current().System<PhysicsWorld>().SetGravity(g);
}

}  // namespace cadence

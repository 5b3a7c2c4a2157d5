#pragma once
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
//
// This header is shared by the world's own files (world*.cpp) and by nothing else.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layers.h"
#include "platform/physics/world.h"

namespace cadence {

namespace physics_detail {

// Fixtures per shared static body. Box2D walks every body several times a step (≈ 20 ns per
// body), and DestroyFixture walks the body's fixture list from the newest (≈ 4.5 ns per
// fixture): big buckets, and old fixtures are retired instead of destroyed (below).
inline constexpr int kBucketCapacity = 16384;
// A fixture with fewer younger ones than this in its bucket is destroyed at once.
inline constexpr int kDirectDestroyDepth = 256;
// Body-frame shape changes below this (units) are float noise, not edits.
inline constexpr float kShapeEpsilon = 1e-4f;
// Boxes thinner than this have no shape (Box2D welds closer points and rejects the polygon).
inline constexpr float kMinExtent = 0.01f;
// Box2D moves a body at most b2_maxTranslation (2 units) and b2_maxRotation (90°) per step;
// MovePosition / MoveRotation beyond that teleport.
inline constexpr float kMaxDriveTranslation = 1.9f;
inline constexpr float kMaxDriveRotation = 89.0f;
// Faces within 2 degrees of each other touch face to face.
inline constexpr float kParallelCos = 0.99939083f;

inline b2Vec2 B(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 V(const b2Vec2& v) {
    return {v.x, v.y};
}

// Pose of a transform as the world reads and writes it: roots use their local values directly
// (cheap, and the angle keeps counting past 360), children their world pose.
struct Pose {
    Vec2 position;
    float degrees = 0;
};

inline Pose ReadPose(const Transform& t) {
    if (!t.parent()) {
        Vec3 p = t.localPosition();
        return {{p.x, p.y}, t.localEulerAngles().z};
    }
    return {t.position().xy(), t.eulerAngles().z};
}

inline void WritePose(Transform& t, Vec2 position, float degrees) {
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

inline void WorldCorners(const Collider& c, Vec2 out[4]) {
    Vec2 local[4];
    c.LocalCorners(local);
    Affine m = c.transform().localToWorld();
    for (int i = 0; i < 4; ++i) out[i] = m.Point(Vec3(local[i])).xy();
}

inline bool UsableShape(const Vec2 p[4]) {
    float a = (p[1] - p[0]).Length(), b = (p[3] - p[0]).Length();
    if (!(a >= kMinExtent) || !(b >= kMinExtent)) return false;  // also rejects NaN
    Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    return std::fabs(e1.x * e2.y - e1.y * e2.x) >= kMinExtent * kMinExtent;
}

inline bool SameCorners(const Vec2 a[4], const Vec2 b[4], float eps) {
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(a[i].x - b[i].x) > eps || std::fabs(a[i].y - b[i].y) > eps) return false;
    }
    return true;
}

inline bool ExactCorners(const Vec2 a[4], const Vec2 b[4]) {
    for (int i = 0; i < 4; ++i) {
        if (!(a[i] == b[i])) return false;
    }
    return true;
}

inline int ValidLayer(const Collider& c) {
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

}  // namespace physics_detail

using namespace physics_detail;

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
    PhysicsBody* NearestBody(const Collider& c, const PhysicsBody* ignore) const;
    void CollectColliders(SceneObject& o, const PhysicsBody* owner, std::vector<Ref<Collider>>& out);

    // ---- fixtures -----------------------------------------------------------------------------
    b2Fixture* MakeFixture(b2Body* holder, const Vec2 corners[4], int32_t slot, const ColliderRec& r);
    int32_t OpenBucket();
    void Place(int32_t slot, const PhysicsBody* ignore = nullptr);
    static void ToFrame(const Vec2 world[4], const b2Transform& xf, Vec2 out[4]);
    static void BodyFrameCorners(const Collider& c, const PhysicsBody& pb, Vec2 out[4]);
    void DetachContacts(int32_t slot, const b2Fixture* fixture);
    void Unplace(int32_t slot);

    // ---- colliders ----------------------------------------------------------------------------
    int32_t AddCollider(Collider& c);
    bool Holds(int32_t slot, const Collider* c) const {
        return slot >= 0 && static_cast<size_t>(slot) < colliders.size() && c &&
               colliders[static_cast<size_t>(slot)].c == c;
    }
    void RemoveCollider(int32_t slot, bool report);
    void Rehome(int32_t slot, const PhysicsBody* ignore = nullptr);
    void Reshape(int32_t slot);
    void QueueSync(int32_t slot);

    // ---- bodies -------------------------------------------------------------------------------
    int32_t AddBody(PhysicsBody& p);
    void CreateBox2dBody(int32_t slot);
    void Park(int32_t slot);
    void RemoveBody(int32_t slot);
    void BodyDestroyed(PhysicsBody& p);
    b2Body* Box2dBody(int32_t slot, const PhysicsBody* p) const {
        if (slot < 0 || static_cast<size_t>(slot) >= bodies.size() ||
            bodies[static_cast<size_t>(slot)].p != p)
            return nullptr;
        return bodies[static_cast<size_t>(slot)].body;
    }
    void Teleported(int32_t slot);
    /// Where a body driven from its pose to `target` first touches a solid collider that neither
    /// pose touches (one it would pass through unseen), or `target` itself.
    Vec2 SweptTarget(b2Body* body, Vec2 target);

    // ---- contacts -----------------------------------------------------------------------------
    void OnBegin(b2Contact* contact);
    void OnEnd(b2Contact* contact);
    void RemovePair(uint32_t index);
    // The two colliders of a pair, held so that a report survives slots being reused.
    struct Sides {
        Ref<Collider> a, b;
        bool trigger = false;
    };
    Sides SidesOf(const Pair& p) const;
    void EndPairs(int32_t slot, bool report);
    template <class F>
    void ForReceivers(Collider& own, F&& call);
    PhysicsBody* BodyOf(const Collider& c) const {
        if (!Holds(c.slot_, &c)) return nullptr;
        const ColliderRec& r = colliders[static_cast<size_t>(c.slot_)];
        return r.home == Home::Body ? bodies[static_cast<size_t>(r.bodySlot)].p : nullptr;
    }
    Vec2 StepVelocityOf(const Collider& c) const;
    Collision BuildCollision(Collider& self, Collider& other, b2Contact* contact) const;
    void FillCollision(Collision& col, Collider& self, Collider& other, b2Contact* contact) const;
    static Vec2 SurfaceNormal(b2Fixture* other, Vec2 n);
    void ReportTouch(uint32_t index, EventKind kind);
    void ReportExit(const Sides& s);
    void Report();

    // ---- the step -----------------------------------------------------------------------------
    void SyncBodies(float dt);
    void SyncBodyColliders();
    void SyncMovers();
    void SyncQueued();
    void WriteBack();
    void Step(float dt);

    // ---- queries ------------------------------------------------------------------------------
    std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                                      bool hitTriggers);
};

}  // namespace cadence

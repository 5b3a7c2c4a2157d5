// Bodies: the Box2D body of each PhysicsBody, parked while it is out of the world.
#include "platform/physics/world_impl.h"

namespace cadence {

// ---- bodies ---------------------------------------------------------------------------------------

int32_t PhysicsWorld::Impl::AddBody(PhysicsBody& p) {
    int32_t slot;
    // Freed slots are reused, so a slot number alone doesn't identify a body over time; code that
    // runs callbacks compares the component as well.
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = static_cast<int32_t>(bodies.size());
        bodies.emplace_back();
    }
    BodyRec& r = bodies[static_cast<size_t>(slot)];
    // Clears whatever the slot's previous owner left behind.
    r = BodyRec{};
    r.p = &p;
    p.world_ = &owner_;
    p.slot_ = slot;
    ++liveBodies;
    // Comes before the colliders move, so that Place finds a Box2D body to build fixtures on. With
    // simulated off, they are filed on this record as Pending.
    if (p.simulated) CreateBox2dBody(slot);
    // Colliders already in the world below this body move onto it.
    std::vector<Ref<Collider>> below;
    CollectColliders(p.gameObject(), &p, below);
    for (auto& ref : below) {
        // Rehome can run Exit calls that destroy colliders, so each Ref is checked again here.
        // Entering colliders are left out because they choose their home when they are placed.
        Collider* c = ref.get();
        if (c && c->world_ == &owner_ && c->slot_ >= 0 && NearestBody(*c, nullptr) == &p &&
            colliders[static_cast<size_t>(c->slot_)].home != Home::Entering &&
            colliders[static_cast<size_t>(c->slot_)].bodySlot != slot)
            Rehome(c->slot_);
    }
    return slot;
}

void PhysicsWorld::Impl::CreateBox2dBody(int32_t slot) {
    BodyRec& r = bodies[static_cast<size_t>(slot)];
    PhysicsBody& p = *r.p;
    Pose pose = ReadPose(p.transform());
    b2BodyDef def;
    // Kinematic bodies are also dynamic to Box2D, which makes no contacts between two bodies when
    // neither is dynamic. Zero gravity scale below keeps them from falling.
    def.type = p.bodyType == BodyType::Static ? b2_staticBody : b2_dynamicBody;
    def.position = B(pose.position);
    def.angle = pose.degrees * kDeg2Rad;
    def.linearVelocity = B(p.velocity_);
    def.angularVelocity = p.angularVelocity_ * kDeg2Rad;
    def.gravityScale = p.bodyType == BodyType::Dynamic ? p.gravityScale : 0.0f;
    def.fixedRotation = p.freezeRotation;
    def.allowSleep = false;  // a driven body must never sleep, and bodies are few
    // Stored as slot + 1 so that slot 0 differs from the 0 that means no record.
    def.userData.pointer = static_cast<uintptr_t>(slot) + 1;
    r.body = world.CreateBody(&def);
    r.type = p.bodyType;
    r.freezeRotation = p.freezeRotation;
    // The reference for spotting hand moves: a transform that differs from this pose was moved by
    // game code.
    r.written = pose;
    // Place adds each collider to r.colliders again, so the list is emptied first; otherwise
    // entries would double and the loop would walk a growing list.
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
void PhysicsWorld::Impl::Park(int32_t slot) {
    // Works on a copy, since Exit calls may add or remove entries in the record's own list.
    std::vector<int32_t> list = bodies[static_cast<size_t>(slot)].colliders;
    for (int32_t cs : list) {
        if (colliders[static_cast<size_t>(cs)].c) EndPairs(cs, true);  // Exit calls may change anything
    }
    BodyRec& r = bodies[static_cast<size_t>(slot)];
    // An Exit call may have parked or removed this body already, which leaves nothing to do.
    if (!r.p || !r.body) return;
    for (int32_t cs : r.colliders) {
        ColliderRec& cr = colliders[static_cast<size_t>(cs)];
        if (cr.home != Home::Body) continue;
        if (cr.fixture) r.body->DestroyFixture(cr.fixture);
        cr.fixture = nullptr;
        cr.holder = nullptr;
        // The collider stays in the body's list, which is how CreateBox2dBody finds it when the
        // body returns.
        cr.home = Home::Pending;
    }
    // Saved before the Box2D body is destroyed, so that the body comes back with the speeds it
    // left with.
    r.p->velocity_ = V(r.body->GetLinearVelocity());
    r.p->movedVelocity_.reset();
    r.p->angularVelocity_ = r.body->GetAngularVelocity() * kRad2Deg;
    world.DestroyBody(r.body);
    r.body = nullptr;
}

void PhysicsWorld::Impl::RemoveBody(int32_t slot) {
    PhysicsBody* p = bodies[static_cast<size_t>(slot)].p;
    if (bodies[static_cast<size_t>(slot)].body) Park(slot);
    BodyRec& r = bodies[static_cast<size_t>(slot)];
    // Exit calls during Park may have freed this slot and even given it to another body, which
    // must not be removed here.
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
void PhysicsWorld::Impl::BodyDestroyed(PhysicsBody& p) {
    // The dying body may still be among its object's components, so Rehome is told to ignore it.
    // The colliders then go to the next body up the hierarchy, or become static geometry.
    std::vector<Ref<Collider>> below;
    CollectColliders(p.gameObject(), &p, below);
    for (auto& ref : below) {
        Collider* c = ref.get();
        if (c && c->world_ == &owner_ && c->slot_ >= 0 &&
            colliders[static_cast<size_t>(c->slot_)].home != Home::Entering)
            Rehome(c->slot_, &p);
    }
}

// The body was placed by hand: its transform follows at once.
void PhysicsWorld::Impl::Teleported(int32_t slot) {
    BodyRec& r = bodies[static_cast<size_t>(slot)];
    WritePose(r.p->transform(), V(r.body->GetPosition()), r.body->GetAngle() * kRad2Deg);
    // Read back instead of copied from the body, so that rounding in the transform isn't mistaken
    // for a hand move by the exact comparisons.
    r.written = ReadPose(r.p->transform());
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

// RemoveBody clears world_ and slot_, so this does nothing after a normal OnDisable.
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
    // Asks the engine for the world because world_ is already null once OnDisable has run.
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
            // Adds just the turn made by hand, which keeps full turns already counted: with the
            // body at 730, written at 10 and the transform now at 30, the result is 750.
            if (now.degrees != written.degrees) degrees += math::DeltaAngle(written.degrees, now.degrees);
            return degrees;
        }
    }
    return ReadPose(transform()).degrees;
}

Vec2 PhysicsBody::velocity() const {
    // Comes first because the Box2D body doesn't hold the speed of a MovePosition drive.
    if (movedVelocity_) return *movedVelocity_;
    if (world_) {
        if (b2Body* b = world_->impl_->Box2dBody(slot_, this)) return V(b->GetLinearVelocity());
    }
    return velocity_;
}

void PhysicsBody::SetVelocity(Vec2 v) {
    // Kept even without a Box2D body; CreateBox2dBody hands it over on entry.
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
    // Only recorded here; a second call before the step replaces the first target.
    moveTarget_ = target;
}
void PhysicsBody::MoveRotation(float degrees) {
    rotateTarget_ = degrees;
}

void PhysicsBody::SetPosition(Vec2 p) {
    b2Body* b = world_ ? world_->impl_->Box2dBody(slot_, this) : nullptr;
    // Out of the world the transform alone is changed, and CreateBox2dBody starts from it later.
    if (!b) {
        Pose pose = ReadPose(transform());
        WritePose(transform(), p, pose.degrees);
        return;
    }
    b->SetTransform(B(p), b->GetAngle());
    // Must follow SetTransform, as it copies the body's new pose to the transform. It also renews
    // the written pose, so the next step doesn't see a hand move.
    world_->impl_->Teleported(slot_);
}

void PhysicsBody::SetRotation(float degrees) {
    b2Body* b = world_ ? world_->impl_->Box2dBody(slot_, this) : nullptr;
    if (!b) {
        Pose pose = ReadPose(transform());
        WritePose(transform(), pose.position, degrees);
        return;
    }
    // The angle isn't wrapped: 450 degrees is stored as about 7.85 radians, and rotation() gives
    // 450 again, not 90.
    b->SetTransform(b->GetPosition(), degrees * kDeg2Rad);
    world_->impl_->Teleported(slot_);
}

}  // namespace cadence

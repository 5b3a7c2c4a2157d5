// Contacts: kept per pair of colliders, buffered while Box2D steps and reported after it.
#include "platform/physics/world_impl.h"

namespace cadence {

void PhysicsWorld::Impl::OnBegin(b2Contact* contact) {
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

void PhysicsWorld::Impl::OnEnd(b2Contact* contact) {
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

void PhysicsWorld::Impl::RemovePair(uint32_t index) {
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

PhysicsWorld::Impl::Sides PhysicsWorld::Impl::SidesOf(const Pair& p) const {
    return {Ref<Collider>(colliders[static_cast<size_t>(p.a)].c),
            Ref<Collider>(colliders[static_cast<size_t>(p.b)].c), p.trigger};
}

// Ends every pair of a collider; pairs already reported get Exit on both sides.
void PhysicsWorld::Impl::EndPairs(int32_t slot, bool report) {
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
void PhysicsWorld::Impl::ForReceivers(Collider& own, F&& call) {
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

Vec2 PhysicsWorld::Impl::StepVelocityOf(const Collider& c) const {
    if (!Holds(c.slot_, &c)) return {};
    const ColliderRec& r = colliders[static_cast<size_t>(c.slot_)];
    return r.home == Home::Body ? bodies[static_cast<size_t>(r.bodySlot)].stepVelocity : Vec2{};
}

Collision PhysicsWorld::Impl::BuildCollision(Collider& self, Collider& other, b2Contact* contact) const {
    Collision col;
    FillCollision(col, self, other, contact);
    return col;
}

// Fills col (its contact list keeps its storage: reports of every step reuse two).
void PhysicsWorld::Impl::FillCollision(Collision& col, Collider& self, Collider& other,
                                       b2Contact* contact) const {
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
Vec2 PhysicsWorld::Impl::SurfaceNormal(b2Fixture* other, Vec2 n) {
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
void PhysicsWorld::Impl::ReportTouch(uint32_t index, EventKind kind) {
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
void PhysicsWorld::Impl::ReportExit(const Sides& s) {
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

void PhysicsWorld::Impl::Report() {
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

}  // namespace cadence

// Cost of one physics step: one driven player square running along a 2,000-unit line over N
// static boxes and through N trigger zones, through our layer and through bare Box2D stepping
// the same shapes (one static body holding every fixture, the player velocity-driven with its
// contacts switched off in PreSolve).
//
// Layout: the boxes stand in rows of at most 1,000 (2 units apart), the first row right under
// the player's path, the others below it; the zones likewise, the first row on the path. So the
// player always touches the same few shapes and only the broad phase sees N grow.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>

#include "platform/core/engine.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace {

using namespace cadence;

constexpr float kStep = 0.02f;
constexpr float kSpeed = 10.0f;  // units/s, the run speed
constexpr float kLength = 2000.0f;

struct Spot {
    Vec2 box;
    Vec2 zone;
};

Spot Place(int i, int n) {
    int perRow = std::min(n, 1000);
    int row = i / perRow, col = i % perRow;
    float spacing = kLength / static_cast<float>(perRow);
    float x = static_cast<float>(col) * spacing;
    return {{x, -1.0f - 1.5f * static_cast<float>(row)},
            {x + spacing * 0.5f, 1.5f * static_cast<float>(row)}};
}

float NextX(float x) {
    x += kSpeed * kStep;
    return x > kLength - 10 ? 0.0f : x;
}

// ---- bare Box2D ----------------------------------------------------------------------------

class BareListener : public b2ContactListener {
  public:
    b2Body* driven = nullptr;
    int begins = 0, ends = 0;
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        if (c->GetFixtureA()->GetBody() == driven || c->GetFixtureB()->GetBody() == driven)
            c->SetEnabled(false);
    }
};

void BM_BareBox2d(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0, -9.81f));
    BareListener listener;
    world.SetContactListener(&listener);
    world.SetAllowSleeping(false);
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    for (int i = 0; i < n; ++i) {
        Spot s = Place(i, n);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f, b2Vec2(s.box.x, s.box.y), 0);
        ground->CreateFixture(&box, 0);
        b2PolygonShape zone;
        zone.SetAsBox(0.25f, 0.25f, b2Vec2(s.zone.x, s.zone.y), 0);
        b2FixtureDef def;
        def.shape = &zone;
        def.isSensor = true;
        ground->CreateFixture(&def);
    }
    b2BodyDef playerDef;
    playerDef.type = b2_dynamicBody;
    playerDef.gravityScale = 0;
    playerDef.allowSleep = false;
    b2Body* player = world.CreateBody(&playerDef);
    b2PolygonShape square;
    square.SetAsBox(0.5f, 0.5f);
    player->CreateFixture(&square, 1);
    listener.driven = player;
    float x = 0;
    world.Step(kStep, 8, 3);
    for (auto _ : state) {
        float next = NextX(x);
        if (next < x) {
            player->SetTransform(b2Vec2(0, 0), 0);
            player->SetLinearVelocity(b2Vec2(0, 0));
        } else {
            player->SetLinearVelocity(
                b2Vec2((next - player->GetPosition().x) / kStep, -player->GetPosition().y / kStep));
        }
        x = next;
        world.Step(kStep, 8, 3);
    }
    state.counters["begins/step"] = benchmark::Counter(listener.begins, benchmark::Counter::kAvgIterations);
    state.counters["box2dBodies"] = world.GetBodyCount();
}

// ---- our layer -----------------------------------------------------------------------------

class CountContacts : public ComponentBase<CountContacts> {
  public:
    int64_t calls = 0;
    void OnCollisionEnter(const Collision& c) override { calls += c.contactCount() + 1; }
    void OnCollisionStay(const Collision& c) override { calls += c.contactCount() + 1; }
    void OnCollisionExit(const Collision&) override { ++calls; }
    void OnTriggerEnter(Collider&) override { ++calls; }
    void OnTriggerExit(Collider&) override { ++calls; }
};

struct Level {
    PhysicsBody* body = nullptr;
    CountContacts* counter = nullptr;
};

Level BuildLevel(Engine& engine, int n) {
    Level level;
    {
        Engine::CreationBatch batch(engine);
        for (int i = 0; i < n; ++i) {
            Spot s = Place(i, n);
            SceneObject* box = engine.CreateObject("Box");
            box->transform().SetPosition(s.box);
            box->AddComponent<BoxCollider>();
            SceneObject* zone = engine.CreateObject("Zone");
            zone->transform().SetPosition(s.zone);
            auto* z = zone->AddComponent<BoxCollider>();
            z->size = {0.5f, 0.5f};
            z->isTrigger = true;
        }
        SceneObject* player = engine.CreateObject("Player");
        level.body = player->AddComponent<PhysicsBody>();
        level.body->bodyType = BodyType::Kinematic;
        player->AddComponent<BoxCollider>();
        level.counter = player->AddComponent<CountContacts>();
    }
    return level;
}

void BM_CadenceStep(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Harness h;
    Level level = BuildLevel(h.engine(), n);
    PhysicsWorld& world = h.engine().System<PhysicsWorld>();
    h.Frame(kStep);  // places every collider and starts every component
    float x = 0;
    for (auto _ : state) {
        float next = NextX(x);
        if (next < x) {
            level.body->SetPosition({0, 0});
        } else {
            level.body->MovePosition({next, 0});
        }
        x = next;
        world.OnPhysicsStep(kStep);
    }
    PhysicsWorld::Stats s = world.stats();
    state.counters["calls/step"] =
        benchmark::Counter(static_cast<double>(level.counter->calls), benchmark::Counter::kAvgIterations);
    state.counters["box2dBodies"] = s.box2dBodies;
    state.counters["colliders"] = s.colliders;
}

// For reference: what it costs to get colliders into the world.
void BM_CadencePlaceLevel(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Harness h;
        BuildLevel(h.engine(), n);
        PhysicsWorld& world = h.engine().System<PhysicsWorld>();
        auto start = std::chrono::steady_clock::now();
        world.OnPhysicsStep(kStep);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        h.Frame(0);  // starts the components: tearing down never-started ones is slow in the core
    }
}

}  // namespace

BENCHMARK(BM_BareBox2d)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CadenceStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CadencePlaceLevel)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

BENCHMARK_MAIN();

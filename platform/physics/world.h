#pragma once
// The physics world of one engine: an engine system that owns the Box2D world. Game components
// use physics.h; this header is for the engine, tools and measurements.
#include <memory>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace cadence {

class PhysicsWorld : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One step of `seconds`: read game changes, simulate (8 velocity / 3 position iterations),
    /// write body poses to transforms, report contacts.
    void OnPhysicsStep(float seconds) override;

    /// Counts for tests and measurements.
    struct Stats {
        int bodies = 0;           ///< PhysicsBody components in the world
        int colliders = 0;        ///< colliders in the world (with or without a shape)
        int staticColliders = 0;  ///< of which fixed static geometry
        int movableColliders = 0;
        int touchingPairs = 0;
        int box2dBodies = 0;  ///< Box2D bodies, shared static ones included
    };
    Stats stats() const;

    Vec2 gravity() const;
    void SetGravity(Vec2 unitsPerSecondSquared);

    struct Impl;

  private:
    friend class Collider;
    friend class PhysicsBody;
    friend class Physics;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cadence

#pragma once
// 2D physics for game components: bodies, box colliders and trigger zones, contacts, ray casts,
// named layers. Box2D stays behind this header: no game component sees it.
//
// Timing. Every physics step (0.02 s, after FixedUpdate of every component) the world
//  1. reads what game code changed: body transforms moved by hand (teleport), MovePosition /
//     MoveRotation targets, `movable` static colliders and colliders marked with Sync(),
//  2. simulates; contacts are found from the poses at the start of the step, so a body that
//     moves into something is reported in the following step,
//  3. writes each moving body's pose back to its transform,
//  4. reports contacts to every component of both objects (and of a collider's body object),
//     enabled or not: OnCollisionEnter in the first step two solid colliders touch,
//     OnCollisionStay in every later step while they do, OnCollisionExit once after; trigger
//     zones get OnTriggerEnter and OnTriggerExit. A component may create, destroy, enable or
//     disable anything inside these calls; an Enter still reaches every receiver before the
//     Exit that such a change causes.
// A collider is in the world while it is enabled and its object is active in the hierarchy. Its
// settings (size, offset, trigger switch, movable, layer) are read when it takes its place, at
// the next step or ray cast, so code that adds one may fill them in first. Leaving the world
// (disable, deactivate, destroy) ends its contacts and overlaps with Exit calls at once.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/reflect.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace cadence {

class Collider;
class PhysicsBody;
class PhysicsWorld;

/// Number of layers; a scene object's `layer` is an index in 0..31.
constexpr int kLayerCount = 32;
/// A layer mask with every layer in it.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// One point where two colliders touch.
struct ContactPoint {
    /// World position on the surface of the other collider, in units.
    Vec2 point;
    /// Unit normal pointing from the other collider toward the receiver. Where the two touch
    /// face to face (faces within 2°), exactly the other collider's face normal.
    Vec2 normal;
    /// Signed distance between the two surfaces along the normal, units (negative: overlapping).
    float separation = 0;
};

/// What a receiver learns about a contact with a solid collider. Valid only during the call.
struct Collision {
    Collider* collider = nullptr;       ///< the other collider
    Collider* otherCollider = nullptr;  ///< the receiver's own collider
    SceneObject* gameObject = nullptr;  ///< the other collider's object
    PhysicsBody* body = nullptr;        ///< the other collider's body, or nullptr for static geometry
    /// Touch points found in this step, one or two, in Box2D's order (the game reads the
    /// first); empty in OnCollisionExit.
    std::vector<ContactPoint> contacts;
    /// Velocity of the other collider's body relative to the receiver's during the step (other
    /// minus receiver; static geometry counts as 0), units/s.
    Vec2 relativeVelocity;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

/// A world-space box: min and max corners, units.
struct Bounds {
    Vec2 min;
    Vec2 max;
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// Base of every collider. The collider belongs to the nearest PhysicsBody on its object or an
/// ancestor (resolved when it enters the world); without one it is static geometry.
///
/// Static geometry is read when it takes its place. A static collider whose object moves, or
/// whose size, offset, trigger switch or layer change while it is in the world, must be
/// `movable` (re-read every step: trigger zones that hop, blocks that animate) or be told with
/// Sync(); static colliders that are neither cost nothing per step. Colliders on a body are
/// re-read every step.
class Collider : public Component {
  public:
    CADENCE_TYPE(Collider);
    /// A trigger zone: reports overlaps (OnTriggerEnter/Exit) and never blocks.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space, units (scaled with the object).
    Vec2 offset{0, 0};
    /// Static colliders only: the world compares the pose and settings every step. Read when the
    /// collider takes its place and on Sync().
    bool movable = false;

    Collider() = default;
    /// Copies the settings; never the world's state.
    Collider(const Collider& o);
    ~Collider() override;

    /// The body this collider moves with, or nullptr when it is static geometry or out of the world.
    PhysicsBody* attachedBody() const;
    /// The layer of its object (scene object field `layer`).
    int layer() const { return gameObject().layer; }
    /// In the physics world now (enabled, active, with a body in the world if it has one).
    bool inWorld() const;
    /// The shape's world-space box from the current transform.
    Bounds bounds() const;
    /// True when p (world) lies inside the shape as the transform places it now.
    bool OverlapPoint(Vec2 p) const;
    /// Re-reads pose and settings in the next step (for a static collider that is not movable).
    void Sync();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The shape's corners in the object's local space (counter-clockwise), units.
    virtual void LocalCorners(Vec2 out[4]) const = 0;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int32_t slot_ = -1;
};

/// An axis-aligned box in the object's local space.
class BoxCollider : public ComponentBase<BoxCollider, Collider> {
  public:
    CADENCE_TYPE(BoxCollider);
    /// Width and height in local units (scaled with the object).
    Vec2 size{1, 1};
    void LocalCorners(Vec2 out[4]) const override;
};

enum class BodyType {
    /// Moved by the simulation: gravity, velocity, collision response.
    Dynamic,
    /// Moved only by game code (velocity, MovePosition/MoveRotation); no force or collision
    /// response acts on it (it does not push Dynamic bodies either), and it reports contacts
    /// with every other collider, static geometry included.
    Kinematic,
    /// Scene geometry that never moves by itself.
    Static,
};

/// A body that carries the colliders of its object and its descendants. Its pose is written to
/// the transform after each step; a transform moved by game code teleports the body in the
/// next step.
class PhysicsBody : public ComponentBase<PhysicsBody> {
  public:
    CADENCE_TYPE(PhysicsBody);
    BodyType bodyType = BodyType::Dynamic;
    /// Multiplier of the world gravity (Dynamic only).
    float gravityScale = 1;
    /// Keeps a Dynamic body from turning under contacts.
    bool freezeRotation = false;
    /// When false the body and its colliders are out of the world.
    bool simulated = true;

    PhysicsBody() = default;
    /// Copies the settings and velocities; never the world's state.
    PhysicsBody(const PhysicsBody& o);
    ~PhysicsBody() override;

    /// World position, units (a transform placed by hand since the last step shows here at once).
    Vec2 position() const;
    /// Rotation about z, degrees, not wrapped (turning keeps counting past 360).
    float rotation() const;
    /// Linear velocity, units/s. After a step that MovePosition drove it reports that step's
    /// travel / step (until the next step or SetVelocity), though the body keeps no such speed
    /// of its own: a mover that stops leaves it where it is.
    Vec2 velocity() const;
    void SetVelocity(Vec2 unitsPerSecond);
    /// Angular velocity, degrees/s counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// Reaches this world position within the next step; nothing pushes it back on the way and
    /// gravity is skipped for that step. The move is swept against solid colliders: one that it
    /// would pass through wholly (touching neither at the start nor at the target) stops it where
    /// it first touches, and the contact is reported. Trigger zones are not swept: a zone
    /// thinner than one step's travel can be missed. More than 1.9 units in one step teleports
    /// (still swept).
    void MovePosition(Vec2 position);
    /// Reaches this rotation (degrees) within the next step; more than 89° in one step teleports.
    void MoveRotation(float degrees);
    /// Teleports at once (transform included); no contacts are swept on the way.
    void SetPosition(Vec2 position);
    void SetRotation(float degrees);

    /// In the physics world now (enabled, active, simulated).
    bool inWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    int32_t slot_ = -1;
    // Kept while out of the world, handed to the simulation when it enters.
    Vec2 velocity_{0, 0};
    float angularVelocity_ = 0;  // degrees/s
    std::optional<Vec2> moveTarget_;
    std::optional<float> rotateTarget_;
    std::optional<Vec2> movedVelocity_;  // the last step's drive, as velocity() reports it
};

/// Result of a ray cast.
struct RaycastHit {
    Collider* collider = nullptr;
    /// World point where the ray meets the collider's surface, units.
    Vec2 point;
    /// Surface normal at the point, pointing back toward the ray's origin side.
    Vec2 normal;
    /// Distance from the origin along the ray, units.
    float distance = 0;
};

/// World queries and the layer table.
class Physics {
  public:
    /// The nearest solid collider along the ray within distance (units) whose layer is in
    /// layerMask; trigger zones are skipped unless hitTriggers. A collider the ray starts inside
    /// is not hit. direction need not be unit length. Sees static colliders where the last step
    /// (or Sync) left them, and colliders added since.
    static std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance,
                                             uint32_t layerMask = kAllLayers, bool hitTriggers = false);

    /// Layer index of a name from the layer table, or -1.
    static int NameToLayer(const std::string& name);
    /// Name of a layer index ("" for an unused or invalid index).
    static std::string LayerToName(int layer);
    /// Mask of the named layers; an unknown name is logged as an error and left out.
    static uint32_t LayerMask(std::initializer_list<std::string> names);
    /// Whether colliders on these two layers touch, from the layer table.
    static bool LayersCollide(int a, int b);
    /// Mask of the layers that layer collides with.
    static uint32_t CollisionMask(int layer);

    /// The layer table file (config/layers.json in ContentRoot() unless set); loaded once on first use.
    /// A file that cannot be read is logged with its path and the built-in table (one "Default"
    /// layer, everything collides) is used.
    static void SetLayerTablePath(std::filesystem::path path);
    static std::filesystem::path LayerTablePath();
    /// Loads a layer table now; false with the reason (file and what is wrong) on failure, when
    /// the table in force is kept. Applies to colliders entering the world from then on.
    static bool LoadLayerTable(const std::filesystem::path& path, std::string& error);

    /// Gravity of the current engine's world, units/s² (default (0, -9.81)).
    static Vec2 gravity();
    static void SetGravity(Vec2 unitsPerSecondSquared);
};

}  // namespace cadence

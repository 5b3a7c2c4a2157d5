#pragma once
// Particle effects: quads emitted from the object, moved and faded by a small simulation.
#include "platform/content/reflect.h"
#include <cstdint>
#include <vector>

#include "platform/core/random.h"
#include "platform/render/display.h"

namespace cadence {

/// A value picked at random between min and max (inclusive) for each new particle.
struct RandomRange {
    CADENCE_TYPE(RandomRange);
    float min = 0, max = 0;
    constexpr RandomRange() = default;
    constexpr RandomRange(float v) : min(v), max(v) {}  // NOLINT: a constant is a range of one value
    constexpr RandomRange(float lo, float hi) : min(lo), max(hi) {}
};

/// Piecewise-linear value over a particle's life (t 0..1); empty means 1.
struct Curve {
    struct Key {
        float t;
        float value;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
    static Curve Linear(float from, float to) { return {{{0, from}, {1, to}}}; }
};

/// Piecewise-linear colour over a particle's life (t 0..1); empty means white.
struct Gradient {
    struct Key {
        float t;
        Color color;
    };
    std::vector<Key> keys;
    Color Evaluate(float t) const;
    static Gradient Linear(Color from, Color to) { return {{{0, from}, {1, to}}}; }
};

/// Emits particles at its object's position (inside `shapeRadius` units), each going off at
/// `startSpeed` units/s in a direction `angle` ± `spread`/2 degrees (0 = +x, counter-clockwise),
/// living `startLifetime` seconds, pulled by `gravity` (units/s²). Size (units) and colour are the
/// start values × sizeOverLifetime / colorOverLifetime. Particles live in world space (they stay
/// where they were emitted when the object moves). Simulated in Update with the frame's game time
/// (a paused game holds them). Random choices come from the emitter's own stream seeded with
/// `seed`, so the same seed and frames give the same particles.
class ParticleEmitter : public ComponentBase<ParticleEmitter, Display> {
  public:
    CADENCE_TYPE(ParticleEmitter);
    // ---- emission
    bool emitting = true;     ///< the emission switch (rate-driven emission; Emit() works regardless)
    float rateOverTime = 10;  ///< particles per second while playing and emitting
    int maxParticles = 1000;  ///< new particles beyond this are dropped
    bool playOnAwake = true;
    float shapeRadius = 0;  ///< units
    float angle = 90;       ///< degrees
    float spread = 360;     ///< degrees
    uint32_t seed = 1;

    // ---- each particle
    RandomRange startLifetime{1};  ///< seconds
    RandomRange startSpeed{1};     ///< units per second
    RandomRange startSize{0.1f};   ///< units
    Color startColor = Color::White();
    Vec2 gravity{0, 0};  ///< units per second squared
    Curve sizeOverLifetime;
    Gradient colorOverLifetime;

    /// Starts the rate-driven emission (emitting must be on for it to emit).
    void Play();
    /// Stops emitting; living particles run out their lives.
    void Stop();
    /// Removes every living particle.
    void Clear();
    /// Emits count particles at once (a burst), playing or not.
    void Emit(int count);
    /// Advances the simulation by seconds (Update does this with Time::deltaTime()).
    void Simulate(float seconds);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age;
        float lifetime;
        float size;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    bool WorldBounds(const Affine& toWorld, Rect2& out) const override;
    void Draw(DrawContext& context, const Affine& toWorld) const override;
    const Texture* BatchTexture() const override {
        return material ? material->mainTexture().get() : nullptr;
    }

  private:
    std::vector<Particle> particles_;
    RandomStream random_;
    float emitCarry_ = 0;
    bool playing_ = false;
};

}  // namespace cadence

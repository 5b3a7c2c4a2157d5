/*
 * Runs a small particle simulation and draws each living particle as an upright square. Update
 * ages, removes and moves the particles, then emits new ones through the same Emit that bursts
 * use. Particle positions are already in world space, so bounds and drawing ignore the object's
 * matrix. Both evaluate the size curve at age / lifetime, which stays below 1 because expired
 * particles are removed in the step that ages them.
 */
#include "platform/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/render/draw_list.h"
#include "platform/render/material_props.h"

namespace cadence {

namespace {
template <class Key, class V, class Mix>
V EvaluateKeys(const std::vector<Key>& keys, float t, V fallback, V Key::*value, Mix mix) {
    if (keys.empty()) return fallback;
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= keys.front().t) return keys.front().*value;
    // Keys must be in rising t, since the first key at or past t ends the segment. With value 2 at
    // 0 and 4 at 0.5, t = 0.25 gives f = 0.5 and the result 3. Two keys at the same t make a step.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const float span = keys[i].t - keys[i - 1].t;
            const float f = span > 0 ? (t - keys[i - 1].t) / span : 1.0f;
            return mix(keys[i - 1].*value, keys[i].*value, f);
        }
    }
    return keys.back().*value;
}
}  // namespace

float Curve::Evaluate(float t) const {
    return EvaluateKeys(keys, t, 1.0f, &Key::value,
                        [](float a, float b, float f) { return math::Lerp(a, b, f); });
}

Color Gradient::Evaluate(float t) const {
    return EvaluateKeys(keys, t, Color::White(), &Key::color,
                        [](Color a, Color b, float f) { return math::Lerp(a, b, f); });
}

void ParticleEmitter::Awake() {
    // The stream takes the seed here, so changing seed afterwards does not alter the running
    // sequence.
    random_.Seed(seed);
    if (playOnAwake) playing_ = true;
}

void ParticleEmitter::Play() {
    playing_ = true;
}

void ParticleEmitter::Stop() {
    playing_ = false;
    // Dropping the fraction keeps a later Play from starting with part of a particle already due.
    emitCarry_ = 0;
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

void ParticleEmitter::Emit(int count) {
    const Vec2 origin = transform().position().xy();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Particle p{};
        p.position = origin;
        if (shapeRadius > 0) {
            // Uniform over the disc: the radius goes with the square root.
            const float r = shapeRadius * std::sqrt(random_.value());
            const float a = random_.Range(0.0f, 2 * kPi);
            p.position += Vec2{std::cos(a), std::sin(a)} * r;
        }
        const float dir = (angle + random_.Range(-spread * 0.5f, spread * 0.5f)) * kDeg2Rad;
        const float speed = random_.Range(startSpeed.min, startSpeed.max);
        p.velocity = Vec2{std::cos(dir), std::sin(dir)} * speed;
        // The lower limit keeps age / lifetime from dividing by zero when the range allows 0.
        p.lifetime = std::max(random_.Range(startLifetime.min, startLifetime.max), 1e-4f);
        p.size = random_.Range(startSize.min, startSize.max);
        p.age = 0;
        particles_.push_back(p);
    }
}

void ParticleEmitter::Simulate(float seconds) {
    if (seconds <= 0) return;
    for (Particle& p : particles_) p.age += seconds;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    for (Particle& p : particles_) {
        // Velocity changes before position, so gravity already counts in this step: from rest, -10
        // over 0.1 s gives velocity -1 and a move of -0.1.
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
    }
    if (playing_ && emitting && rateOverTime > 0) {
        // The carry holds the fraction between steps. At 10 per second, a step of 0.25 s makes
        // 2.5, emits 2 and keeps 0.5; the next one reaches 3 and emits 3. Emission follows the
        // movement, so new particles begin at age 0 where they were placed.
        emitCarry_ += rateOverTime * seconds;
        const auto n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleEmitter::Update() {
    Simulate(Time::deltaTime());
}

bool ParticleEmitter::WorldBounds(const Affine& /*toWorld*/, Rect2& out) const {
    if (particles_.empty()) return false;
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Particle& p : particles_) {
        // The absolute value keeps the box the right way round when the curve goes negative.
        const float h = 0.5f * p.size * std::fabs(sizeOverLifetime.Evaluate(p.age / p.lifetime));
        lo = {std::min(lo.x, p.position.x - h), std::min(lo.y, p.position.y - h)};
        hi = {std::max(hi.x, p.position.x + h), std::max(hi.y, p.position.y + h)};
    }
    out = Rect2::MinMax(lo, hi);
    return true;
}

void ParticleEmitter::Draw(DrawContext& ctx, const Affine& /*toWorld*/) const {
    const Material* mat = material.get();
    Texture* tex = mat ? mat->mainTexture().get() : nullptr;
    const BlendMode blend = mat ? mat->blend : BlendMode::Alpha;
    Color tint = startColor;
    if (mat)
        tint =
            tint * mat->GetColor(mat->kind() == MaterialKind::Particles ? props::kEmisColor : props::kColor);
    // Matches the corners below, which start at the lower left: v is 1 at the bottom because world
    // y points up and texture rows run down.
    static const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        const float h = 0.5f * p.size * sizeOverLifetime.Evaluate(t);
        if (h <= 0) continue;
        const Vec2 c = p.position;
        const Vec2 world[4] = {
            {c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}};
        ctx.Quad(tex, blend, world, uv, tint * colorOverLifetime.Evaluate(t));
    }
}

}  // namespace cadence

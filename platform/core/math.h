/*
 * Provides the value types for positions, colours, rotations and placements, with helpers for
 * blending, stepping and wrapping angles. Vector and colour arithmetic works per component and
 * returns a new value; the compound assignments change their left side. Quat and Affine combine by
 * multiplication, with the right factor applied first. Angles are passed in degrees and become
 * radians only around the trigonometric calls.
 */
#pragma once
// Small vector, colour and rotation types shared by the whole engine.
#include <algorithm>
#include <cmath>

namespace cadence {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares the floats exactly, so two values that differ by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must then be squared too.
    float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector too short to have a dependable direction gives zero instead of a division by
        // nearly nothing, so callers must expect length 0 as well as 1.
        return l > 1e-5f ? Vec2{x / l, y / l} : Vec2{0, 0};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // The depth becomes 0 and is not kept from any earlier value, so code that must hold its z has
    // to set it again.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: 2D positions widen freely, as in the game code
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Component-wise product under its own name; the * operator here takes only a plain number.
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
    // The default is opaque white, which leaves another colour unchanged when the two are
    // multiplied.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is multiplied like the other channels and nothing is clamped, so factors above 1 can
    // lead out of the 0 to 1 range.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace math {
inline float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// Clamping t means a blend never runs past its ends: Lerp(10, 20, 1.5) is 20, not 25. The
// overloads below follow the same rule.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Expects maxDelta to be zero or more. The last step returns target itself, so callers may test
// for arrival with ==: from 0 to 1 by 0.4 the values are 0.4, 0.8 and 1.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
/// Wraps an angle in degrees into [0, 360).
inline float Repeat360(float degrees) {
    // The remainder keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360 in float, which must read as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
/// Shortest signed difference target - current in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference of -340 wraps to 20; from 10 to 350 it is 340, which
    // becomes -20 below. Exactly 180 stays positive.
    float d = Repeat360(target - current);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

/// Critically damped spring toward target, reaching it in about smoothTime seconds.
/// velocity is the running velocity the caller keeps between calls; deltaTime in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
// Runs the float version on each axis, so maxSpeed limits the axes separately and not the length
// of the vector. Each value being smoothed needs a velocity of its own.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);
}  // namespace math

/// Unit quaternion rotation. Euler angles (degrees) apply z, then x, then y.
struct Quat {
    // The default is no rotation. Methods here rely on unit length, and none of them restores it.
    float x = 0, y = 0, z = 0, w = 1;
    static Quat Identity() { return {}; }
    static Quat FromEuler(Vec3 degrees);
    Vec3 ToEuler() const;  ///< degrees, each in [0, 360)
    Quat operator*(const Quat& o) const;
    Vec3 Rotate(Vec3 v) const;
    // Negating the vector part inverts a rotation only at unit length, which spares a division.
    Quat Inverse() const { return {-x, -y, -z, w}; }
};

/// Affine transform as a 3x4 matrix (rotation/scale in m[0..2][0..2], translation in m[i][3]).
struct Affine {
    // Starts as the identity; the fourth row 0 0 0 1 is implied and not stored.
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    static Affine TRS(Vec3 t, const Quat& r, Vec3 s);
    Affine operator*(const Affine& o) const;
    Vec3 Point(Vec3 p) const;
    Vec3 Vector(Vec3 v) const;
    Affine Inverse() const;
};

}  // namespace cadence

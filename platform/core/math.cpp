/*
 * Implements spring smoothing, quaternion rotation and 3x4 affine transforms. Euler angles become
 * a quaternion through AxisAngle, and ToMatrix turns a quaternion into the 3x3 form that both
 * ToEuler and Affine::TRS read, so a sign or axis order changed in one of them has to change in
 * the others. Apart from the velocity that SmoothDamp hands back, results depend on the arguments
 * alone and nothing is stored.
 */
#include "platform/core/math.h"

namespace cadence {

namespace math {
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Exact step of a critically damped spring: x(t) = (c + (v0 + w c) t) e^(-w t), w = 2 / smoothTime.
    // The usual polynomial stand-in for e^(-w t) strays 1e-3 units in 2 s of camera follow; one
    // exp a call is cheap. Doubles inside, so only the float inputs and outputs round.
    const double smooth = std::max(0.0001, static_cast<double>(smoothTime));
    const double omega = 2.0 / smooth;
    const double dt = deltaTime;
    const double decay = std::exp(-omega * dt);
    const double originalTo = target;
    double change = static_cast<double>(current) - target;
    // Limits the gap the spring feels: with maxSpeed 10 and smoothTime 0.5, a gap of 100 is
    // treated as 5. The default INFINITY leaves the gap as it is.
    const double maxChange = static_cast<double>(maxSpeed) * smooth;
    change = std::clamp(change, -maxChange, maxChange);
    const double clampedTarget = current - change;
    // From rest, with current 0, target 10, smoothTime 1 and deltaTime 0.5: change is -10, temp
    // -10 and decay 0.368, giving an output of about 2.64 and a velocity of about 7.36.
    const double temp = (velocity + omega * change) * dt;
    double newVelocity = (velocity - omega * temp) * decay;
    double output = clampedTarget + (change + temp) * decay;
    // Never overshoot the original target.
    if ((originalTo - current > 0.0) == (output > originalTo)) {
        // Dropping the velocity as well keeps the next call from carrying the value on past the
        // target.
        output = originalTo;
        newVelocity = 0.0;
    }
    velocity = static_cast<float>(newVelocity);
    return static_cast<float>(output);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}
}  // namespace math

// The axis must have length 1, or the result is no unit quaternion. Half the angle goes in, so 90
// degrees about y gives (0, 0.707, 0, 0.707).
static Quat AxisAngle(float ax, float ay, float az, float degrees) {
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {ax * s, ay * s, az * s, std::cos(h)};
}

// The rightmost factor turns a vector first, so the order of the factors matters; ToEuler takes
// apart exactly this product.
Quat Quat::FromEuler(Vec3 d) {
    return AxisAngle(0, 1, 0, d.y) * AxisAngle(1, 0, 0, d.x) * AxisAngle(0, 0, 1, d.z);
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // The formula holds for unit quaternions only. For 90 degrees about y and v = (0, 0, 1), t is
    // (1.414, 0, 0) and the sum comes to (1, 0, 0).
    Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

// Column j of r is where the rotation sends axis j; q must have unit length, or the matrix also
// distorts.
static void ToMatrix(const Quat& q, float r[3][3]) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r[0][0] = 1 - 2 * (yy + zz); r[0][1] = 2 * (xy - wz);     r[0][2] = 2 * (xz + wy);
    r[1][0] = 2 * (xy + wz);     r[1][1] = 1 - 2 * (xx + zz); r[1][2] = 2 * (yz - wx);
    r[2][0] = 2 * (xz - wy);     r[2][1] = 2 * (yz + wx);     r[2][2] = 1 - 2 * (xx + yy);
}

// Since x comes from asin, it stays within 90 degrees of zero before wrapping. Other inputs return
// as the same rotation in different numbers: (120, 0, 0) reads back as (60, 180, 180).
Vec3 Quat::ToEuler() const {
    float r[3][3];
    ToMatrix(*this, r);
    // Rounding can push the entry slightly past 1, where asin would return NaN.
    float sx = std::clamp(-r[1][2], -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(r[0][2], r[2][2]);
        ez = std::atan2(r[1][0], r[1][1]);
    } else {
        // With x within about 0.8 degrees of +90 or -90, y and z turn about nearly the same axis
        // and cannot be told apart. The whole turn goes to y: (90, 30, 10) reads back as (90, 20,
        // 0).
        ey = std::atan2(-r[2][0], r[0][0]);
        ez = 0;
    }
    auto clean = [](float deg) {
        float v = math::Repeat360(deg);
        // Snap float noise around whole angles so 90 reads as 90, not 89.99999.
        float rounded = std::round(v);
        if (std::fabs(v - rounded) < 1e-4f) v = rounded;
        // Snapping can produce 360 itself, as for an angle just below it, so the range is closed
        // again here.
        return v >= 360.0f ? v - 360.0f : v;
    };
    return {clean(ex * kRad2Deg), clean(ey * kRad2Deg), clean(ez * kRad2Deg)};
}

Affine Affine::TRS(Vec3 t, const Quat& q, Vec3 s) {
    float r[3][3];
    ToMatrix(q, r);
    Affine a;
    const float sc[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i) {
        // Scaling the columns applies the scale along the object's own axes, before the rotation.
        for (int j = 0; j < 3; ++j) a.m[i][j] = r[i][j] * sc[j];
    }
    a.m[0][3] = t.x;
    a.m[1][3] = t.y;
    a.m[2][3] = t.z;
    return a;
}

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            // The bottom row is taken as 0 0 0 1, so only the translation column picks up this
            // matrix's own offset. The product applies o first, then this.
            if (j == 3) v += m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

Vec3 Affine::Point(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves the translation out, as suits directions and offsets; scale still applies, so the length
// can change.
Vec3 Affine::Vector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Affine Affine::Inverse() const {
    const float(&a)[3][4] = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    // The determinant grows with the cube of a uniform scale, so scales below about 0.0001 already
    // count as degenerate.
    if (std::fabs(det) < 1e-12f) return r;  // degenerate (zero scale): identity keeps callers finite
    float id = 1.0f / det;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    for (int i = 0; i < 3; ++i) {
        // Needs the 3x3 part of r finished, since it sends the negated translation through it:
        // scale 2 with offset 10 inverts to scale 0.5 with offset -5.
        r.m[i][3] = -(r.m[i][0] * a[0][3] + r.m[i][1] * a[1][3] + r.m[i][2] * a[2][3]);
    }
    return r;
}

}  // namespace cadence

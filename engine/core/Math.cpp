/*
 * Holds the longer rotation maths: turning a quaternion into angles, building one from directions,
 * and blending two. Branches keep divisors away from zero, and directions that leave the answer
 * open fall back to a fixed choice.
 */
#include "engine/core/Math.h"

namespace {
float wrap360(float deg) {
    // fmod keeps the sign, so -30 needs the first test to become 330; a tiny negative can then
    // round up to exactly 360, which the second turns into 0.
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    float sinx = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Reached within about 0.26 degrees of vertical. Pitch 90, yaw 30, roll 10 comes back as 90,
    // 20, 0, the same rotation.
    if (std::fabs(sinx) > 0.99999f) {
        // Gimbal lock: pitch is +-90 degrees, fold roll into yaw.
        ex = std::copysign(90.0f, sinx);
        ey = std::atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinx) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
    }
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Quaternion Quaternion::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vec3 r = Vec3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0.0f) {
        // Looking straight along the up axis: pick any perpendicular right.
        r = Vec3::Cross(Vec3::forward(), f).normalized();
        if (r.sqrMagnitude() == 0.0f) r = Vec3::right();
    }
    Vec3 u = Vec3::Cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times one component, chosen so that it is not near zero. Facing
    // back gives the diagonal -1, 1, -1, so s is 4 and q is (0, 1, 0, 0), a half turn about Y.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) nears zero here and would ruin the division; Lerp leaves t unclamped too, so
    // values outside 0..1 still extrapolate.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 f = from.normalized(), t = to.normalized();
    float d = Vec3::Dot(f, t);
    if (d > 0.999999f) return identity();
    if (d < -0.999999f) {
        // Opposite directions leave the axis open, so any perpendicular does; Y replaces X when f
        // lies along X.
        Vec3 axis = Vec3::Cross(Vec3::right(), f);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), f);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(f, t);
    // The cross product and 1 + d are in the ratio of sine to cosine of the half angle, so
    // normalising is enough: right to up gives (0, 0, 1, 1), a 90 degree turn about Z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

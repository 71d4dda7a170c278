// Small vector, rotation and colour maths used by the engine and the game.
// Conventions: +Y is up, +Z is forward, +X is right; angles are in degrees;
// a positive yaw turns forward towards right.
#pragma once

#include <algorithm>
#include <cmath>

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for a descending range too: InverseLerp(10, 0, 2.5) is 0.75. An empty range gives 0
// instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Lands exactly on target once it is within maxDelta, so repeated calls do not oscillate around
// it.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// floor makes negative input wrap upwards: Repeat(-30, 360) is 330, where fmod would give -30.
// Clamp absorbs rounding at the ends; length must not be zero.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float PingPong(float t, float length) {
    // Folds a sawtooth of double length: PingPong(7, 5) stays at 7 in 0..10, then gives 5 - 2 = 3.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger value, about 0.001 at 1000; the Epsilon term lets two
    // zeros pass the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
inline float DeltaAngle(float current, float target) {
    // Shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is 340
    // - 360 = -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
// nearbyint follows the rounding mode, by default halves to even: 2.5 gives 2, 3.5 gives 4.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace Mathf

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    bool operator==(const Vec2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vec3&) const = default;
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector, or zero when the vector is too short to have a direction.
    Vec3 normalized() const {
        float m = magnitude();
        // LookRotation tests for an exact zero result, so short vectors must return one.
        return m > 1e-5f ? *this / m : Vec3{};
    }

    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // With these axes Cross(up, forward) is right; swapping the arguments flips the sign.
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float m = d.magnitude();
        // The zero test matters when maxDelta is negative, since d / m would then be 0 / 0.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(Vec3 a, Vec3 b) {
        float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the ratio just past 1, where acos returns NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // n need not be unit length, as the division by s cancels it: (1, 2, 3) with n (0, 2, 0) gives
    // (1, 0, 3). A near-zero normal leaves v as it is.
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
        float s = n.sqrMagnitude();
        if (s < Mathf::Epsilon) return v;
        return v - n * (Dot(v, n) / s);
    }
};
inline Vec3 operator*(float s, Vec3 v) { return v * s; }

// A rotation as x, y, z, w, the identity by default. The constructor does not normalise, and
// rotating a vector assumes unit length.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    bool operator==(const Quaternion&) const = default;

    // The right operand is applied first: for unit quaternions (a * b) * v equals a * (b * v).
    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        // t carries the factor 2 for both terms. For a 90 degree yaw on forward, t is (1.414, 0,
        // 0), t * w adds (1, 0, 0) and the last cross adds (0, 0, -1), giving right.
        Vec3 t = Vec3::Cross(q, v) * 2.0f;
        return v + t * w + Vec3::Cross(q, t);
    }

    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    Quaternion normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        if (m < 1e-8f) return identity();
        return {x / m, y / m, z / m, w / m};
    }
    static Quaternion Inverse(const Quaternion& q) {
        // Dividing by the squared length makes the inverse hold for quaternions that are not unit
        // length.
        float n = Dot(q, q);
        if (n < 1e-12f) return identity();
        return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
    }
    static Quaternion AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.normalized();
        // Quaternions store half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation about Z, then X, then Y (roll, pitch, yaw), all in degrees.
    static Quaternion Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vec3::up()) * AngleAxis(ex, Vec3::right()) * AngleAxis(ez, Vec3::forward());
    }
    static Quaternion Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Euler angles (pitch, yaw, roll) of this rotation, each in 0..360.
    Vec3 eulerAngles() const;

    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value treats q and -q as one rotation, so the angle stays within 0..180.
        float d = std::fabs(Dot(a.normalized(), b.normalized()));
        // Below about 0.16 degrees this returns exactly 0, which RotateTowards uses to end on the
        // target and avoid dividing by zero.
        return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
    }
    static Quaternion LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, Quaternion b, float t);
    // t is not clamped here, unlike in the vector and colour Lerp.
    static Quaternion Lerp(const Quaternion& a, Quaternion b, float t);
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
        float angle = Angle(from, to);
        if (angle == 0.0f) return to;
        // Turns by a share of the whole angle: 30 of 90 degrees is t = 1/3. The cap at 1 prevents
        // overshoot.
        return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
    }
    static Quaternion FromToRotation(Vec3 from, Vec3 to);
};

// Channels are plain floats that are not clamped, so sums and scaling can leave 0..1. The default
// is opaque black.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    bool operator==(const Color&) const = default;
    // Scales alpha along with the colour.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

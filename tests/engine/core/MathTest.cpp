/*
 * Checks the vector, quaternion and scalar helpers against values worked out by hand. Angles are
 * in degrees, and a rotation is judged either by the Euler angles read back from it or by where it
 * turns the forward vector.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace {
// Compares axis by axis, so a failure names the component that is off.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerAnglesRoundTripWithYawIn0To360) {
    // The inputs are also the expected outputs, so a pitch of 350 has to come back as 350 and not
    // as -10.
    const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {0, 270, 0}, {30, 45, 10}, {350, 200, 5}, {10, 359, 350}};
    for (Vec3 e : cases) {
        Vec3 back = Quaternion::Euler(e).eulerAngles();
        expectNear(back, e);
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
    // A yaw of -90 is the same turn as 270, and the negative form must not come back.
    expectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0});
}

TEST(Math, PositiveYawTurnsForwardTowardsRight) {
    expectNear(Quaternion::Euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    // Pitch has the opposite feel to yaw: a negative angle about x lifts forward up.
    expectNear(Quaternion::Euler(-90, 0, 0) * Vec3::forward(), Vec3::up()) ;
}

TEST(Math, LookRotationFacesTheDirection) {
    // The directions are mostly not of unit length, and one points straight up. Only the facing is
    // compared, so the roll about it is left free.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-3, 0.5f, 2}};
    for (Vec3 d : dirs) expectNear(Quaternion::LookRotation(d) * Vec3::forward(), d.normalized());
}

// One behaviour a row: what each helper gives at the edge of its range.
TEST(Math, VectorHelpersAtTheirEdges) {
    struct Case {
        const char* what;
        Vec3 got, want;
    };
    const Case cases[] = {
        {"a vector too short to have a direction normalizes to zero", Vec3(1e-6f, 0, 0).normalized(), Vec3::zero()},
        {"MoveTowards takes one step of the given length", Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}},
        {"MoveTowards stops at the target instead of passing it", Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3),
         {1, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Math, ScalarAndAngleHelpersAtTheirEdges) {
    struct Case {
        const char* what;
        float got, want, tolerance;
    };
    const Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    // PingPong(3.5, 2) has gone 1.5 past the length 2, so it is back at 2 - 1.5 = 0.5. Each row
    // has its own tolerance, wider where a value passes through a quaternion.
    const Case cases[] = {
        {"PingPong runs back down past its length", Mathf::PingPong(3.5f, 2.0f), 0.5f, 1e-6f},
        {"Mathf::MoveTowards steps down towards a lower target", Mathf::MoveTowards(5, 0, 2), 3.0f, 1e-6f},
        {"the angle between right and forward is a right angle", Vec3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f},
        {"the angle between two rotations is their yaw apart",
         Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 30, 0)), 30.0f, 1e-3f},
        {"Slerp halfway to a 90 degree yaw is a 45 degree yaw", half.eulerAngles().y, 45.0f, 1e-3f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
}
}  // namespace

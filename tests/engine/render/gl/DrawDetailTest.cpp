// How much of a mesh a pass draws by its size in pixels: the detail of round shapes, and the
// far form of a figure (stacked boxes of one look merged, thin parts left out).
#include <gtest/gtest.h>

#include "engine/render/gl/DrawDetail.h"
#include "engine/render/gl/PrimitiveMeshes.h"

namespace {
MeshInstance box(Vec3 centre, Vec3 size, Color color = Color::FromBytes(90, 60, 120), float yaw = 0) {
    MeshInstance m;
    m.primitive = PrimitiveType::Box;
    m.model = Mat4::trs(centre, Quaternion::Euler({0, yaw, 0}), size);
    m.normalMatrix = m.model.normalMatrix();
    m.color = color;
    m.center = centre;
    m.radius = primitiveBoundingRadius(PrimitiveType::Box) * std::max({size.x, size.y, size.z});
    return m;
}
}  // namespace

TEST(DrawDetail, RoundShapesDrawnSmallTakeCoarserMeshesAndBoxesNever) {
    struct Case {
        PrimitiveType primitive;
        float radiusPixels;
        int detail;
    };
    const Case cases[] = {
        {PrimitiveType::Sphere, 40, 0}, {PrimitiveType::Sphere, 6, 0},    {PrimitiveType::Sphere, 5, 1},
        {PrimitiveType::Sphere, 2, 2},  {PrimitiveType::Sphere, 1, 3},    {PrimitiveType::Capsule, 0.2f, 3},
        {PrimitiveType::Cylinder, 3, 2}, {PrimitiveType::Box, 0.5f, 0},   {PrimitiveType::Plane, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radiusPixels);
        EXPECT_EQ(meshDetail(c.primitive, c.radiusPixels), c.detail);
    }
    // No coarser level of a round shape has more vertices, and the coarsest has under half as many.
    for (PrimitiveType p : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        for (int d = 1; d < kPrimitiveDetails; ++d)
            EXPECT_LE(buildPrimitiveMesh(p, d).vertices.size(), buildPrimitiveMesh(p, d - 1).vertices.size());
        EXPECT_LT(2 * buildPrimitiveMesh(p, kPrimitiveDetails - 1).vertices.size(), buildPrimitiveMesh(p, 0).vertices.size());
    }
}

TEST(DrawDetail, StackedBoxesOfOneLookMergeIntoTheBoxThatHoldsBoth) {
    // A zombie's legs and torso, turned and placed anywhere.
    const Vec3 at{3, 0, -7};
    const MeshInstance legs = box(at + Vec3{0, 0.425f, 0}, {0.4f, 0.85f, 0.26f}, Color::FromBytes(90, 60, 120), 30);
    const MeshInstance torso = box(at + Vec3{0, 1.17f, 0}, {0.44f, 0.64f, 0.3f}, Color::FromBytes(90, 60, 120), 30);
    MeshInstance body;
    ASSERT_TRUE(mergeStacked(legs, torso, body));
    EXPECT_NEAR(body.model.column(1).magnitude(), 1.49f, 1e-4f);
    EXPECT_NEAR(body.model.column(0).magnitude(), 0.44f, 1e-4f);
    EXPECT_NEAR(body.model.column(2).magnitude(), 0.3f, 1e-4f);
    EXPECT_NEAR((body.center - (at + Vec3{0, 0.745f, 0})).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Dot(body.model.column(0).normalized(), legs.model.column(0).normalized()), 1.0f, 1e-5f);
    EXPECT_GE(body.radius, 0.5f * 1.49f);

    struct Case {
        const char* what;
        MeshInstance upper;
    };
    const Case apart[] = {
        {"another colour", box(at + Vec3{0, 1.17f, 0}, {0.44f, 0.64f, 0.3f}, Color::FromBytes(200, 180, 150), 30)},
        {"a gap between them", box(at + Vec3{0, 1.3f, 0}, {0.44f, 0.64f, 0.3f}, Color::FromBytes(90, 60, 120), 30)},
        {"turned the other way", box(at + Vec3{0, 1.17f, 0}, {0.44f, 0.64f, 0.3f}, Color::FromBytes(90, 60, 120), 75)},
        {"much narrower", box(at + Vec3{0, 1.17f, 0}, {0.1f, 0.64f, 0.3f}, Color::FromBytes(90, 60, 120), 30)},
    };
    for (const Case& c : apart) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(mergeStacked(legs, c.upper, body));
    }
    MeshInstance sphere = torso;
    sphere.primitive = PrimitiveType::Sphere;
    EXPECT_FALSE(mergeStacked(legs, sphere, body));
}

TEST(DrawDetail, OnlyPartsThinnerThanAPixelOnBothNarrowSidesAreThin) {
    const MeshInstance arm = box({0, 1.36f, 0.3f}, {0.1f, 0.1f, 0.6f});
    EXPECT_FALSE(thinPart(arm, 50));   // 5 pixels across
    EXPECT_TRUE(thinPart(arm, 10));    // 1 pixel across
    const MeshInstance board = box({0, 1, 0}, {0.05f, 2, 2});
    EXPECT_FALSE(thinPart(board, 10));  // thin one way only: a board seen edge on still shows
    MeshInstance ball = arm;
    ball.primitive = PrimitiveType::Sphere;
    EXPECT_FALSE(thinPart(ball, 1));
}

TEST(DrawDetail, PerspectiveScaleFallsWithDepthAndAMapsScaleIsEven) {
    DrawScale view;
    view.eye = {0, 2, 0};
    view.forward = {0, 0, 1};
    view.pixelsPerUnit = 300;
    EXPECT_FLOAT_EQ(view.at({5, 9, 10}), 30);
    EXPECT_FLOAT_EQ(view.at({0, 2, 20}), 15);
    DrawScale map;
    map.perspective = false;
    map.pixelsPerUnit = 8;
    EXPECT_FLOAT_EQ(map.at({100, 0, 100}), 8);
}

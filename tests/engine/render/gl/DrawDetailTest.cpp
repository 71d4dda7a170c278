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

TEST(DrawDetail, StackedBoxesMergeWithinAStepOnlyWhenTheOneBoxReachesNoFurtherPastEither) {
    // The legs are 2 cm narrower than the torso on each side, both ways.
    const Vec3 at{3, 0, -7};
    const Color look = Color::FromBytes(90, 60, 120);
    const MeshInstance legs = box(at + Vec3{0, 0.425f, 0}, {0.4f, 0.85f, 0.26f}, look, 30);
    const MeshInstance torso = box(at + Vec3{0, 1.17f, 0}, {0.44f, 0.64f, 0.3f}, look, 30);
    const MeshInstance offCentre = box(at + Vec3{0.015f, 1.17f, 0}, {0.44f, 0.64f, 0.3f}, look, 30);
    const MeshInstance apart = box(at + Vec3{0, 1.18f, 0}, {0.4f, 0.64f, 0.26f}, look, 30);  // as wide, 1 cm up
    struct Case {
        const char* what;
        const MeshInstance& upper;
        float within;
        bool merged;
    };
    const Case cases[] = {
        {"any step", torso, kAnyStep, true},
        {"2 cm within 2.1 cm", torso, 0.021f, true},
        {"2 cm not within 1.9 cm", torso, 0.019f, false},
        {"off centre: 3.5 cm on one side", offCentre, 0.03f, false},
        {"off centre within 3.6 cm", offCentre, 0.036f, true},
        {"a 1 cm gap not within 0.9 cm", apart, 0.009f, false},
        {"a 1 cm gap within 1.1 cm", apart, 0.011f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshInstance body;
        EXPECT_EQ(mergeStacked(legs, c.upper, body, c.within), c.merged);
    }
}

TEST(DrawDetail, AHeadOnTopOfTheBodyBecomesItsBoxsBandAndNothingElseDoes) {
    // A zombie's merged legs and torso, turned, and its head.
    const Vec3 at{3, 0, -7};
    const Color clothes = Color::FromBytes(90, 60, 120), skin = Color::FromBytes(200, 180, 150);
    const MeshInstance body = box(at + Vec3{0, 0.745f, 0}, {0.44f, 1.49f, 0.3f}, clothes, 30);
    auto head = [&](Vec3 offset, float size, Color c) {
        MeshInstance h = box(at + offset, {size, size, size}, c, 30);
        h.primitive = PrimitiveType::Sphere;
        h.radius = 0.5f * size;
        return h;
    };
    MeshInstance one;
    ASSERT_TRUE(bandOnTop(body, head({0, 1.64f, 0.02f}, 0.32f, skin), one));
    EXPECT_EQ(one.primitive, PrimitiveType::Box);
    EXPECT_NEAR(one.model.column(1).magnitude(), 1.80f, 1e-4f);  // the feet to the top of the head
    EXPECT_NEAR(one.model.column(0).magnitude(), 0.44f, 1e-4f);
    EXPECT_NEAR(one.model.column(2).magnitude(), 0.3f, 1e-4f);
    EXPECT_NEAR((one.center - (at + Vec3{0, 0.9f, 0})).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Dot(one.model.column(0).normalized(), body.model.column(0).normalized()), 1.0f, 1e-5f);
    // The band starts at the torso's top, 1.49 m up: (1.49 - 0.9) / 1.8 of the box above its middle.
    EXPECT_NEAR(one.bandFrom, (1.49f - 0.9f) / 1.8f, 1e-4f);
    EXPECT_EQ(one.color.r, clothes.r);
    EXPECT_EQ(one.band.r, skin.r);
    EXPECT_EQ(one.band.g, skin.g);
    EXPECT_GE(one.radius, 0.5f * 1.8f);
    EXPECT_EQ(body.bandFrom, MeshInstance::kNoBand);

    struct Case {
        const char* what;
        MeshInstance top;
    };
    MeshInstance glowing = head({0, 1.64f, 0.02f}, 0.32f, skin);
    glowing.emission = Color{0.5f, 0, 0, 1};
    MeshInstance seeThrough = head({0, 1.64f, 0.02f}, 0.32f, skin);
    seeThrough.transparent = true;
    const Case apart[] = {
        {"floating above", head({0, 1.9f, 0}, 0.32f, skin)},
        {"beside the body", head({0.4f, 1.64f, 0}, 0.32f, skin)},
        {"much wider than the body", head({0, 1.89f, 0}, 0.8f, skin)},
        {"inside the body", head({0, 1.0f, 0}, 0.32f, skin)},
        {"another finish", glowing},
        {"see-through", seeThrough},
    };
    for (const Case& c : apart) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(bandOnTop(body, c.top, one));
    }
    // Only a box takes a band, and only once.
    MeshInstance round = body;
    round.primitive = PrimitiveType::Capsule;
    EXPECT_FALSE(bandOnTop(round, head({0, 1.64f, 0.02f}, 0.32f, skin), one));
    ASSERT_TRUE(bandOnTop(body, head({0, 1.64f, 0.02f}, 0.32f, skin), one));
    const MeshInstance banded = one;
    EXPECT_FALSE(bandOnTop(banded, head({0, 1.95f, 0.02f}, 0.3f, skin), one));
}

TEST(DrawDetail, TheBandedBoxIsTheBoxCutAcrossItsSides) {
    // Unmoved (as the shadow maps draw it) it covers the box; its tags say which vertices move
    // to the band's height and which take its colour.
    const MeshData banded = buildPrimitiveMesh(PrimitiveType::Box, kBandedBoxDetail);
    const MeshData plain = buildPrimitiveMesh(PrimitiveType::Box, 0);
    EXPECT_EQ(banded.indices.size(), plain.indices.size() + 4 * 6);
    int moved = 0, bandColoured = 0;
    for (const MeshVertex& v : banded.vertices) {
        const int tag = static_cast<int>(v.cap);
        ASSERT_TRUE(tag >= 0 && tag <= 3);
        if (tag == 1 || tag == 2) {
            ++moved;
            EXPECT_EQ(v.py, 0.0f);  // the cut, in the middle
        }
        if (tag >= 2) ++bandColoured;
        if (tag == 3) {
            EXPECT_EQ(v.py, 0.5f);  // the top and the upper sides' top edge
        }
        if (v.py == -0.5f) {
            EXPECT_EQ(tag, 0);  // the bottom stays in the first colour
        }
    }
    EXPECT_EQ(moved, 16);            // two edges of each side's two halves
    EXPECT_EQ(bandColoured, 8 + 8 + 4);  // the upper halves and the top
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

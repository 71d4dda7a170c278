// The renderer's parts that need no display: matrices, primitive meshes, the
// sky curve, the tint rule, what a frame gathers from the world, key mapping
// and UTF-8 decoding.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/app/Window.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlMath.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlyphCache.h"
#include "engine/render/gl/PrimitiveMeshes.h"
#include "engine/render/gl/SceneGather.h"
#include "engine/render/gl/SkyGradient.h"
#include "engine/ui/Selectable.h"
#include "tests/support/TestWorld.h"

namespace {
// Checks the renderer's display-free code against values known by other means: the transform
// hierarchy, plain geometry, hand-worked colours or a second gather. The gather tests load a scene
// from inline JSON into a TestWorld, run a SceneGather over it and read the resulting lists by
// index, so the order of those lists is part of what they test. The others call one function or
// class directly. expectNear compares vectors component by component with an absolute tolerance,
// and a tolerance of 0 asks for equality.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The world matrix is composed by hand as parent times child and held against
// Transform::TransformPoint, so Mat4::trs and the matrix product must apply scale, rotation and
// translation in the order the hierarchy does.
TEST(RenderMath, MatricesAgreeWithTheTransformHierarchy) {
    TestWorld tw;
    GameObject& parent = tw.world.createGameObject("Parent");
    GameObject& child = tw.world.createGameObject("Child");
    child.transform().setParent(&parent.transform(), false);
    parent.transform().setLocalPosition({1, 2, 3});
    parent.transform().setLocalEulerAngles({10, 40, -20});
    parent.transform().setLocalScale({2, 1, 0.5f});
    child.transform().setLocalPosition({-1, 0.5f, 4});
    child.transform().setLocalEulerAngles({0, -30, 15});
    auto local = [](const Transform& t) { return Mat4::trs(t.localPosition(), t.localRotation(), t.localScale()); };
    const Mat4 world = local(parent.transform()) * local(child.transform());
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0.3f, -2, 5}})
        expectNear(world.transformPoint(p), child.transform().TransformPoint(p), 1e-3f);
    // The inverse undoes the matrix.
    const Mat4 back = world.inverse() * world;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(back.at(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
    // Normals stay at right angles to transformed surfaces under uneven scale.
    const Vec3 tangent{1, 1, 0}, normal{1, -1, 0};
    // The normal matrix comes as three columns. Taking the parent's scale (2, 1, 0.5) alone, the
    // tangent (1, 1, 0) becomes (2, 1, 0). Scaling the normal the same way gives (2, -1, 0) and a
    // dot product of 3; dividing by the scale gives (0.5, -1, 0) and a dot product of 0.
    const auto n = world.normalMatrix();
    const Vec3 nw = n[0] * normal.x + n[1] * normal.y + n[2] * normal.z;
    EXPECT_NEAR(Vec3::Dot(nw, world.transformDirection(tangent)), 0.0f, 1e-4f);
}

TEST(RenderMath, TheViewLooksDownTheCameraForwardInsideTheClipVolume) {
    CameraView cam;
    cam.position = {0, 2, -10};
    const Quaternion q = Quaternion::Euler(20, 35, 0);
    cam.forward = q * Vec3::forward();
    cam.up = q * Vec3::up();
    cam.right = q * Vec3::right();
    const Mat4 vp = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 100) * cam.view();
    auto ndc = [&](Vec3 p) {
        auto c = vp.transform4(p);
        return Vec3{c[0] / c[3], c[1] / c[3], c[2] / c[3]};
    };
    // The expected z is taken from the result itself, so just x and y are checked here: a point
    // straight ahead must land in the middle of the screen.
    expectNear(ndc(cam.position + cam.forward * 10), {0, 0, ndc(cam.position + cam.forward * 10).z});
    EXPECT_GT(ndc(cam.position + cam.forward * 10 + cam.right).x, 0);  // right is right on screen
    EXPECT_GT(ndc(cam.position + cam.forward * 10 + cam.up).y, 0);     // up is up
    // OpenGL's depth range: the near plane at 0.3 maps to -1 and the far plane at 100 to 1.
    EXPECT_NEAR(ndc(cam.position + cam.forward * 0.3f).z, -1, 1e-3f);
    EXPECT_NEAR(ndc(cam.position + cam.forward * 100).z, 1, 1e-3f);
    // Tested before the division by w, because dividing by a negative w would mirror the point and
    // could put it back on the screen.
    EXPECT_LT(vp.transform4(cam.position - cam.forward * 5)[3], 0);  // behind the camera
}

TEST(RenderMath, PrimitivesAreUnitSizedAndWoundOutwards) {
    // Every shape at every detail level.
    for (int i = 0; i < 5 * kPrimitiveDetails; ++i) {
        // The quotient picks the shape and the remainder the detail level: with 3 levels, i = 7
        // would be shape 2 at detail 1. The cast relies on the shapes having the enum values 0 to
        // 4.
        const auto type = static_cast<PrimitiveType>(i / kPrimitiveDetails);
        SCOPED_TRACE(fmt::format("shape {} at detail {}", i / kPrimitiveDetails, i % kPrimitiveDetails));
        const MeshData m = buildPrimitiveMesh(type, i % kPrimitiveDetails);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : m.vertices) {
            const Vec3 p{v.px, v.py, v.pz};
            // The extra parentheses keep the macro from splitting the braces at their commas.
            EXPECT_NEAR((Vec3{v.nx, v.ny, v.nz}.magnitude()), 1.0f, 1e-4f);
            EXPECT_LE(p.magnitude(), primitiveBoundingRadius(type) + 1e-4f);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // Every shape spans -0.5..0.5 (a plane is flat; a capsule is stretched by the shader).
        EXPECT_NEAR(lo.x, -0.5f, 1e-3f);
        EXPECT_NEAR(hi.x, 0.5f, 1e-3f);
        EXPECT_NEAR(lo.z, -0.5f, 1e-3f);
        EXPECT_NEAR(hi.z, 0.5f, 1e-3f);
        if (type == PrimitiveType::Plane) EXPECT_NEAR(hi.y - lo.y, 0.0f, 1e-6f);
        else EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-3f);
        int outward = 0, degenerate = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& c = m.vertices[m.indices[t + 2]];
            const Vec3 pa{a.px, a.py, a.pz}, pb{b.px, b.py, b.pz}, pc{c.px, c.py, c.pz};
            // The cross product of two edges is perpendicular to the triangle, and swapping two
            // corners flips it. Its sign against an outward direction therefore tells the winding.
            const Vec3 n = Vec3::Cross(pb - pa, pc - pa);
            if (n.magnitude() < 1e-7f) {
                ++degenerate;  // at the poles and the capsule's unstretched body
                continue;
            }
            // The shapes are centred on the origin, so a triangle's centre, taken as a direction,
            // points outwards. The plane passes through the origin, where that direction lies in
            // the surface and the dot product would be 0, so it uses up instead.
            const Vec3 out = type == PrimitiveType::Plane ? Vec3::up() : (pa + pb + pc) / 3.0f;
            if (Vec3::Dot(n, out) > 0) ++outward;
            else ADD_FAILURE() << "triangle " << t / 3 << " faces inwards";
        }
        // Guards against a mesh whose triangles are all skipped as degenerate, which would get
        // through the loop without one check.
        EXPECT_GT(outward, 0);
    }
}

TEST(RenderMath, SkyGradientRunsThroughTheMaterialColours) {
    Material sky;
    sky.topColor = {0.1f, 0.2f, 0.9f};
    sky.horizonColor = {0.9f, 0.8f, 0.6f};
    sky.groundColor = {0.3f, 0.3f, 0.3f};
    auto same = [](Color a, Color b) {
        EXPECT_NEAR(a.r, b.r, 1e-5f);
        EXPECT_NEAR(a.g, b.g, 1e-5f);
        EXPECT_NEAR(a.b, b.b, 1e-5f);
    };
    same(skyGradient(sky, 1), sky.topColor);
    same(skyGradient(sky, 0), sky.horizonColor);
    same(skyGradient(sky, -1), sky.groundColor);
    // It leaves the horizon quickly: halfway up is mostly the top colour.
    const Color half = skyGradient(sky, 0.5f);
    // Blue is 0.9 at the top and 0.6 at the horizon. A straight blend would reach 0.75 halfway, as
    // near to one as to the other, so the result has to lie above that.
    EXPECT_LT(std::fabs(half.b - sky.topColor.b), std::fabs(half.b - sky.horizonColor.b));
    sky.exposure = 0.5f;
    same(skyGradient(sky, 1), sky.topColor * 0.5f);
}

TEST(RenderMath, SelectableTintsReplaceTheNormalColourOrMultiplyAnyOther) {
    TestWorld tw;
    GameObject& g = tw.world.createGameObject("Button");
    auto* b = g.addComponent<Button>();
    const Color fill = Color::FromBytes(60, 130, 230);
    struct Case {
        const char* what;
        Color normal, pressed, graphic;
        bool press, disable;
        Color expected;
    };
    // The rule turns on whether the graphic has the normal colour. If it does, the state's tint is
    // taken as it is, so a pressed fill becomes (40, 100, 190). If not, the tint multiplies the
    // graphic: (0.4, 0.8, 1.0) times 0.5 gives (0.2, 0.4, 0.5).
    const Case cases[] = {
        {"normal shows the graphic", fill, Color::FromBytes(40, 100, 190), fill, false, false, fill},
        {"pressed tint given absolutely", fill, Color::FromBytes(40, 100, 190), fill, true, false,
         Color::FromBytes(40, 100, 190)},
        {"white normal multiplies", Color::white(), Color{0.5f, 0.5f, 0.5f}, Color{1, 0.4f, 0.2f}, true, false,
         Color{0.5f, 0.2f, 0.1f}},
        {"disabled", fill, fill, fill, false, true, Color::FromBytes(110, 115, 125)},
        {"a graphic in another colour than a coloured normal tint multiplies", fill, Color{0.5f, 0.5f, 0.5f},
         Color{0.4f, 0.8f, 1.0f}, true, false, Color{0.2f, 0.4f, 0.5f}},
        {"so does its normal state", fill, fill, Color{1, 1, 1}, false, false, fill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->normalColor = c.normal;
        b->pressedColor = c.pressed;
        b->disabledColor = Color::FromBytes(110, 115, 125);
        b->interactable = !c.disable;
        if (c.press) b->pointerPressed();
        const Color got = tintedColor(c.graphic, *b);
        EXPECT_NEAR(got.r, c.expected.r, 1e-4f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-4f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-4f);
        // One button serves all the cases, so the press is undone here; otherwise the next case
        // would start pressed.
        if (c.press) b->pointerReleased();
    }
}

TEST(RenderMath, AFrameGathersWhatIsShownWithWorldMatricesAndCamerasByDepth) {
    TestWorld tw;
    tw.world.addSystem<RenderSystem>();
    // Of the four mesh renderers, Hidden's object is inactive and Off's component is disabled,
    // which leaves two. Rear is listed before Main although its depth is greater, so scene order
    // alone would give the wrong camera order.
    tw.loadInline("S", R"({"objects": [
        {"name": "Car", "transform": {"position": [1, 0, 2], "euler": [0, 90, 0]}, "components": [
            {"type": "MeshRenderer", "primitive": "Box"}], "children": [
            {"name": "Wheel", "transform": {"position": [0, 0, 1], "scale": [0.5, 0.5, 0.5]}, "components": [
                {"type": "MeshRenderer", "primitive": "Cylinder", "castShadows": false}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
        {"name": "Off", "components": [{"type": "MeshRenderer", "enabled": false}]},
        {"name": "Rear", "components": [{"type": "Camera", "depth": 2}]},
        {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "depth": -1}]},
        {"name": "Fill", "components": [{"type": "Light", "intensity": 0.2}]},
        {"name": "Sun", "components": [{"type": "Light", "intensity": 0.9, "color": [1, 0.5, 0.5]}]}
    ]})");
    SceneGather g;
    g.gather(tw.world);
    ASSERT_EQ(g.meshes.size(), 2u);
    expectNear(g.meshes[0].model.translation(), {1, 0, 2});
    expectNear(g.meshes[1].model.translation(), tw.obj("Car/Wheel")->transform().position());
    EXPECT_FALSE(g.meshes[1].castShadows);
    EXPECT_EQ(g.meshes[1].primitive, PrimitiveType::Cylinder);
    EXPECT_NEAR(g.meshes[1].radius, primitiveBoundingRadius(PrimitiveType::Cylinder) * 0.5f, 1e-4f);
    ASSERT_EQ(g.cameras.size(), 2u);
    EXPECT_EQ(&g.cameras[0].camera->gameObject(), tw.obj("Main"));
    EXPECT_EQ(&g.cameras[1].camera->gameObject(), tw.obj("Rear"));
    // The main light is the render settings' sun, else the brightest directional light.
    EXPECT_EQ(&g.mainLight(renderSettings())->light->gameObject(), tw.obj("Sun"));
    renderSettings().sun = tw.obj("Fill")->getComponent<Light>();
    EXPECT_EQ(&g.mainLight(renderSettings())->light->gameObject(), tw.obj("Fill"));
    // Light colours are stored with the intensity multiplied in: Sun's green 0.5 times 0.9 is
    // 0.45. Lights stay in scene order, which puts Sun at index 1.
    EXPECT_NEAR(g.lights[1].color.g, 0.45f, 1e-5f);
}

TEST(RenderMath, AnInterpolatingBodyIsDrawnAtItsInterpolatedPoseWithItsChildren) {
    TestWorld tw;
    tw.world.addSystem<PhysicsSystem>();
    tw.loadInline("S", R"({"objects": [
        {"name": "Crate", "transform": {"position": [0, 10, 0]}, "components": [
            {"type": "BoxCollider"}, {"type": "Rigidbody", "interpolation": "Interpolate"},
            {"type": "MeshRenderer"}], "children": [
            {"name": "Lid", "transform": {"position": [0, 1, 0]}, "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Plain", "transform": {"position": [3, 10, 0]}, "components": [
            {"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "MeshRenderer"}]}
    ]})");
    // Frames of 0.03 s against steps of 0.02 s leave the pose between two steps.
    for (int i = 0; i < 7; ++i) tw.world.frame(0.03);
    // Seven frames make 0.21 s, which is ten whole steps and half of an eleventh.
    auto* body = tw.obj("Crate")->getComponent<Rigidbody>();
    const Vec3 drawn = body->interpolatedPosition();
    // Without a gap between the drawn pose and the transform, the checks below would pass even if
    // the gather ignored interpolation.
    ASSERT_GT((drawn - tw.obj("Crate")->transform().position()).magnitude(), 1e-3f);
    SceneGather g;
    g.gather(tw.world);
    ASSERT_EQ(g.meshes.size(), 3u);
    expectNear(g.meshes[0].model.translation(), drawn);
    // The lid has no body of its own, so it is placed from its parent's drawn pose: the local
    // offset (0, 1, 0) turned by the interpolated rotation. Placed from the parent's transform, it
    // would come apart from the crate.
    expectNear(g.meshes[1].model.translation(), drawn + body->interpolatedRotation() * Vec3{0, 1, 0});
    expectNear(g.meshes[2].model.translation(), tw.obj("Plain")->transform().position());
}

TEST(RenderMath, KeptMatricesFollowEveryChangeBetweenGathers) {
    TestWorld tw;
    tw.loadInline("S", R"({"objects": [
        {"name": "Car", "transform": {"position": [1, 0, 2]}, "components": [{"type": "MeshRenderer"}], "children": [
            {"name": "Wheel", "transform": {"position": [0, 0, 1]}, "components": [{"type": "MeshRenderer"}]}]},
        {"name": "Sign", "transform": {"position": [5, 0, 0]}, "components": [{"type": "MeshRenderer"}]}
    ]})");
    GameObject* car = tw.obj("Car");
    GameObject* wheel = tw.obj("Car/Wheel");
    GameObject* sign = tw.obj("Sign");
    SceneGather g;
    // The gather kept from the frames before must draw what a fresh one draws, whatever changed.
    auto expectFresh = [&](const char* what) {
        SCOPED_TRACE(what);
        g.gather(tw.world);
        SceneGather fresh;
        fresh.gather(tw.world);
        // A failed assert leaves just this lambda, so the indexing below stays in range and the
        // later changes are still tried.
        ASSERT_EQ(g.meshes.size(), fresh.meshes.size());
        for (size_t i = 0; i < g.meshes.size(); ++i) {
            EXPECT_EQ(g.meshes[i].model.m, fresh.meshes[i].model.m) << i;
            EXPECT_NEAR(g.meshes[i].radius, fresh.meshes[i].radius, 0) << i;
            expectNear(g.meshes[i].normalMatrix[0], fresh.meshes[i].normalMatrix[0], 0);
        }
    };
    expectFresh("first");
    expectFresh("nothing changed");
    car->transform().setLocalPosition({4, 0, 0});
    expectFresh("the parent moved");
    wheel->transform().setLocalScale({2, 2, 2});
    expectFresh("the child grew");
    car->transform().setLocalRotation(Quaternion::Euler({0, 45, 0}));
    expectFresh("the parent turned");
    sign->setActive(false);
    expectFresh("an object hidden");
    // No gather runs between these two changes, so the kept gather meets both at once: the wheel's
    // new parent and that parent's return to view.
    wheel->transform().setParent(&sign->transform());
    sign->setActive(true);
    expectFresh("the child moved to another parent, shown again");
    car->setActive(false);
    expectFresh("the first object hidden: the walk shifts");
    car->setActive(true);
    expectFresh("shown again");
}

TEST(RenderMath, TheWalkNotesTheOutermostCanvasesInSceneOrder) {
    TestWorld tw;
    tw.loadInline("S", R"({"objects": [
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Inner", "components": [{"type": "Canvas"}]}]},
        {"name": "Off", "components": [{"type": "Canvas", "enabled": false}], "children": [
            {"name": "Below", "components": [{"type": "Canvas"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Canvas"}]},
        {"name": "Holder", "children": [{"name": "Menu", "components": [{"type": "Canvas"}]}]}
    ]})");
    SceneGather g;
    g.gather(tw.world);
    // Off counts although its canvas is disabled, and it also covers Below, which is therefore not
    // listed. The inactive Hidden is left out, and Holder, having no canvas, lets the walk go on
    // down to Menu.
    const std::vector<const GameObject*> expected{tw.obj("Hud"), tw.obj("Off"), tw.obj("Holder/Menu")};
    EXPECT_EQ(g.canvasObjects, expected);
}

TEST(RenderMath, SdlKeysMapToTheGameKeys) {
    const std::pair<int, KeyCode> cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_d, KeyCode::D},         {SDLK_w, KeyCode::W},
        {SDLK_s, KeyCode::S},           {SDLK_z, KeyCode::Z},         {SDLK_SPACE, KeyCode::Space},
        {SDLK_0, KeyCode::Alpha0},      {SDLK_9, KeyCode::Alpha9},    {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_UP, KeyCode::UpArrow},    {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_F5, KeyCode::None},
    };
    for (const auto& [sdl, key] : cases) EXPECT_EQ(keyCodeFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

TEST(RenderMath, Utf8DecodesAndReplacesBrokenBytes) {
    // A broken sequence costs one U+FFFD and must not swallow what follows: after the lead byte
    // E0, the byte 41 is still read as A. The four bytes F0 9F 9A 97 make the single code point
    // U+1F697.
    const std::pair<std::string, std::u32string> cases[] = {
        {"abc", U"abc"},
        {"배달", U"배달"},
        {"1ᵉʳ", U"1ᵉʳ"},
        {"\xF0\x9F\x9A\x97", U"\U0001F697"},
        {"a\xC3", U"a\uFFFD"},        // cut short
        {"\xE0\x41x", U"\uFFFDAx"},  // a lead byte without its continuation
        {"\xFF!", U"\uFFFD!"},
    };
    // The vector is reused across the cases, so decodeUtf8 has to drop what the last call left in
    // it.
    std::vector<char32_t> out;
    for (const auto& [in, expected] : cases) {
        GlyphCache::decodeUtf8(in, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), expected) << in;
    }
}
}  // namespace

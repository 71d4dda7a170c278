// The 3D view in a real OpenGL context: sky, primitives, lights, fog, shadows,
// trails, particles and camera viewports, checked by pixels that must hold.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#ifdef __GLIBC__
#endif

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/SkyGradient.h"
#include "tests/engine/render/gl/GlTestSupport.h"

using namespace gltest;

namespace {
constexpr Color kRed = Color::FromBytes(230, 60, 50);
constexpr Color kFog = Color::FromBytes(200, 180, 150);

std::string camera(const std::string& extra = "", const std::string& transform = "") {
    return fmt::format(R"({{"name": "Cam", "tag": "MainCamera"{},
        "components": [{{"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor",
                        "backgroundColor": [0, 0, 0, 1]{}}}]}})",
                       transform.empty() ? "" : ", \"transform\": " + transform, extra);
}

std::string mesh(const std::string& name, const std::string& primitive, const std::string& material,
                 const std::string& transform, const std::string& extra = "") {
    return fmt::format(R"({{"name": "{}", "transform": {},
        "components": [{{"type": "MeshRenderer", "primitive": "{}", "material": "{}"{}}}]}})",
                       name, transform, primitive, material, extra);
}

// The sun straight overhead ("Sun"), casting shadows of the given kind ("Hard" or "Soft").
std::string overheadSun(const char* shadows) {
    return fmt::format(R"({{"name": "Sun", "transform": {{"euler": [90, 0, 0]}},
        "components": [{{"type": "Light", "lightType": "Directional", "intensity": 0.7,
                        "shadows": "{}", "shadowStrength": 1}}]}})",
                       shadows);
}

std::string scene(const std::vector<std::string>& objects) {
    std::string s = R"({"objects": [)";
    for (size_t i = 0; i < objects.size(); ++i) s += (i ? ", " : "") + objects[i];
    return s + "]}";
}

class GlRender3d : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        // Flat white ambient and no lights: a lit surface shows its material colour exactly.
        render->settings.ambientMode = AmbientMode::Flat;
        render->settings.ambientLight = Color::white();
        render->settings.ambientIntensity = 1.0f;
        material("materials/t-red.mat.json", kRed);
        material("materials/t-white.mat.json", Color::white());
    }
    std::shared_ptr<Material> material(const std::string& path, Color c) {
        auto m = std::make_shared<Material>();
        m->color = c;
        tw->assets.put<Material>(path, m);
        return m;
    }
    // Window pixel (top row first) of a world point seen by the main camera.
    std::pair<int, int> project(Vec3 p, int width = kWidth, int height = kHeight) {
        SceneGather g;
        g.gather(tw->world);
        EXPECT_FALSE(g.cameras.empty());
        const Camera& c = *g.cameras[0].camera;
        const Mat4 vp = Mat4::perspective(c.fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                                          c.nearClipPlane, c.farClipPlane) *
                        g.cameras[0].view();
        auto clip = vp.transform4(p);
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        return {static_cast<int>((x + 1) * 0.5f * static_cast<float>(width)),
                static_cast<int>((1 - y) * 0.5f * static_cast<float>(height))};
    }
};

TEST_F(GlRender3d, SkyGradientRunsFromTheTopColourDownToTheHorizon) {
    auto sky = std::make_shared<Material>();
    sky->shader = "Skybox";
    sky->topColor = Color::FromBytes(40, 90, 220);
    sky->horizonColor = Color::FromBytes(240, 200, 160);
    sky->groundColor = Color::FromBytes(60, 60, 60);
    render->settings.skybox = sky;
    load(scene({camera(R"(, "clearFlags": "Skybox")")}));
    Picture p = draw();
    // The top row looks up by half the field of view.
    const float ty = std::tan(30.0f * Mathf::Deg2Rad) * (1.0f - 1.0f / kHeight);
    const float topY = ty / std::sqrt(1 + ty * ty);
    EXPECT_LE(distance(p.at(kWidth / 2, 0), toRgb(skyGradient(*sky, topY))), 2) << p.at(kWidth / 2, 0);
    EXPECT_LE(distance(p.at(kWidth / 2, 0), toRgb(sky->topColor)), 40);
    // Eye level is the horizon; below it the ground colour takes over.
    EXPECT_LE(distance(p.at(kWidth / 2, kHeight / 2 - 1), toRgb(sky->horizonColor)), 4);
    EXPECT_LE(distance(p.at(kWidth / 2, kHeight - 1), toRgb(skyGradient(*sky, -topY))), 2);

    // A camera that clears to its colour, or a world without a sky material, shows the background.
    obj("Cam")->getComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    obj("Cam")->getComponent<Camera>()->backgroundColor = Color::FromBytes(10, 200, 30);
    EXPECT_LE(distance(draw().at(kWidth / 2, 0), {10, 200, 30}), 1);
    obj("Cam")->getComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    render->settings.skybox = nullptr;
    EXPECT_LE(distance(draw().at(kWidth / 2, 0), {10, 200, 30}), 1);
}

TEST_F(GlRender3d, EveryPrimitiveIsDrawnFacingTheCameraInItsMaterialColour) {
    struct Case {
        const char* primitive;
        const char* transform;
    };
    const Case cases[] = {
        {"Box", R"({"position": [0, 0, 5]})"},
        {"Sphere", R"({"position": [0, 0, 5]})"},
        {"Cylinder", R"({"position": [0, 0, 5]})"},
        {"Capsule", R"({"position": [0, 0, 5], "scale": [1, 2, 1]})"},
        {"Plane", R"({"position": [0, 0, 5], "euler": [-90, 0, 0]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primitive);
        tw = std::make_unique<TestWorld>(assetsDir());
        render = &tw->world.addSystem<RenderSystem>();
        render->settings.ambientMode = AmbientMode::Flat;
        render->settings.ambientLight = Color::white();
        material("materials/t-red.mat.json", kRed);
        load(scene({camera(), mesh("Thing", c.primitive, "materials/t-red.mat.json", c.transform)}));
        Picture p = draw();
        EXPECT_LE(distance(p.at(kWidth / 2, kHeight / 2), toRgb(kRed)), 1) << p.at(kWidth / 2, kHeight / 2);
        // Unit size: 1.3 m above the centre is clear of every shape.
        EXPECT_LE(distance(p.at(kWidth / 2, kHeight / 2 - 80), {0, 0, 0}), 1);
    }
}

TEST_F(GlRender3d, HiddenDisabledAndMaskedRenderersAreNotDrawn) {
    const std::string box = mesh("Box", "Box", "materials/t-red.mat.json", R"({"position": [0, 0, 5]})");
    struct Case {
        const char* what;
        std::function<void(GlRender3d&)> change;
    };
    const Case cases[] = {
        {"drawn", [](GlRender3d&) {}},
        {"object hidden", [](GlRender3d& t) { t.obj("Box")->setActive(false); }},
        {"renderer disabled", [](GlRender3d& t) { t.obj("Box")->getComponent<MeshRenderer>()->setEnabled(false); }},
        {"layer not in the culling mask",
         [](GlRender3d& t) {
             t.obj("Box")->layer = 8;
             t.obj("Cam")->getComponent<Camera>()->cullingMask = ~(1 << 8);
         }},
        {"object destroyed", [](GlRender3d& t) { destroy(t.obj("Box")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = load(scene({camera(), box}));
        c.change(*this);
        const Rgb centre = draw(0).at(kWidth / 2, kHeight / 2);
        const bool drawn = std::string(c.what) == "drawn";
        EXPECT_LE(distance(centre, drawn ? toRgb(kRed) : Rgb{0, 0, 0}), 1) << centre;
        tw->world.destroyScene(s);
    }
}

TEST_F(GlRender3d, DirectionalLightAddsItsColourTimesIntensityToTheAmbient) {
    render->settings.ambientLight = Color{0.2f, 0.2f, 0.2f};
    load(scene({camera(), mesh("Box", "Box", "materials/t-white.mat.json", R"({"position": [0, 0, 5]})"),
                R"({"name": "Sun", "components": [{"type": "Light", "lightType": "Directional",
                    "color": [1, 0.5, 0.25], "intensity": 0.8}]})"}));
    // The light shines along +Z, straight onto the face the camera sees.
    const Rgb lit = draw().at(kWidth / 2, kHeight / 2);
    EXPECT_LE(distance(lit, toRgb(Color{0.2f + 0.8f, 0.2f + 0.4f, 0.2f + 0.2f})), 2) << lit;
    // Turned away, it adds nothing.
    obj("Sun")->transform().setEulerAngles({0, 180, 0});
    EXPECT_LE(distance(draw().at(kWidth / 2, kHeight / 2), toRgb(Color{0.2f, 0.2f, 0.2f})), 2);
    // Disabled lights do not shine.
    obj("Sun")->transform().setEulerAngles({0, 0, 0});
    obj("Sun")->getComponent<Light>()->setEnabled(false);
    EXPECT_LE(distance(draw().at(kWidth / 2, kHeight / 2), toRgb(Color{0.2f, 0.2f, 0.2f})), 2);
}

TEST_F(GlRender3d, FogFadesDistantThingsIntoTheFogColour) {
    load(scene({camera(), mesh("Box", "Box", "materials/t-red.mat.json", R"({"position": [0, 0, 40], "scale": [8, 8, 1]})")}));
    // The face seen is 39.5 m away (the box is 1 m deep).
    const float d = 39.5f;
    struct Case {
        const char* what;
        bool fog;
        FogMode mode;
        float expectedFactor;  // part of the material colour left
    };
    const Case cases[] = {
        {"off", false, FogMode::Linear, 1.0f},
        {"linear 0..79", true, FogMode::Linear, 0.5f},
        {"exponential", true, FogMode::Exponential, std::exp(-0.02f * d)},
        {"exponential squared", true, FogMode::ExponentialSquared, std::exp(-(0.02f * d) * (0.02f * d))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSettings& rs = render->settings;
        rs.fog = c.fog;
        rs.fogMode = c.mode;
        rs.fogColor = kFog;
        rs.fogStartDistance = 0;
        rs.fogEndDistance = 2 * d;
        rs.fogDensity = 0.02f;
        const Rgb got = draw().at(kWidth / 2, kHeight / 2);
        EXPECT_LE(distance(got, toRgb(Color::Lerp(kFog, kRed, c.expectedFactor))), 3) << got;
    }
}

TEST_F(GlRender3d, FogHoldsAlongAGroundThatRunsFarIntoIt) {
    // One big plane from under the camera to well past the fog's end: each of its few triangles
    // spans most of the fog, so the fog must come right between their corners at every depth.
    load(scene({camera("", R"({"position": [0, 2, 0]})"),
                mesh("Ground", "Plane", "materials/t-white.mat.json", R"({"position": [0, 0, 150], "scale": [200, 1, 300]})")}));
    RenderSettings& rs = render->settings;
    rs.fog = true;
    rs.fogColor = kFog;
    rs.fogStartDistance = 10;
    rs.fogEndDistance = 60;
    rs.fogDensity = 0.03f;
    struct Case {
        const char* what;
        FogMode mode;
        float (*factor)(float depth);  // share of the material colour left
    };
    const Case cases[] = {
        {"linear 10..60", FogMode::Linear, [](float z) { return std::clamp((60 - z) / 50, 0.0f, 1.0f); }},
        {"exponential", FogMode::Exponential, [](float z) { return std::exp(-0.03f * z); }},
        {"exponential squared", FogMode::ExponentialSquared, [](float z) { return std::exp(-(0.03f * z) * (0.03f * z)); }},
    };
    for (const Case& c : cases) {
        rs.fogMode = c.mode;
        const Picture p = draw();
        for (float z : {5.0f, 15.0f, 35.0f, 55.0f, 90.0f}) {
            SCOPED_TRACE(fmt::format("{} at {} m", c.what, z));
            const auto [x, y] = project({0, 0, z});
            EXPECT_LE(distance(p.at(x, y), toRgb(Color::Lerp(kFog, Color::white(), c.factor(z)))), 3) << p.at(x, y);
        }
    }
}

TEST_F(GlRender3d, MainLightCastsShadowsAsTheQualitySettingsAllow) {
    render->settings.ambientLight = Color{0.3f, 0.3f, 0.3f};
    load(scene({camera("", R"({"position": [0, 10, -10], "euler": [45, 0, 0]})"),
                mesh("Ground", "Plane", "materials/t-white.mat.json", R"({"scale": [60, 1, 60]})"),
                mesh("Slab", "Box", "materials/t-red.mat.json", R"({"position": [0, 4, 4], "scale": [3, 0.2, 3]})"),
                overheadSun("Soft")}));
    render->settings.sun = obj("Sun")->getComponent<Light>();
    const auto under = project({0, 0, 4}), open = project({6, 0, 4});
    struct Case {
        const char* what;
        ShadowQuality quality;
        LightShadows light;
        bool castsOnGround;
        bool castsFromSlab;
        int lookups;  // map lookups a lit fragment makes: each one costs every fragment on llvmpipe
    };
    const Case cases[] = {
        {"soft", ShadowQuality::All, LightShadows::Soft, true, true, 4},
        {"hard", ShadowQuality::All, LightShadows::Hard, true, true, 1},
        {"hard only", ShadowQuality::HardOnly, LightShadows::Soft, true, true, 1},
        {"quality off", ShadowQuality::Disable, LightShadows::Soft, false, true, 0},
        {"light without shadows", ShadowQuality::All, LightShadows::None, false, true, 0},
        {"slab does not cast", ShadowQuality::All, LightShadows::Hard, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render->quality.shadows = c.quality;
        obj("Sun")->getComponent<Light>()->shadows = c.light;
        obj("Slab")->getComponent<MeshRenderer>()->castShadows = c.castsFromSlab;
        Picture p = draw();
        const Rgb lit = p.at(open.first, open.second), shade = p.at(under.first, under.second);
        EXPECT_LE(distance(lit, {255, 255, 255}), 2) << lit;
        const Rgb expected = c.castsOnGround && c.castsFromSlab ? toRgb(Color{0.3f, 0.3f, 0.3f}) : lit;
        EXPECT_LE(distance(shade, expected), 3) << shade;
        EXPECT_EQ(renderer->stats().shadowLookups, c.lookups);
    }
    // The shadows end at the shadow distance.
    render->quality.shadows = ShadowQuality::All;
    obj("Slab")->getComponent<MeshRenderer>()->castShadows = true;
    render->quality.shadowDistance = 5;
    Picture p = draw();
    EXPECT_LE(distance(p.at(under.first, under.second), {255, 255, 255}), 2);
}

TEST_F(GlRender3d, AFarSlabsShadowFallsUnderItAsANearOnesDoes) {
    // One slab near the camera (the near map) and one far down the view (the far map, drawn in a
    // corner of its layer): each shadow lies right under its slab, the ground beside both lit.
    render->settings.ambientLight = Color{0.3f, 0.3f, 0.3f};
    load(scene({camera("", R"({"position": [0, 10, -10], "euler": [20, 0, 0]})"),
                mesh("Ground", "Plane", "materials/t-white.mat.json", R"({"scale": [300, 1, 300]})"),
                mesh("Near", "Box", "materials/t-red.mat.json", R"({"position": [0, 4, 6], "scale": [3, 0.2, 3]})"),
                mesh("Far", "Box", "materials/t-red.mat.json", R"({"position": [0, 4, 45], "scale": [8, 0.2, 8]})"),
                overheadSun("Hard")}));
    render->settings.sun = obj("Sun")->getComponent<Light>();
    render->quality.shadows = ShadowQuality::All;
    render->quality.shadowDistance = 100;
    const Picture p = draw();
    const Rgb shade = toRgb(Color{0.3f, 0.3f, 0.3f});
    for (float z : {6.0f, 45.0f}) {
        SCOPED_TRACE(z);
        const auto under = project({0, 0, z}), beside = project({z > 20 ? 14.0f : 6.0f, 0, z});
        EXPECT_LE(distance(p.at(under.first, under.second), shade), 3) << p.at(under.first, under.second);
        EXPECT_LE(distance(p.at(beside.first, beside.second), {255, 255, 255}), 2) << p.at(beside.first, beside.second);
    }
}

TEST_F(GlRender3d, ShadowEdgesAreSmoothAndSoftShadowsHaveTheWiderEdge) {
    // A long bar high above the camera, turned against the shadow map's axes, throws a straight
    // shadow edge across a wide ground, with the sun straight down (at 1280 x 720). The ground is
    // a slab, which casts too, so the map spans the whole view, as on a course.
    constexpr int kW = 1280, kH = 720;
    render->settings.ambientLight = Color{0.3f, 0.3f, 0.3f};
    load(scene({camera("", R"({"position": [0, 3, -6], "euler": [25, 0, 0]})"),
                mesh("Ground", "Box", "materials/t-white.mat.json",
                     R"({"position": [0, -0.5, 0], "scale": [300, 1, 300]})"),
                mesh("Bar", "Box", "materials/t-red.mat.json",
                     R"({"position": [-1, 6, 8], "euler": [0, -15, 0], "scale": [2, 0.2, 30]})"),
                overheadSun("Soft")}));
    render->settings.sun = obj("Sun")->getComponent<Light>();
    struct Edge {
        double worstStep = 0;  // pixels off the straight line
        double width = 0;      // pixels from 20 % to 80 % shade, on average
    };
    // The shadow's left edge in the rows where the bar's middle part falls.
    auto leftEdge = [&](const Picture& p) {
        const int top = project({0, 0, 12}, kW, kH).second, bottom = project({0, 0, 5}, kW, kH).second;
        std::vector<std::pair<double, double>> points;
        double widths = 0;
        for (int y = top; y <= bottom; ++y) {
            auto shade = [&](int x) { return (255.0 - p.at(x, y).g) / (255.0 - 77.0); };  // 0 lit .. 1 in shadow
            int x = 0;
            while (x < kW && shade(x) < 0.5) ++x;
            if (x == 0 || x >= kW) continue;
            const double before = shade(x - 1), after = shade(x);
            points.emplace_back(y, x - 1 + (0.5 - before) / (after - before));
            int from = x, to = x;
            while (from > 0 && shade(from - 1) > 0.2) --from;
            while (to < kW - 1 && shade(to) < 0.8) ++to;
            widths += to - from;
        }
        EXPECT_GT(points.size(), 50u);
        // A straight line through the crossings, and how far the worst one lies off it.
        double sy = 0, sx = 0, syy = 0, sxy = 0;
        for (auto [y, x] : points) {
            sy += y;
            sx += x;
            syy += y * y;
            sxy += x * y;
        }
        const double n = static_cast<double>(points.size());
        const double slope = (n * sxy - sy * sx) / (n * syy - sy * sy), offset = (sx - slope * sy) / n;
        Edge e;
        for (auto [y, x] : points) e.worstStep = std::max(e.worstStep, std::fabs(x - (slope * y + offset)));
        e.width = widths / n;
        return e;
    };
    struct Case {
        const char* what;
        ShadowQuality quality;
        ShadowResolution resolution;
        float distance;
        LightShadows light;
    };
    // The medium and high quality rows of the settings: hard only at medium resolution; hard and
    // soft at very high, the light's own kind.
    const Case cases[] = {
        {"medium quality", ShadowQuality::HardOnly, ShadowResolution::Medium, 75, LightShadows::Soft},
        {"high quality, hard light", ShadowQuality::All, ShadowResolution::VeryHigh, 150, LightShadows::Hard},
        {"high quality, soft light", ShadowQuality::All, ShadowResolution::VeryHigh, 150, LightShadows::Soft},
    };
    Edge edges[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        render->quality.shadows = cases[i].quality;
        render->quality.shadowResolution = cases[i].resolution;
        render->quality.shadowDistance = cases[i].distance;
        obj("Sun")->getComponent<Light>()->shadows = cases[i].light;
        edges[i] = leftEdge(draw(1, kW, kH));
        EXPECT_LE(edges[i].worstStep, 2.0) << "pixels off the straight edge";
    }
    EXPECT_GT(edges[2].width, edges[1].width * 1.5) << "hard " << edges[1].width << " px, soft " << edges[2].width;
}

TEST_F(GlRender3d, TrailsAndParticlesAreDrawn) {
    load(scene({camera(),
                R"({"name": "Streak", "transform": {"position": [-2, 0, 9]},
                    "components": [{"type": "TrailRenderer", "time": 10, "width": 0.4, "endWidth": 0.4,
                                    "color": [0, 1, 0, 1], "endColor": [0, 1, 0, 1], "minVertexDistance": 0.05}]})",
                R"({"name": "Sparks", "transform": {"position": [0, 1, 5]},
                    "components": [{"type": "ParticleSystem", "startSpeed": 0, "startSize": 0.5, "startLifetime": 2,
                                    "emissionRate": 20, "startColor": [0, 0, 1, 1]}]})"}));
    for (int i = 0; i <= 20; ++i) {
        obj("Streak")->transform().setPosition({-2.0f + 0.2f * static_cast<float>(i), 0, 9});
        tw->frames(1);
    }
    Picture p = draw(0);
    const auto mid = project({0, 0, 9}), above = project({0, 0.5f, 9}), spark = project({0, 1, 5});
    EXPECT_LE(distance(p.at(mid.first, mid.second), {0, 255, 0}), 3) << p.at(mid.first, mid.second);
    EXPECT_LE(distance(p.at(above.first, above.second), {0, 0, 0}), 1);
    EXPECT_LE(distance(p.at(spark.first, spark.second), {0, 0, 255}), 3) << p.at(spark.first, spark.second);

    // A stopped system shows nothing.
    obj("Sparks")->getComponent<ParticleSystem>()->Stop();
    p = draw(0);
    EXPECT_LE(distance(p.at(spark.first, spark.second), {0, 0, 0}), 1);
}

TEST_F(GlRender3d, ATrailRunningBackUnderTheCameraFadesBeforeItReachesTheScreensEdge) {
    // A chase camera's view of a car's exhaust trail: the car drives away from a point just behind
    // the camera to 11 m ahead, 1.2 m below the camera.
    load(scene({camera(),
                R"({"name": "Smoke", "transform": {"position": [0, -1.2, -1]},
                    "components": [{"type": "TrailRenderer", "time": 10, "width": 0.5, "endWidth": 0.5,
                                    "color": [1, 1, 1, 1], "endColor": [1, 1, 1, 1], "minVertexDistance": 0.05}]})"}));
    for (int i = 0; i <= 60; ++i) {
        obj("Smoke")->transform().setPosition({0, -1.2f, -1.0f + 0.2f * static_cast<float>(i)});
        tw->frames(1);
    }
    const Picture p = draw(0);
    const auto far = project({0, -1.2f, 10});
    EXPECT_GT(p.at(far.first, far.second).r, 200) << "the trail away from the camera is drawn";

    for (int y = kHeight - 6; y < kHeight; ++y)
        EXPECT_LE(distance(p.at(kWidth / 2, y), {0, 0, 0}), 2) << "row " << y << ": " << p.at(kWidth / 2, y);
}

TEST_F(GlRender3d, CamerasDrawByDepthIntoTheirViewportRects) {
    load(scene({camera(), mesh("Box", "Box", "materials/t-red.mat.json", R"({"position": [0, 0, 5]})"),
                R"({"name": "Mirror", "components": [{"type": "Camera", "depth": 1, "clearFlags": "SolidColor",
                    "backgroundColor": [0, 0, 1, 1], "rect": [0.75, 0.75, 0.25, 0.25]}]})"}));
    Picture p = draw();
    EXPECT_LE(distance(p.at(kWidth / 2, kHeight / 2), toRgb(kRed)), 1);
    EXPECT_LE(distance(p.at(kWidth - 4, 4), {0, 0, 255}), 1);           // top right: the mirror's own clear
    EXPECT_LE(distance(p.at(kWidth * 7 / 8, kHeight / 8), toRgb(kRed)), 1);  // and the box it sees
    EXPECT_LE(distance(p.at(4, 4), {0, 0, 0}), 1);
    // With a lower depth it draws first and the main camera covers it.
    obj("Mirror")->getComponent<Camera>()->depth = -1;
    EXPECT_LE(distance(draw().at(kWidth - 4, 4), {0, 0, 0}), 1);
}

}  // namespace

// ---------------------------------------------------------------- what a frame draws

namespace {
// A figure as the game builds its walkers and zombies: an object holding legs, torso, head and two
// arms held out in front, 1.8 m tall.
std::string figure(const std::string& name, Vec3 at) {
    auto part = [](const char* n, const char* p, const char* mat, const char* pos, const char* size) {
        return fmt::format(R"({{"name": "{}", "transform": {{"position": {}, "scale": {}}},
            "components": [{{"type": "MeshRenderer", "primitive": "{}", "material": "{}"}}]}})",
                           n, pos, size, p, mat);
    };
    return fmt::format(R"({{"name": "{}", "transform": {{"position": [{}, {}, {}]}}, "children": [{}, {}, {}, {}, {}]}})",
                       name, at.x, at.y, at.z,
                       part("Legs", "Box", "materials/t-red.mat.json", "[0, 0.425, 0]", "[0.4, 0.85, 0.26]"),
                       part("Torso", "Box", "materials/t-red.mat.json", "[0, 1.17, 0]", "[0.44, 0.64, 0.3]"),
                       part("Head", "Sphere", "materials/t-white.mat.json", "[0, 1.64, 0.02]", "[0.32, 0.32, 0.32]"),
                       part("ArmL", "Box", "materials/t-white.mat.json", "[-0.216, 1.36, 0.3]", "[0.1, 0.1, 0.6]"),
                       part("ArmR", "Box", "materials/t-white.mat.json", "[0.216, 1.36, 0.3]", "[0.1, 0.1, 0.6]"));
}
long long verticesOf(PrimitiveType p, int detail = 0) {
    return static_cast<long long>(buildPrimitiveMesh(p, detail).vertices.size());
}
}  // namespace

TEST_F(GlRender3d, MultisampledViewsReachTheFrameAtFullSizeAndScaled) {
    // A red box in the middle, black around: the picture is the same whether the view is
    // drawn straight, multisampled at full size (resolved into the frame at once) or multisampled
    // at another size (resolved, then scaled).
    load(scene({camera(), mesh("Seen", "Box", "materials/t-red.mat.json", R"({"position": [0, 0, 6]})")}));
    struct Case {
        int msaa;
        float scale;
    };
    for (const Case c : {Case{1, 1.0f}, Case{2, 1.0f}, Case{4, 1.0f}, Case{2, 0.5f}}) {
        SCOPED_TRACE(fmt::format("{} samples at {} of the size", c.msaa, c.scale));
        auto pipeline = std::make_shared<RenderPipelineAsset>();
        pipeline->msaa = c.msaa;
        pipeline->renderScale = c.scale;
        render->quality.setRenderPipeline(pipeline);
        const Picture p = draw();
        EXPECT_LE(distance(p.at(kWidth / 2, kHeight / 2), toRgb(kRed)), 2) << p.at(kWidth / 2, kHeight / 2);
        EXPECT_LE(distance(p.at(4, 4), {0, 0, 0}), 2) << p.at(4, 4);
    }
    render->quality.setRenderPipeline(nullptr);
}

TEST_F(GlRender3d, MeshesOutsideTheViewAreNotDrawnAndTheTotalsCountWhatIs) {
    load(scene({camera(),
                mesh("Seen", "Box", "materials/t-red.mat.json", R"({"position": [0, 0, 10]})"),
                mesh("Behind", "Box", "materials/t-red.mat.json", R"({"position": [0, 0, -10]})"),
                mesh("Aside", "Sphere", "materials/t-red.mat.json", R"({"position": [60, 0, 10]})")}));
    Picture p = draw();
    EXPECT_LE(distance(p.at(kWidth / 2, kHeight / 2), toRgb(kRed)), 2);
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.meshesDrawn, 1);
    EXPECT_EQ(s.instances, 1);
    EXPECT_EQ(s.vertices, verticesOf(PrimitiveType::Box));
    EXPECT_EQ(s.shadowCasters, 0);
    // Turned towards the sphere, the camera draws it and not the box.
    obj("Cam")->transform().setRotation(Quaternion::LookRotation(Vec3{60, 0, 10}.normalized()));
    draw();
    EXPECT_EQ(renderer->stats().meshesDrawn, 1);
    EXPECT_EQ(renderer->stats().instances, 1);
    EXPECT_EQ(renderer->stats().vertices, verticesOf(PrimitiveType::Sphere, meshDetail(PrimitiveType::Sphere, 0.5f * 312 / 60.8f)));
}

TEST_F(GlRender3d, NearFiguresKeepEveryPartAndFarOnesTakeFewerPieces) {
    load(scene({camera("", R"({"position": [0, 1.2, 0]})"), figure("Near", {0, 0, 4}), figure("Far", {3, 0, 27}),
                figure("VeryFar", {3, 0, 60})}));
    // Only the near one.
    obj("Far")->setActive(false);
    obj("VeryFar")->setActive(false);
    Picture p = draw();
    const RenderStats near = renderer->stats();
    EXPECT_EQ(near.meshesDrawn, 5);
    EXPECT_EQ(near.instances, 5);
    EXPECT_EQ(near.vertices, 4 * verticesOf(PrimitiveType::Box) + verticesOf(PrimitiveType::Sphere, 0));
    const auto head = project({0, 1.64f, 4.02f}), body = project({0, 0.9f, 4});
    EXPECT_LE(distance(p.at(head.first, head.second), {255, 255, 255}), 2);
    EXPECT_LE(distance(p.at(body.first, body.second), toRgb(kRed)), 2);
    // The far one alone (about 18 pixels in radius), then the very far one (about 8): legs and torso
    // as one box, the head a band of its colour on top, the arms (under a pixel and a quarter across)
    // left out.
    struct FarForm {
        const char* name;
        Vec3 body, head;
    };
    const char* shown = "Near";
    for (const FarForm& f : {FarForm{"Far", {3, 0.9f, 27}, {3, 1.64f, 27.02f}},
                             FarForm{"VeryFar", {3, 0.9f, 60}, {3, 1.66f, 60}}}) {
        SCOPED_TRACE(f.name);
        obj(shown)->setActive(false);
        obj(f.name)->setActive(true);
        shown = f.name;
        p = draw();
        const RenderStats far = renderer->stats();
        EXPECT_EQ(far.meshesDrawn, 5);
        EXPECT_EQ(far.instances, 1);
        EXPECT_EQ(far.vertices, verticesOf(PrimitiveType::Box, kBandedBoxDetail));
        const auto farBody = project(f.body), farHead = project(f.head);
        EXPECT_LE(distance(p.at(farBody.first, farBody.second), toRgb(kRed)), 2);
        EXPECT_LE(distance(p.at(farHead.first, farHead.second), {255, 255, 255}), 2);
    }
    // All three: each keeps its own form.
    obj("Near")->setActive(true);
    obj("Far")->setActive(true);
    draw();
    EXPECT_EQ(renderer->stats().instances, 5 + 1 + 1);
}

TEST_F(GlRender3d, AFiguresBoxesThatDifferByUnderHalfAPixelAreOneBoxBeforeItsFarForm) {
    // At 15 m a figure is about 29 pixels in radius (not yet its far form), and the 2 cm by which
    // its legs are narrower than its torso is 0.42 of a pixel: the two are one box, the head and
    // arms as they are. At 4 m the 2 cm is 1.6 pixels: every part is drawn.
    load(scene({camera("", R"({"position": [0, 1.2, 0]})"), figure("Near", {0, 0, 4}), figure("Mid", {0, 0, 15})}));
    obj("Near")->setActive(false);
    Picture p = draw();
    EXPECT_EQ(renderer->stats().meshesDrawn, 5);
    EXPECT_EQ(renderer->stats().instances, 4);
    for (float y : {0.3f, 0.9f, 1.3f}) {
        const auto at = project({0, y, 15 - 0.15f});
        EXPECT_LE(distance(p.at(at.first, at.second), toRgb(kRed)), 2) << y;
    }
    const auto head = project({0, 1.7f, 15 - 0.14f});
    EXPECT_LE(distance(p.at(head.first, head.second), {255, 255, 255}), 2);
    obj("Near")->setActive(true);
    obj("Mid")->setActive(false);
    draw();
    EXPECT_EQ(renderer->stats().instances, 5);
}

TEST_F(GlRender3d, AShadowMapDrawsAFarFiguresBandedBoxAsThePlainBox) {
    // The sun straight down, a long slab 60 m away (so that the far map spans 120 m and the figure
    // beside it is a few texels there) and a figure far enough to be one banded box in the view too.
    load(scene({camera("", R"({"position": [0, 1.2, 0]})"),
                mesh("Slab", "Box", "materials/t-white.mat.json", R"({"position": [0, 0.25, 62], "scale": [120, 0.5, 1]})"),
                figure("VeryFar", {3, 0, 60}),
                overheadSun("Hard")}));
    render->settings.sun = obj("Sun")->getComponent<Light>();
    render->quality.shadows = ShadowQuality::All;
    render->quality.shadowDistance = 150;
    obj("VeryFar")->setActive(false);
    draw();
    const RenderStats without = renderer->stats();
    obj("VeryFar")->setActive(true);
    draw();
    const RenderStats with = renderer->stats();
    // The maps the figure went into (its five parts in each).
    const int maps = (with.shadowCasters - without.shadowCasters) / 5;
    ASSERT_GE(maps, 1);
    // One instance in the view and in each map: the banded box in the view, the plain box in the maps.
    EXPECT_EQ(with.instances - without.instances, 1 + maps);
    EXPECT_EQ(with.vertices - without.vertices,
              verticesOf(PrimitiveType::Box, kBandedBoxDetail) + maps * verticesOf(PrimitiveType::Box));
}

TEST_F(GlRender3d, ShadowMapsTakeOnlyCastersWithinTheShadowDistanceThatReachTheirSlice) {
    render->settings.ambientLight = Color{0.3f, 0.3f, 0.3f};
    load(scene({camera("", R"({"position": [0, 10, -10], "euler": [45, 0, 0]})"),
                mesh("Ground", "Plane", "materials/t-white.mat.json", R"({"scale": [400, 1, 400]})"),
                mesh("Caster", "Box", "materials/t-red.mat.json", R"({"position": [0, 1, 4]})"),
                mesh("Beyond", "Box", "materials/t-red.mat.json", R"({"position": [0, 1, 26]})"),
                mesh("Behind", "Box", "materials/t-red.mat.json", R"({"position": [0, 1, -40]})"),
                overheadSun("Hard")}));
    render->settings.sun = obj("Sun")->getComponent<Light>();
    render->quality.shadows = ShadowQuality::All;
    render->quality.shadowDistance = 25;
    // The box beyond the shadow distance and the one behind the camera go into no map.
    obj("Beyond")->setActive(false);
    obj("Behind")->setActive(false);
    draw();
    const int alone = renderer->stats().shadowCasters;
    EXPECT_GE(alone, 1);
    obj("Beyond")->setActive(true);
    obj("Behind")->setActive(true);
    draw();
    EXPECT_EQ(renderer->stats().shadowCasters, alone);
    // Within a longer shadow distance the far box casts too.
    render->quality.shadowDistance = 150;
    draw();
    EXPECT_GT(renderer->stats().shadowCasters, alone);
}

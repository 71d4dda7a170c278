/*
 * Runs the engine's render-side state through small in-memory scenes: materials, quality levels,
 * render settings, cameras, particles, trails and animator parameters. The fixture gives each test
 * an assets folder and a test world with a render system added. A test usually writes asset files
 * first, then loads an inline scene or creates objects, steps frames where time matters, and reads
 * the components or the global settings back. Several tests also read the world's log, since
 * refused input shows up there as a message next to an unchanged value or a null asset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {
// An assets folder of its own for each test, removed afterwards.
struct TempAssets {
    fs::path root;
    TempAssets() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep runs going on side by side in separate folders.
        root = fs::temp_directory_path() /
               ("courier-render-" + std::to_string(::getpid()) + "-" + info->name());
        // A process id can come round again, so whatever an earlier run left under the same name
        // is cleared first.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~TempAssets() { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) const {
        // An output stream does not create folders; without this, a path such as
        // "materials/red.mat.json" would fail to open and nothing would be written.
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test loads it.
        std::ofstream(root / rel) << text;
    }
};

// Member order matters: the folder must exist before the world takes its path, and the world
// before the system is added to it. Destruction runs the other way, so the folder outlasts the
// world that reads from it.
struct RenderTest : ::testing::Test {
    TempAssets files;
    TestWorld tw{files.root.string()};
    RenderSystem& render = tw.world.addSystem<RenderSystem>();

    // Counts 60 frames to a second and rounds to the nearest whole frame: 0.5 gives 30 and 1.1
    // gives 66. Without the added half, a product landing just under a whole number would lose a
    // frame in the cast.
    void seconds(double s) { tw.frames(static_cast<int>(s * 60.0 + 0.5)); }
};

// Compares all four channels, alpha included. The tolerance absorbs float rounding but is smaller
// than one byte step (1/255, about 0.0039), so colours one byte apart still differ.
bool near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
}
}  // namespace

TEST_F(RenderTest, OwnMaterialInstanceLeavesTheSharedMaterialAndOtherRenderersAlone) {
    files.write("materials/red.mat.json", R"({"color": "#FF0000"})");
    files.write("materials/blue.mat.json", R"({"color": [0, 0, 1]})");
    tw.loadInline("Main", R"({"objects": [
      {"name": "A", "components": [{"type": "MeshRenderer", "material": "materials/red.mat.json"}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "material": "materials/red.mat.json"}]},
      {"name": "Bare", "components": [{"type": "MeshRenderer"}]}]})");
    auto* a = tw.obj("A")->getComponent<MeshRenderer>();
    auto* b = tw.obj("B")->getComponent<MeshRenderer>();
    // Stops the test here on a failed load, since the shared material is dereferenced further
    // down.
    ASSERT_TRUE(a->sharedMaterial);
    EXPECT_EQ(a->sharedMaterial, b->sharedMaterial) << "one file, one shared material";

    // The first call to material() makes A's own copy, and the green goes into that copy.
    a->material().color = Color::green();
    EXPECT_EQ(&a->material(), &a->material()) << "the copy is made once";
    // This call gives B a copy of its own too, taken after A turned green. B reading red below
    // therefore also shows that A's write never reached the shared material.
    EXPECT_NE(&a->material(), &b->material());
    EXPECT_TRUE(near(a->color(), Color::green()));
    EXPECT_TRUE(near(b->color(), Color::red()));
    EXPECT_TRUE(near(a->sharedMaterial->color, Color::red()));
    // The file sets no name, so "red" comes from the file's own name.
    EXPECT_EQ(a->material().name, "red (Instance)");

    // A new shared material replaces the old copy.
    a->sharedMaterial = tw.assets.get<Material>("materials/blue.mat.json");
    EXPECT_TRUE(near(a->color(), Color(0, 0, 1)));
    // Asking again copies the blue material, so halving the alpha must leave the shared one at 1.
    a->material().color.a = 0.5f;
    EXPECT_FLOAT_EQ(a->sharedMaterial->color.a, 1.0f);

    // A renderer with no material reads as white, and still hands out a material that can be
    // written.
    auto* bare = tw.obj("Bare")->getComponent<MeshRenderer>();
    EXPECT_TRUE(near(bare->color(), Color::white()));
    bare->material().color = Color::black();
    EXPECT_TRUE(near(bare->color(), Color::black()));
}

TEST_F(RenderTest, QualityLevelsBringTheirShadowsAndPipelineAndRefuseUnknownIndices) {
    QualitySettings& q = qualitySettings();
    EXPECT_EQ(&q, &render.quality);
    EXPECT_EQ(q.names(), (std::vector<std::string>{"Low", "Medium", "High"}));

    auto lowAsset = std::make_shared<RenderPipelineAsset>();
    auto fallback = std::make_shared<RenderPipelineAsset>();
    q.defaultRenderPipeline = fallback;
    q.setQualityLevel(0);
    EXPECT_EQ(q.shadows, ShadowQuality::Disable);
    q.setRenderPipeline(lowAsset);  // belongs to level 0 only
    q.setQualityLevel(1);
    EXPECT_EQ(q.shadows, ShadowQuality::HardOnly);
    // Level 1 has no pipeline of its own, so the active one falls back to the default.
    EXPECT_EQ(q.renderPipeline(), nullptr);
    EXPECT_EQ(q.activeRenderPipeline(), fallback);
    // With false as the second argument the level still changes, pipeline included, but the
    // expensive changes are reported as not applied.
    q.setQualityLevel(0, false);
    EXPECT_EQ(q.activeRenderPipeline(), lowAsset);
    EXPECT_FALSE(q.expensiveChangesApplied());

    // The settings are moved by hand after level 1 is chosen. A refused index that reapplied a
    // level would overwrite them and be noticed.
    q.setQualityLevel(1);
    q.shadows = ShadowQuality::All;
    q.shadowResolution = ShadowResolution::VeryHigh;
    q.shadowDistance = 150;
    // With three levels the valid indices are 0 to 2, so -1 and 3 sit just outside either end.
    for (int bad : {-1, 3, 1000}) {
        tw.world.log().clear();
        q.setQualityLevel(bad);
        EXPECT_EQ(q.qualityLevel(), 1) << bad;
        EXPECT_EQ(q.shadows, ShadowQuality::All) << bad;
        EXPECT_EQ(q.shadowResolution, ShadowResolution::VeryHigh) << bad;
        EXPECT_FLOAT_EQ(q.shadowDistance, 150) << bad;
        EXPECT_TRUE(tw.world.log().contains("Quality level " + std::to_string(bad) + " does not exist")) << bad;
    }
}

// Uses no fixture, so the world has no render system. Each write is followed by a fresh call to
// the accessor, which must not show it: fog reads false again and the level reads 2, not the 0
// just set.
TEST(RenderFacades, WithoutARenderSystemWritesGoNowhereAndNothingIsLogged) {
    TestWorld tw;
    renderSettings().fog = true;
    qualitySettings().setQualityLevel(0);
    EXPECT_FALSE(renderSettings().fog);
    EXPECT_EQ(qualitySettings().qualityLevel(), 2);
    EXPECT_TRUE(tw.world.log().lines().empty());
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    tw.loadInline("Main", R"({"objects": [
      {"name": "Free", "components": [{"type": "Camera", "depth": 5}]},
      {"name": "Off", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false, "depth": -1}]},
      {"name": "Hidden", "tag": "MainCamera", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "depth": 1}]}]})");
    auto cam = [&](const char* path) { return tw.obj(path)->getComponent<Camera>(); };
    EXPECT_EQ(Camera::main(), cam("Main"));
    // Disabled cameras and those on inactive objects are left out. The rest are sorted by rising
    // depth, so Main (1) precedes Free (5) although Free comes first in the scene.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{cam("Main"), cam("Free")}));

    tw.obj("Main")->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";
    tw.obj("Hidden")->setActive(true);
    EXPECT_EQ(Camera::main(), cam("Hidden"));
    cam("Off")->setEnabled(true);
    EXPECT_EQ(Camera::main(), cam("Off")) << "scene order decides among candidates";
    EXPECT_EQ(Camera::allCameras().front(), cam("Off")) << "lowest depth first";
}

TEST_F(RenderTest, SceneWithRenderComponentsAndAssetsLoadsAndSetsTheLook) {
    files.write("materials/sky.mat.json",
                R"({"shader": "Skybox", "topColor": "#3366CC", "horizonColor": [0.9, 0.8, 0.7], "exposure": 1.2})");
    files.write("materials/car.mat.json", R"({"color": [0.9, 0.2, 0.2], "emission": "#101010"})");
    files.write("materials/high.pipeline.json",
                R"({"name": "High", "renderScale": 1.0, "msaa": 4, "hdr": true, "shadowsEnabled": true})");
    tw.loadInline("Main", R"({"objects": [
      {"name": "Sun", "components": [{"type": "Light", "lightType": "Directional", "color": "#FFF0DD",
                                      "intensity": 1.2, "shadows": "Soft"}]},
      {"name": "Lighting", "components": [{"type": "SceneLighting", "fog": true, "fogMode": "Linear",
         "fogColor": [0.7, 0.75, 0.8], "fogStartDistance": -10, "fogEndDistance": 180, "ambientMode": "Flat",
         "ambientLight": [0.4, 0.4, 0.45], "ambientIntensity": 0.8, "skybox": "materials/sky.mat.json",
         "sun": {"ref": "Sun"}}]},
      {"name": "Car", "components": [
         {"type": "MeshRenderer", "primitive": "Capsule", "material": "materials/car.mat.json", "castShadows": false},
         {"type": "TrailRenderer", "emitting": false, "time": 1, "width": 0.3},
         {"type": "ParticleSystem", "duration": 2, "loop": false, "playOnAwake": false},
         {"type": "Animator", "parameters": [{"name": "isRunning", "type": "Bool"},
                                             {"name": "speed", "type": "Float", "value": 0.5}]}]},
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "rect": [0, 0, 0.5, 0.5],
         "clearFlags": "SolidColor", "fieldOfView": 50}]}]})");

    auto* sun = tw.obj("Sun")->getComponent<Light>();
    EXPECT_EQ(sun->shadows, LightShadows::Soft);
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);

    // The scene's lighting component is read through the global settings, which shows that loading
    // carried its values over.
    const RenderSettings& rs = renderSettings();
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fogMode, FogMode::Linear);
    EXPECT_FLOAT_EQ(rs.fogStartDistance, -10);
    EXPECT_FLOAT_EQ(rs.fogEndDistance, 180);
    EXPECT_EQ(rs.ambientMode, AmbientMode::Flat);
    EXPECT_FLOAT_EQ(rs.ambientIntensity, 0.8f);
    // The reference names an object, yet resolves to the Light component on it.
    EXPECT_EQ(rs.sun.get(), sun);
    ASSERT_TRUE(rs.skybox);
    EXPECT_TRUE(rs.skybox->isSkybox());
    EXPECT_TRUE(near(rs.skybox->topColor, Color::FromBytes(0x33, 0x66, 0xCC)));
    EXPECT_FLOAT_EQ(rs.skybox->exposure, 1.2f);

    GameObject* car = tw.obj("Car");
    auto* mesh = car->getComponent<MeshRenderer>();
    EXPECT_EQ(mesh->primitive, PrimitiveType::Capsule);
    EXPECT_FALSE(mesh->castShadows);
    EXPECT_TRUE(near(mesh->color(), Color(0.9f, 0.2f, 0.2f)));
    EXPECT_FALSE(car->getComponent<TrailRenderer>()->emitting);
    EXPECT_FALSE(car->getComponent<ParticleSystem>()->isPlaying());
    auto* anim = car->getComponent<Animator>();
    EXPECT_FALSE(anim->GetBool("isRunning"));
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0.5f);
    EXPECT_EQ(car->getComponentsInChildren<Renderer>().size(), 2u) << "mesh and trail are both renderers";

    auto* cam = tw.obj("Cam")->getComponent<Camera>();
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->rect, (ViewportRect{0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(Camera::main(), cam);

    // The scene does not mention the pipeline file, so it is loaded directly by path.
    auto pipe = tw.assets.get<RenderPipelineAsset>("materials/high.pipeline.json");
    ASSERT_TRUE(pipe);
    EXPECT_EQ(pipe->name, "High");
    EXPECT_EQ(pipe->msaa, 4);
    EXPECT_TRUE(pipe->hdr);
}

TEST_F(RenderTest, BrokenMaterialFilesAreLoggedAndFailTheSceneThatNamesThem) {
    // One kind of fault each: JSON cut short, an unknown key, a hex colour with five digits, and
    // an array where an object belongs.
    const std::pair<const char*, const char*> broken[] = {
        {"materials/cut.mat.json", R"({"color": [1, 0)"},
        {"materials/typo.mat.json", R"({"colour": [1, 0, 0]})"},
        {"materials/badcolor.mat.json", R"({"color": "#12345"})"},
        {"materials/list.mat.json", R"([1, 2, 3])"},
    };
    for (auto [path, text] : broken) {
        files.write(path, text);
        // Cleared on each pass so that the message found must come from this file.
        tw.world.log().clear();
        EXPECT_EQ(tw.assets.get<Material>(path), nullptr) << path;
        EXPECT_TRUE(tw.world.log().contains(std::string("Asset '") + path + "' could not be loaded")) << path;
    }
    EXPECT_EQ(tw.assets.get<Material>("materials/missing.mat.json"), nullptr);
    files.write("materials/badmsaa.pipeline.json", R"({"msaa": 3})");
    EXPECT_EQ(tw.assets.get<RenderPipelineAsset>("materials/badmsaa.pipeline.json"), nullptr);

    try {
        tw.loadInline("Main", R"({"objects": [{"name": "A", "components": [
          {"type": "MeshRenderer", "material": "materials/typo.mat.json"}]}]})");
        // Reached only if the load did not throw; it records the failure and leaves the test.
        FAIL() << "the scene load must report the broken material";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("materials/typo.mat.json"), std::string::npos) << e.what();
    }
    try {
        tw.loadInline("Other", R"({"objects": [{"name": "L", "components": [
          {"type": "Light", "shadows": "Sharp"}]}]})");
        FAIL() << "an unknown enum name must be refused";
    } catch (const SceneError& e) {
        // The message has to list the accepted names, not merely reject the wrong one.
        EXPECT_NE(std::string(e.what()).find("one of None, Hard, Soft"), std::string::npos) << e.what();
    }
}

TEST_F(RenderTest, ParticleSystemStopsAfterItsDurationInScaledTimeUnlessItLoops) {
    GameObject& g = tw.world.createGameObject("Fx");
    auto* once = g.addComponent<ParticleSystem>();
    auto* looping = g.addComponent<ParticleSystem>();
    EXPECT_TRUE(once->isPlaying()) << "playOnAwake starts it when it is enabled";
    once->loop = false;
    once->duration = 1.0f;
    looping->duration = 1.0f;
    // Both were already started when added, with their earlier settings, so they are played again
    // after the changes.
    once->Play();
    looping->Play();

    Time::setTimeScale(0.0f);
    seconds(3);
    EXPECT_TRUE(once->isPlaying()) << "no scaled time has passed";
    Time::setTimeScale(1.0f);
    seconds(0.5);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 0.5f, 0.02f);
    // 30 and 36 frames make 1.1 seconds, past the duration of 1. The single run stops and its time
    // returns to 0, while the loop wraps round to about 0.1.
    seconds(0.6);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_FLOAT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_NEAR(looping->time(), 0.1f, 0.02f);

    g.setActive(false);
    EXPECT_FALSE(looping->isPlaying()) << "hiding the object stops it";
    // Set before the object is shown again, because activation is when playOnAwake takes effect.
    // The other system keeps the flag and restarts, although it had already run out.
    looping->playOnAwake = false;
    g.setActive(true);
    EXPECT_FALSE(looping->isPlaying());
    EXPECT_TRUE(once->isPlaying()) << "shown again with playOnAwake: plays from the start";
}

TEST_F(RenderTest, TrailRecordsABoundedRingOfPointsWhileEmittingAndForgetsOldOnes) {
    GameObject& g = tw.world.createGameObject("Car");
    auto* trail = g.addComponent<TrailRenderer>();
    trail->maxPoints = 4;
    trail->time = 1.0f;
    // Six moves with room for four points leave x = 3 to 6. Only six frames pass, far less than
    // the one-second lifetime, so the first two are dropped by the limit and not by age.
    for (int i = 1; i <= 6; ++i) {
        g.transform().setPosition({static_cast<float>(i), 0, 0});
        tw.frames(1);
    }
    ASSERT_EQ(trail->positionCount(), 4);
    EXPECT_FLOAT_EQ(trail->point(0).position.x, 3.0f) << "oldest kept first";
    EXPECT_FLOAT_EQ(trail->point(3).position.x, 6.0f);
    EXPECT_THROW(trail->point(4), std::out_of_range);

    tw.frames(3);  // standing still lays no points
    EXPECT_EQ(trail->positionCount(), 4);
    trail->emitting = false;
    g.transform().setPosition({20, 0, 0});
    seconds(1.1);
    EXPECT_EQ(trail->positionCount(), 0) << "points fade after `time` seconds, emitting or not";

    trail->emitting = true;
    // The trail is empty, so one frame lays a point even though the object has stood still since
    // emitting was switched back on.
    tw.frames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(RenderTest, AnimatorParametersWorkOnHiddenModelsAndKeepTheirTypes) {
    tw.loadInline("Main", R"({"objects": [{"name": "Zombie", "children": [
      {"name": "Model", "active": false, "components": [{"type": "Animator"}]}]}]})");
    auto* anim = tw.obj("Zombie/Model")->getComponent<Animator>();
    EXPECT_FALSE(anim->GetBool("isRunning")) << "unknown parameters read as false";
    anim->SetBool("isRunning", true);
    EXPECT_TRUE(anim->GetBool("isRunning"));
    anim->SetTrigger("hit");
    EXPECT_TRUE(anim->GetBool("hit"));
    anim->ResetTrigger("hit");
    EXPECT_FALSE(anim->GetBool("hit"));
    anim->SetInteger("lane", 3);
    EXPECT_EQ(anim->GetInteger("lane"), 3);
    // Covers everything above: reading an unknown parameter and creating one by setting it are
    // both silent.
    EXPECT_TRUE(tw.world.log().lines().empty());

    // Zero would turn the Bool false if it were converted, so a value that is still true shows the
    // write was refused.
    anim->SetFloat("isRunning", 0.0f);
    EXPECT_TRUE(anim->GetBool("isRunning")) << "a set of the wrong type changes nothing";
    EXPECT_TRUE(tw.world.log().contains("parameter 'isRunning' is a Bool, not a Float"));
}

/*
 * Checks that CameraColorSwitcher turns the state of the game into one index and applies that
 * entry of its tables to the skybox, the sun, the ambient light and the fog. The helpers fill each
 * table from a function of the index, so a value read back from the render settings shows which
 * entry it came from. SkyWorld::launch() builds the scene, runs the start and clears the log; a
 * test then changes the GameManager or the settings and calls the switcher again. Other tests
 * cover low graphics, tables that are too short and a missing camera.
 */
#include "Code/stagemode/CameraColorSwitcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "Code/game/GameManager.h"
#include "Code/services/settings/GraphicsSettingsManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

json RefTo(const std::string& path) { return json{{"ref", path}}; }

// Table entry i of every list: easy to tell apart per index.
float Intensity(int i) { return 0.1f + 0.1f * static_cast<float>(i); }
// Falls as the index rises, from 1.0 at 0 to 0.55 at 9, while Intensity rises from 0.1 to 1.0, so
// a mix-up of the two tables shows.
float Environment(int i) { return 1.0f - 0.05f * static_cast<float>(i); }
Color Ambient(int i) { return {0.05f * static_cast<float>(i), 0.1f, 0.2f, 1}; }
Color FogColor(int i) { return {0.3f, 0.05f * static_cast<float>(i), 0.4f, 1}; }
Color SunColor(int i) { return {1, 1, 0.05f * static_cast<float>(i), 1}; }
// Start and end grow by 1 per index from bases far apart: index 9 gives 19 and 209.
float FogStart(int i) { return 10.0f + static_cast<float>(i); }
float FogEnd(int i) { return 200.0f + static_cast<float>(i); }

// Writes each colour as an array of four numbers in the order r, g, b, a.
json Colors(int n, const std::function<Color(int)>& f) {
    json a = json::array();
    for (int i = 0; i < n; ++i) {
        Color c = f(i);
        a.push_back({c.r, c.g, c.b, c.a});
    }
    return a;
}
json Floats(int n, const std::function<float(int)>& f) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(f(i));
    return a;
}

// The length of each table and whether the two references are set. The default of ten entries
// makes 9 the last valid index, which is also the one used in the lobby, so any table cut by one
// entry already misses it.
struct Tables {
    int skies = 10, lights = 10, environments = 10, ambients = 10, fogs = 10, starts = 10, ends = 10, sunColors = 10;
    bool camera = true, light = true;
};

json Switcher(const Tables& t) {
    json skies = json::array();
    for (int i = 0; i < t.skies; ++i) skies.push_back("test/sky" + std::to_string(i));
    json c = {{"type", "CameraColorSwitcher"},
              {"skyboxMaterials", skies},
              {"lightIntensities", Floats(t.lights, Intensity)},
              {"environmentIntensities", Floats(t.environments, Environment)},
              {"ambientColors", Colors(t.ambients, Ambient)},
              {"fogColors", Colors(t.fogs, FogColor)},
              {"fogStartDistances", Floats(t.starts, FogStart)},
              {"fogEndDistances", Floats(t.ends, FogEnd)},
              {"directionalLightColors", Colors(t.sunColors, SunColor)}};
    // Without the flag the field is left out altogether, so the component loads with no reference.
    // The objects themselves are in the scene regardless.
    if (t.camera) c["mainCamera"] = RefTo("Cam");
    if (t.light) c["directionalLight"] = RefTo("Sun");
    return c;
}

struct SkyWorld {
    TestWorld tw;
    // Both systems are initialised after tw, whose world they are added to, and exist before any
    // scene is loaded.
    PrefsStore& prefs = tw.world.addSystem<PrefsStore>("");
    RenderSystem& render = tw.world.addSystem<RenderSystem>();

    SkyWorld() {
        for (int i = 0; i < 12; ++i) {
            auto m = Material::fromJson(R"({"shader": "Skybox"})", "");
            // Stored under the full path, while the tests compare the bare name such as "sky4",
            // which is what sky() returns.
            tw.assets.put("test/sky" + std::to_string(i), m);
        }
    }
    CameraColorSwitcher& launch(const Tables& t = {}, json extra = json::array()) {
        json objects = json::array({json{{"name", "GM"}, {"components", json::array({{{"type", "GameManager"}}})}},
                                    json{{"name", "Cam"}, {"components", json::array({{{"type", "Camera"}}})}},
                                    json{{"name", "Sun"}, {"components", json::array({{{"type", "Light"}}})}},
                                    json{{"name", "Sky"}, {"components", json::array({Switcher(t)})}}});
        // Extra objects go behind the standard four, in the same scene, so they are there when the
        // first frame runs.
        for (auto& e : extra) objects.push_back(e);
        tw.loadInline("Main", json{{"objects", objects}}.dump());
        // This frame runs the switcher's start, which already applies the lobby look at index 9.
        // Tests that look for a change must therefore reset the settings or pick another index.
        tw.frames(1);
        // Drops what the start logged, so a later search finds only messages from the test's own
        // calls.
        tw.world.log().clear();
        return *tw.obj("Sky")->getComponent<CameraColorSwitcher>();
    }
    // Needs a loaded scene with a GameManager in it, as it dereferences the instance. The scene
    // without a camera has none.
    GameManager& gm() { return *GameManager::Instance.get(); }
    Light& sun() { return *tw.obj("Sun")->getComponent<Light>(); }
    RenderSettings& rs() { return render.settings; }
    // An empty name stands for no skybox, so a test can check for that without touching a null
    // pointer.
    std::string sky() { return rs().skybox ? rs().skybox->name : ""; }
};

struct IndexCase {
    const char* what;
    // Applied after the start, so the state it sets is first seen by the call under test.
    std::function<void(GameManager&)> set;
    int sky;
};

TEST(CameraColorSwitcher, PicksTheSkyIndexFromTheModeZoneInARunAndNineOutside) {
    // Outside a run the level is ignored and 9 is used. In a run the mode picks the field:
    // racingLevel, replayLevel, wave or else level. The result is kept within 0 to 9, so 12
    // becomes 9 and -2 becomes 0. The mode cases also set level to 1, which would give the wrong
    // sky if it were read.
    const IndexCase cases[] = {
        {"lobby", [](GameManager& g) { g.level = 3; }, 9},
        {"live zone", [](GameManager& g) { g.isLive = true; g.level = 3; }, 3},
        {"live zone past the table", [](GameManager& g) { g.isLive = true; g.level = 12; }, 9},
        {"live negative zone", [](GameManager& g) { g.isLive = true; g.level = -2; }, 0},
        {"racing", [](GameManager& g) { g.isLive = true; g.racingMode = true; g.racingLevel = 5; g.level = 1; }, 5},
        {"replay", [](GameManager& g) { g.isLive = true; g.replayMode = true; g.replayLevel = 6; g.level = 1; }, 6},
        {"defence", [](GameManager& g) { g.isLive = true; g.defenceMode = true; g.wave = 2; g.level = 1; }, 2},
        {"racing wins over replay",
         [](GameManager& g) { g.isLive = true; g.racingMode = g.replayMode = true; g.racingLevel = 4; g.replayLevel = 7; },
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case, so mode flags and render settings do not carry over to the next
        // one.
        SkyWorld w;
        CameraColorSwitcher& s = w.launch();
        c.set(w.gm());
        s.SwitchSkybox();
        const int i = c.sky;
        EXPECT_EQ(w.sky(), "sky" + std::to_string(i));
        EXPECT_FLOAT_EQ(w.sun().intensity, Intensity(i));
        EXPECT_EQ(w.sun().color, SunColor(i));
        EXPECT_FLOAT_EQ(w.rs().ambientIntensity, Environment(i));
        EXPECT_EQ(w.rs().ambientMode, AmbientMode::Flat);
        EXPECT_EQ(w.rs().ambientLight, Ambient(i));
        // Fog is switched on in a run alone, but its colour and distances below are written in the
        // lobby as well.
        EXPECT_EQ(w.rs().fog, w.gm().isLive);
        EXPECT_TRUE(w.tw.world.log().contains(w.gm().isLive ? "fog:True" : "fog:False"));
        EXPECT_EQ(w.rs().fogColor, FogColor(i));
        EXPECT_FLOAT_EQ(w.rs().fogStartDistance, FogStart(i));
        EXPECT_FLOAT_EQ(w.rs().fogEndDistance, FogEnd(i));
        EXPECT_EQ(w.rs().fogMode, FogMode::Linear);
    }
}

TEST(CameraColorSwitcher, FogDensityRunsFromDayToNightOverTheAmbientTable) {
    // The density is 0.002 + 0.008 * index / (entries - 1). With ten ambient colours index 3 gives
    // 0.002 + 0.008 * 3 / 9, about 0.00467, and index 9 gives the full 0.01.
    const std::pair<int, float> cases[] = {{0, 0.002f}, {3, 0.002f + 0.008f * 3.0f / 9.0f}, {9, 0.01f}};
    for (auto [index, density] : cases) {
        SkyWorld w;
        CameraColorSwitcher& s = w.launch();
        // Called directly, past the choice of index, so the game state does not matter here.
        s.ApplyTimeOfDay(index);
        EXPECT_NEAR(w.rs().fogDensity, density, 1e-7f) << "index " << index;
    }
    SkyWorld one;
    Tables t;
    // One entry makes entries - 1 zero, so the fraction cannot be formed by the division and the
    // density has to stay at its lower end.
    t.ambients = 1;
    CameraColorSwitcher& s = one.launch(t);
    s.ApplyTimeOfDay(0);
    EXPECT_FLOAT_EQ(one.rs().fogDensity, 0.002f) << "a one-colour table has only its day end";
}

TEST(CameraColorSwitcher, LowGraphicsSetsTheAmbientAndTurnsFogOffLeavingTheRestOfTheFog) {
    SkyWorld w;
    json gsm = {{"name", "Graphics"},
                {"components", json::array({{{"type", "GraphicsSettingsManager"}, {"defaultLevel", "Low"}}})}};
    CameraColorSwitcher& s = w.launch({}, json::array({gsm}));
    // Stops the test at once if the level is not Low, since the checks below would then be about
    // the normal path.
    ASSERT_EQ(GraphicsSettingsManager::Instance->CurrentLevel(), GraphicsLevel::Low);
    w.gm().isLive = true;
    w.gm().level = 4;
    // Fog is on and its values differ from entry 4, which has a start of 14 and an end of 204.
    // Whatever still holds these numbers afterwards was not written. A live run is used because
    // that is where fog would otherwise be turned on.
    w.rs().fog = true;
    w.rs().fogColor = Color::red();
    w.rs().fogDensity = 0.5f;
    w.rs().fogStartDistance = 1.0f;
    w.rs().fogEndDistance = 2.0f;
    s.SwitchSkybox();

    EXPECT_EQ(w.sky(), "sky4");
    EXPECT_EQ(w.rs().ambientLight, Ambient(4));
    EXPECT_FALSE(w.rs().fog);
    // With low graphics the fog message is not logged either, not even as off.
    EXPECT_FALSE(w.tw.world.log().contains("fog:"));
    EXPECT_EQ(w.rs().fogColor, Color::red());
    EXPECT_FLOAT_EQ(w.rs().fogDensity, 0.5f);
    EXPECT_FLOAT_EQ(w.rs().fogStartDistance, 1.0f);
    EXPECT_FLOAT_EQ(w.rs().fogEndDistance, 2.0f);
}

TEST(CameraColorSwitcher, ShortTablesSkipOnlyTheMissingEntries) {
    struct ShortCase {
        const char* what;
        Tables tables;
        // Which settings are expected to take the value of entry 9. The ambient and fog colours go
        // together: if either table is too short, neither is applied and the distances are skipped
        // too.
        bool skySet, intensitySet, colourSet, ambientSet, fogSet, startSet;
    };
    // Builds a full set of tables with one change, so each case differs from the normal one in a
    // single point.
    auto with = [](auto change) {
        Tables t;
        change(t);
        return t;
    };
    const ShortCase cases[] = {
        {"five sky materials in the lobby", with([](Tables& t) { t.skies = 5; }), false, true, true, true, true, true},
        {"short light table", with([](Tables& t) { t.lights = 9; }), true, false, true, true, true, true},
        {"short sun colours", with([](Tables& t) { t.sunColors = 4; }), true, true, false, true, true, true},
        {"short ambient table", with([](Tables& t) { t.ambients = 9; }), true, true, true, false, false, false},
        {"short fog colours", with([](Tables& t) { t.fogs = 3; }), true, true, true, false, false, false},
        {"short start distances", with([](Tables& t) { t.starts = 2; }), true, true, true, true, true, false},
        {"no light", with([](Tables& t) { t.light = false; }), true, false, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkyWorld w;
        CameraColorSwitcher& s = w.launch(c.tables);
        // Read from the scene and not from the switcher, so it is there in the case with no light
        // too; that case expects it to keep its values.
        Light& sun = w.sun();
        // The start has already applied entry 9. These values are unlike that entry, so a match
        // after the call can only come from the call itself.
        w.rs().skybox.reset();
        w.rs().ambientLight = Color::black();
        w.rs().fogColor = Color::black();
        w.rs().fogStartDistance = 5.0f;
        sun.intensity = 7.0f;
        sun.color = Color::green();
        s.SwitchSkybox();  // lobby: index 9

        EXPECT_EQ(w.sky() == "sky9", c.skySet);
        EXPECT_EQ(sun.intensity == Intensity(9), c.intensitySet);
        EXPECT_EQ(sun.color == SunColor(9), c.colourSet);
        // The environment table is full in each case, and its value is applied even where the
        // ambient colour is skipped.
        EXPECT_FLOAT_EQ(w.rs().ambientIntensity, Environment(9));
        EXPECT_EQ(w.rs().ambientLight == Ambient(9), c.ambientSet);
        EXPECT_EQ(w.rs().fogColor == FogColor(9), c.fogSet);
        EXPECT_EQ(w.rs().fogStartDistance == FogStart(9), c.startSet);
        // One message covers both tables and names the index. It must be absent in the cases where
        // the colours were applied.
        EXPECT_EQ(w.tw.world.log().contains("Ambient or Fog settings are missing for level index 9"), !c.ambientSet);
    }
}

TEST(CameraColorSwitcher, WithoutACameraItLogsAtStartAndAppliesNothing) {
    SkyWorld w;
    Tables t;
    t.camera = false;
    // Loaded by hand because launch() adds a camera object and clears the log, which would drop
    // the message from the start.
    w.tw.loadInline("Main", json{{"objects", json::array({json{{"name", "Sun"}, {"components", json::array({{{"type", "Light"}}})}},
                                                          json{{"name", "Sky"}, {"components", json::array({Switcher(t)})}}})}}
                                .dump());
    w.tw.frames(1);
    EXPECT_TRUE(w.tw.world.log().contains("Main Camera is not assigned."));
    EXPECT_EQ(w.rs().fogMode, FogMode::Linear);
    w.tw.obj("Sky")->getComponent<CameraColorSwitcher>()->SwitchSkybox();
    EXPECT_EQ(w.sky(), "");
    // Applying a look sets this mode to Flat, so Skybox shows that the call returned before it
    // touched the ambient light.
    EXPECT_EQ(w.rs().ambientMode, AmbientMode::Skybox);
}

TEST(CameraColorSwitcher, StartShowsTheLobbyLook) {
    SkyWorld w;
    // Nothing calls SwitchSkybox here: the sky comes from the component's own start in the first
    // frame.
    w.launch();
    EXPECT_EQ(w.sky(), "sky9");
    EXPECT_FALSE(w.rs().fog);
}

}  // namespace

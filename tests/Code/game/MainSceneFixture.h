// A small main scene for the game-flow tests: the game manager with its
// screen roots, cameras, panels, texts, the sound manager and the managers it
// calls, plus "Stage1", "Defence" and "Avatar" scene files in a scratch assets folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Code/game/GameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/TestWorld.h"

namespace gametest {

using nlohmann::json;

// Describes a small main scene as JSON and loads it into a test world. The helper functions build
// objects and path references, MainScene assembles them, and MainSceneTest writes the extra scene
// files, makes the world with its systems and clips, and loads the description. References name
// objects by their path from a root, so those paths must follow the nesting of the object list.
// The world has to exist before objects are looked up or time is run; loadMain makes a default one
// if the test has not.
inline json At(const std::string& path) { return json{{"ref", path}}; }

// Components and children default to empty arrays, because a default json value would be written
// as null. Passing false for active gives an object that starts hidden, as most screen roots here
// do.
inline json Obj(const std::string& name, json components = json::array(), json children = json::array(),
                bool active = true) {
    return json{{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}

// Play on awake is off, so a source heard in a test was started by the code and not by loading the
// scene.
inline json AudioSourceOn(const std::string& name) {
    return Obj(name, json::array({json{{"type", "AudioSource"}, {"playOnAwake", false}}}));
}

// The game manager's object and everything it points to, as scene JSON.
inline json MainScene() {
    // Each path is spelled out from the root: "Play/Hud/OilTxt" is OilTxt under Hud under Play.
    // Renaming or moving an object in the list below means changing its path here too.
    json gm = {{"type", "GameManager"},
               {"sounder", At("Sound")},
               {"playSceneCode", At("Play/Hud")},
               {"stages", At("Play/Stages")},
               {"countdownTimer", At("Play/Timer")},
               {"defenceSceneLoad", At("Play/DefenceLoad")},
               {"avatarSceneLoad", At("AvatarLoad")},
               {"countdownText", At("Play/Hud/CountdownText")},
               {"oilTxt", At("Play/Hud/OilTxt")},
               {"mapOilTxt", At("Map/OilTxt")},
               {"oilButton", At("OilPanel/OilButton")},
               {"oilPanel", At("OilPanel")},
               {"loadingPanel", At("Loading")},
               {"faildPopup", At("Play/FaildPopup")},
               {"uiCam", At("UiCam")},
               {"ingameCam", At("IngameCam")},
               {"introObj", At("Intro")},
               {"lobbyObj", At("Lobby")},
               {"playObj", At("Play")},
               {"tuningObj", At("Tuning")},
               {"mapObj", At("Map")},
               {"endObj", At("End")}};
    // The four clip names are the ones makeWorld registers, and the volumes list has one entry per
    // clip. Two fields, engineStartSource and EngineStart, point at the same object.
    json sounder = {
        {"type", "Sounder"},
        {"bgmSource", At("Sound/Bgm")},
        {"bgmClips", json::array({"audio/bgm0.clip", "audio/bgm1.clip", "audio/bgm2.clip", "audio/bgm3.clip"})},
        {"bgmVolumes", json::array({1, 1, 1, 1})},
        {"engineStartSource", At("Sound/EngineStart")},
        {"EngineStart", At("Sound/EngineStart")},
        {"Enging", At("Sound/Enging")},
        {"Drive", At("Sound/Drive")},
        {"Accel", At("Sound/Accel")},
        {"Alert", At("Sound/Alert")},
        {"oilReset", At("Sound/OilReset")}};
    // Obj takes its components by value, so the three text objects built from this list each get
    // their own copy.
    json text = json::array({json{{"type", "Text"}}});
    // The manager, sound, avatar loader and UI camera start active; the screens, the in-game
    // camera and the panels at root level start inactive. Objects under Play are mostly active
    // themselves but stay out of the active hierarchy until Play is shown.
    return json{
        {"objects",
         json::array({
             Obj("GM", json::array({gm})),
             Obj("Sound", json::array({sounder}),
                 json::array({AudioSourceOn("Bgm"), AudioSourceOn("EngineStart"), AudioSourceOn("Enging"),
                              AudioSourceOn("Drive"), AudioSourceOn("Accel"), AudioSourceOn("Alert"),
                              AudioSourceOn("OilReset")})),
             Obj("AvatarLoad", json::array({json{{"type", "AvatarSceneLoad"}}})),
             Obj("UiCam"),
             Obj("IngameCam", json::array(), json::array(), false),
             Obj("Intro", json::array({json{{"type", "Intro"}, {"nextBtn", At("Intro/Next")}}}),
                 json::array({Obj("Next", json::array({json{{"type", "Button"}}}))}), false),
             Obj("Lobby", json::array(), json::array(), false),
             Obj("Tuning", json::array(), json::array(), false),
             Obj("Map", json::array(), json::array({Obj("OilTxt", text)}), false),
             Obj("End", json::array(), json::array(), false),
             Obj("Loading",
                 json::array({json{{"type", "loadingPanel"},
                                   {"racingInfo", At("Loading/Racing")},
                                   {"defenceInfo", At("Loading/Defence")},
                                   {"normalInfo", At("Loading/Normal")}}}),
                 json::array({Obj("Racing"), Obj("Defence"), Obj("Normal")}), false),
             Obj("OilPanel", json::array(), json::array({Obj("OilButton", json::array({json{{"type", "Button"}}}))}),
                 false),
             Obj("Play", json::array(),
                 json::array({
                     Obj("Hud", json::array({json{{"type", "PlaySceneCode"}, {"pausePanel", At("Play/Hud/Pause")}}}),
                         json::array({Obj("Pause", json::array(), json::array(), false), Obj("CountdownText", text),
                                      Obj("OilTxt", text)})),
                     Obj("Stages", json::array({json{{"type", "Stages"}}})),
                     Obj("Timer", json::array({json{{"type", "CountdownTimer"},
                                                    {"countdownTimes", json::array({60, 50, 40})}}})),
                     Obj("DefenceLoad", json::array({json{{"type", "DefenceSceneLoad"}}})),
                     Obj("FaildPopup"),
                 }),
                 false),
         })}};
}

// A world with a preference store, a locale and the scratch scene files.
class MainSceneTest : public ::testing::Test {
protected:
    // Process id and test name keep parallel tests apart. The member is initialised before the
    // constructor body, which already writes into it.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("courier-game-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Empty until makeWorld, so a test can first change scene files or pick a store path.
    std::optional<TestWorld> tw;
    // Not owned: it points into the current world, is null before makeWorld, and is set anew by
    // each call.
    PrefsStore* prefs = nullptr;

    // The scene files are written before any world exists, so they are in place whenever the game
    // asks for one. Stage1 has a single child, Zone0; the other two scenes are one bare object
    // each.
    MainSceneTest() {
        std::filesystem::create_directories(dir / "scenes");
        write("Stage1", R"({"objects": [{"name": "Stage1", "children": [{"name": "Zone0"}]}]})");
        write("Defence", R"({"objects": [{"name": "DefenceGround"}]})");
        write("Avatar", R"({"objects": [{"name": "AvatarScreen"}]})");
    }
    // The world goes first, so a store kept in this directory is no longer in use when the files
    // are removed.
    ~MainSceneTest() override {
        tw.reset();
        std::filesystem::remove_all(dir);
    }

    // The name comes without folder or extension: "Stage1" becomes scenes/Stage1.json. Writing an
    // existing name replaces it, so a test can swap in its own stage before it is loaded.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "scenes" / (name + ".json")) << text;
    }

    // Makes the world; storePath "" keeps the store in memory.
    TestWorld& makeWorld(const std::string& storePath = "") {
        // A second call destroys the previous world before building the new one, so pointers and
        // references taken from the old world are no longer valid. With the same storePath on both
        // calls, a test can look at what a restart finds in the store.
        tw.emplace(dir.string());
        prefs = &tw->world.addSystem<PrefsStore>(storePath);
        tw->world.addSystem<LocalizationSettings>("en-US", std::vector<Locale>{{"en", "English"}, {"ko", "한국어"}});
        // Silent clips stand in for the music under the names the sounder lists, for example
        // "audio/bgm2.clip" for i = 2. They are registered here so that they exist before the main
        // scene refers to them.
        for (int i = 0; i < 4; ++i) {
            const std::string name = "audio/bgm" + std::to_string(i) + ".clip";
            tw->assets.put(name, AudioClip::silence(name, 30));
        }
        return *tw;
    }

    // Loads the main scene (after the world is made); start runs in the next frame.
    GameManager& loadMain(const json& scene = MainScene()) {
        // The default world keeps its store in memory; a test that needs a store on disk, or
        // preferences set before loading, calls makeWorld first. To vary the scene, pass an edited
        // copy of MainScene().
        if (!tw) makeWorld();
        tw->loadInline("Main", scene.dump());
        // The manager is taken from its static Instance, which loading the scene is expected to
        // set, so no object path is needed.
        GameManager* gm = GameManager::Instance.get();
        EXPECT_NE(gm, nullptr);
        return *gm;
    }

    GameObject* obj(const std::string& path) { return tw->obj(path); }
    // Reads the object's own flag, not that of its parents: "Play/Hud" counts as shown even while
    // Play is hidden. A path that finds nothing gives false, so a false result does not prove that
    // the object exists.
    bool shown(const std::string& path) {
        GameObject* g = obj(path);
        return g && g->activeSelf();
    }
    // Runs frames of 0.1 s until `seconds` of game time have passed.
    void runSeconds(double seconds) { tw->world.runFrames(static_cast<int>(seconds * 10 + 0.5), 0.1); }
};

}  // namespace gametest

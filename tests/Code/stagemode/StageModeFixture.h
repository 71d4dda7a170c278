// A main scene for the run tests: the game-flow scene of the game tests plus
// the result tally, the pre-run, result and time-over panels, the pause button,
// the pickup popup, one drivable car with its selector, the run's effect
// sounds, and area scenes "Stage1" (three zones) and "Stage2" in a scratch
// assets folder.
#pragma once

#include <string>

#include "Code/car/Player.h"
#include "Code/game/GameManager.h"
#include "Code/stagemode/CountdownTimer.h"
#include "Code/stagemode/ResultAction.h"
#include "Code/stagemode/Stages.h"
#include "Code/stagemode/nextPanel.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/Code/game/MainSceneFixture.h"

namespace stagetest {

using gametest::At;
using gametest::Obj;
using nlohmann::json;

// The object at a path of names among the scene's roots and their children.
inline json& Find(json& scene, const std::string& path) {
    // Cuts one name off the path per pass and steps down into that object's children. For
    // "Play/Hud" the first pass finds Play among the roots and the second finds Hud in Play's
    // children. An unknown name throws, so a misspelt path stops the scene from being built.
    json* list = &scene["objects"];
    json* found = nullptr;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = path.find('/', from);
        const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        found = nullptr;
        // There is no break here, so of several siblings with the same name the last one is taken.
        for (auto& o : *list)
            if (o["name"] == name) found = &o;
        if (!found) throw std::runtime_error("no object " + path);
        if (slash == std::string::npos) break;
        // Gives a leaf an empty child list before stepping down, so that the search below it ends
        // in the error above instead of walking over a null value.
        if (!found->contains("children")) (*found)["children"] = json::array();
        list = &(*found)["children"];
        from = slash + 1;
    }
    return *found;
}

// Returns a reference into the object, so that callers can set fields in place. The first
// component of the type wins, and a missing one throws.
inline json& Component(json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no component " + type);
}

inline json TextObj(const std::string& name, bool active = true) {
    return Obj(name, json::array({json{{"type", "Text"}}}), json::array(), active);
}

// Builds a new JSON value at each call, so a test can change its copy before loading it. Many
// fields set first name objects that are added further down; the paths and the names have to be
// kept in step.
inline json RunScene() {
    json scene = gametest::MainScene();
    json& gm = Component(Find(scene, "GM"), "GameManager");
    gm["resultAction"] = At("Play/Result");
    gm["nextPanel"] = At("Play/Hud/NextPanel");
    gm["resultPanel"] = At("Play/Hud/ResultPanel");
    gm["alertPanel"] = At("Play/Hud/AlertPanel");
    gm["pauseButton"] = At("Play/Hud/PauseButton");
    gm["popupItem"] = At("Play/Hud/Popup");
    gm["selectCar"] = At("Play/SelectCar");
    gm["oilIcon"] = At("Play/Hud/OilIcon");
    // Three zones per area and two areas. The score table below has the same shape: two entries,
    // one per area, with three targets each. Stage2 holds just two zones, so level 2 is within
    // maxLevel there but has no zone object to show.
    gm["maxLevel"] = 3;
    gm["maxStage"] = 2;
    gm["targetScore"] = json::array({json{{"targetLevel", json::array({100, 110, 120})}},
                                      json{{"targetLevel", json::array({200, 210, 220})}}});

    json& sound = Find(scene, "Sound");
    json& sounder = Component(sound, "Sounder");
    // One string serves as the Sounder field, the child's name and the end of its path, so a new
    // effect needs one more entry here. The sources do not play on awake, so loading the scene
    // starts none of them.
    for (const char* s : {"Success", "Hit", "GetItem", "Button"}) {
        sounder[s] = At(std::string("Sound/") + s);
        sound["children"].push_back(Obj(s, json::array({json{
                                               {"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "audio/bgm0.clip"}}})));
    }

    json& timer = Component(Find(scene, "Play/Timer"), "CountdownTimer");
    timer["CountdownTimerText"] = At("Play/Hud/CountdownText");
    timer["timeOverTxt"] = At("Play/Hud/AlertPanel/Txt");

    json& stages = Component(Find(scene, "Play/Stages"), "Stages");
    stages["stagelevelTxt"] = At("Play/Hud/AreaTxt");
    stages["stepTxt"] = At("Play/Hud/StepTxt");

    // This reference points into the child array of Play. It must not be used once children are
    // added to Play below, because a growing array may move its elements and leave the reference
    // dangling.
    json& hud = Find(scene, "Play/Hud");
    for (const char* t : {"AreaTxt", "StepTxt", "Money"}) hud["children"].push_back(TextObj(t));
    Component(hud, "PlaySceneCode")["totalMoneyTxt"] = At("Play/Hud/Money");
    hud["children"].push_back(Obj("PauseButton", json::array({json{{"type", "Button"}}})));
    hud["children"].push_back(Obj("OilIcon"));
    // The popup and the alert, result and pre-run panels start inactive, so a test that finds one
    // of them shown knows that the run opened it.
    hud["children"].push_back(Obj("Popup", json::array(), json::array(), false));
    hud["children"].push_back(Obj("AlertPanel", json::array(), json::array({TextObj("Txt")}), false));
    hud["children"].push_back(Obj("ResultPanel", json::array(),
                                  json::array({TextObj("Base"), TextObj("Zombie"), TextObj("Bonus"), TextObj("Avatar"),
                                               TextObj("Total"), TextObj("Area"), TextObj("Win"), TextObj("Time")}),
                                  false));
    hud["children"].push_back(Obj(
        "NextPanel",
        json::array({json{{"type", "nextPanel"},
                          {"nextTxt", At("Play/Hud/NextPanel/Zone")},
                          {"nextStageTxt", At("Play/Hud/NextPanel/Area")},
                          {"rewardTxt", At("Play/Hud/NextPanel/Reward")},
                          {"targetScoreTxt", At("Play/Hud/NextPanel/Target")},
                          {"bestScoreTxt", At("Play/Hud/NextPanel/Best")}}}),
        json::array({TextObj("Zone"), TextObj("Area"), TextObj("Reward"), TextObj("Target"), TextObj("Best")}),
        false));

    // Looked up after the last use of hud, since the additions below can move the HUD object.
    json& play = Find(scene, "Play");
    const std::string panel = "Play/Hud/ResultPanel/";
    // The tally sits beside the HUD and not inside the result panel, so it is active although the
    // panel that holds its texts starts hidden.
    play["children"].push_back(Obj("Result", json::array({json{{"type", "ResultAction"},
                                                                {"baseMoneyTxt", At(panel + "Base")},
                                                                {"zombieMoneyTxt", At(panel + "Zombie")},
                                                                {"bounusMoneyTxt", At(panel + "Bonus")},
                                                                {"avatarMoneyTxt", At(panel + "Avatar")},
                                                                {"totalMoneyTxt", At(panel + "Total")},
                                                                {"areaTxt", At(panel + "Area")},
                                                                {"winTxt", At(panel + "Win")},
                                                                {"timeTxt", At(panel + "Time")}}})));
    play["children"].push_back(Obj("SelectCar", json::array({json{{"type", "SelectCar"},
                                                                   {"cars", json::array({At("Play/Cars/Car0")})}}})));
    // Each of the player's stage lists has a single entry, so index 0 is the one upgrade stage
    // this car can be driven at. The car starts inactive and waits for the run to bring it in.
    json car = Obj("Car0",
                   json::array({json{{"type", "Rigidbody"}}, json{{"type", "BoxCollider"}, {"size", {2, 1.4, 4}}},
                                json{{"type", "Player"}, {"movePowerStages", {20}}, {"boostPowerStages", {30}},
                                     {"accelerationStages", {10}}, {"decelerationRateStages", {2}},
                                     {"turnSpeedStages", {90}}}}),
                   json::array({Obj("Trail", json::array({json{{"type", "TrailRenderer"}}}))}), false);
    // Set before the car goes into the Cars array, because the array takes a copy.
    car["tag"] = "Player";
    play["children"].push_back(Obj("Cars", json::array(), json::array({car})));
    return scene;
}

// Base for tests that need the whole run scene. A test calls load() first, then enterPlay() to
// bring in the area, then startRun() to put the car on the road.
class RunTest : public gametest::MainSceneTest {
protected:
    // Null until load() has run; timer(), result() and stages() go through it and need that call
    // first.
    GameManager* gm = nullptr;

    RunTest() {
        // The area files are written before any test body runs, so a test can overwrite one of
        // them before its area is loaded. Their zones are inactive, which leaves it to the run to
        // show one.
        write("Stage1", R"({"objects": [{"name": "Stage1", "children": [
            {"name": "Zone0", "active": false}, {"name": "Zone1", "active": false},
            {"name": "Zone2", "active": false}]}]})");
        write("Stage2", R"({"objects": [{"name": "Stage2", "children": [
            {"name": "Zone0", "active": false}, {"name": "Zone1", "active": false}]}]})");
    }

    // Loads the run scene (with changes made to its JSON first) and runs the start frame.
    GameManager& load(const json& scene = RunScene()) {
        gm = &loadMain(scene);
        tw->frames(1);
        return *gm;
    }

    // The accessors return references and look the object up anew at each call, so they keep
    // working after a scene has been loaded again.
    Player& car() { return *obj("Play/Cars/Car0")->getComponent<Player>(); }
    Collider& carCollider() { return *obj("Play/Cars/Car0")->getComponent<Collider>(); }
    Rigidbody& carBody() { return *obj("Play/Cars/Car0")->getComponent<Rigidbody>(); }
    CountdownTimer& timer() { return *gm->countdownTimer; }
    ResultAction& result() { return *gm->resultAction; }
    Stages& stages() { return *gm->stages; }
    std::string textAt(const std::string& path) { return obj(path)->getComponent<Text>()->text; }
    AudioSource& source(const std::string& name) { return *obj("Sound/" + name)->getComponent<AudioSource>(); }

    // Enters play the way the lobby does and runs until the area scene shows.
    void enterPlay(int frames = 6) {
        // The call only starts the load of a new area; the frames after it let the load finish.
        // Tests that swap one area for another allow 8 frames, as the old scene has to go first.
        gm->playScene();
        tw->frames(frames);
    }
    // Starts the run from the pre-run panel: the car comes in at the start.
    void startRun() { obj("Play/Hud/NextPanel")->getComponent<::nextPanel>()->OnStart(); }
};

}  // namespace stagetest

// The run scene of the stage tests made ready for a race: the main scene's
// race manager (countdown only), the pre-race panel, the race-lost popup and
// the countdown, go and accelerate sounds; and an area scene "Stage1" whose
// root race manager lists two AI cars on a straight with the goal 60 m ahead.
// Each AI car has two models, each with its goal trigger.
#pragma once

#include <string>

#include "Code/racing/AutoRaceCar.h"
#include "Code/racing/RaceManager.h"
#include "Code/racing/racePanel.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/Code/stagemode/StageModeFixture.h"

namespace racetest {

using stagetest::Component;
using stagetest::Find;
using stagetest::json;
using stagetest::TextObj;
using gametest::At;
using gametest::Obj;

inline json Model(const std::string& name) {
    return Obj(name, json::array({json{{"type", "TriggerHandler"}},
                                  json{{"type", "BoxCollider"},
                                       {"size", {2, 1.4, 4}},
                                       {"center", {0, 0.7, 0}},
                                       {"isTrigger", true}}}));
}

inline json Point(const std::string& id, double x, double z) {
    json p = Obj(id);
    p["id"] = id;
    p["transform"] = json{{"position", {x, 0, z}}};
    return p;
}

// An AI car whose waypoints are (x, 0, z) for each z of zs, listed as "#<name>p<i>".
inline json AiCar(const std::string& name, double x, std::initializer_list<double> zs, json& routes) {
    json refs = json::array();
    json points = json::array();
    int i = 0;
    for (double z : zs) {
        const std::string id = name + "p" + std::to_string(i++);
        refs.push_back(json{{"ref", "#" + id}});
        points.push_back(Point(id, x, z));
    }
    routes.push_back(Obj(name + "Route", json::array(), points));
    json car = Obj(name,
                   json::array({json{{"type", "AutoRaceCar"},
                                     {"points", refs},
                                     {"maxPointIndex", static_cast<int>(zs.size())},
                                     {"minSpeed", 10},
                                     {"maxSpeed", 12},
                                     {"rotationSpeed", 6}}}),
                   json::array({Model("ModelA"), Model("ModelB")}));
    car["id"] = name;
    return car;
}

// Stage1: a ground, the goal at z = 60, and two AI cars that start level with the car.
inline json RaceStage() {
    json routes = json::array();
    json cars = json::array({AiCar("Rival0", -3, {0, 10, 70}, routes), AiCar("Rival1", 3, {0, 70}, routes)});
    for (auto& r : routes) cars.push_back(r);
    json goal = Obj("Goal", json::array({json{{"type", "Finish"}}, json{{"type", "BoxCollider"},
                                                                         {"size", {10, 4, 2}},
                                                                         {"center", {0, 2, 0}},
                                                                         {"isTrigger", true}}}));
    goal["tag"] = "Finish";
    goal["transform"] = json{{"position", {0, 0, 60}}};
    json ground = Obj("Ground", json::array({json{{"type", "BoxCollider"}}}));
    ground["transform"] = json{{"position", {0, -0.5, 50}}, {"scale", {60, 1, 200}}};
    json zone0 = Obj("Zone0", json::array({json{{"type", "SetStage"}, {"raceCars", At("Stage1/Zone0/RaceCars")}}}),
                     json::array({ground, goal, Obj("RaceCars", json::array(), cars)}), false);
    json root = Obj("Stage1",
                    json::array({json{{"type", "RaceManager"},
                                      {"cars", json::array({At("#Rival0"), At("#Rival1")})}}}),
                    json::array({zone0, Obj("Zone1", json::array(), json::array(), false)}));
    return json{{"objects", json::array({root})}};
}

inline json RaceScene() {
    json scene = stagetest::RunScene();
    json& gm = Component(Find(scene, "GM"), "GameManager");
    gm["raceManager"] = At("Play/Race");
    gm["racePanel"] = At("Play/Hud/RacePanel");
    gm["winNameTxt"] = At("Play/FaildPopup/Winner");
    gm["countdownText"] = At("Play/Hud/RaceCountdown");
    gm["maxLevel"] = 20;
    gm["maxStage"] = 11;

    json& sound = Find(scene, "Sound");
    json& sounder = Component(sound, "Sounder");
    for (const char* s : {"Count", "Go", "Accel"}) {
        const std::string name = std::string("Race") + s;
        sounder[s] = At("Sound/" + name);
        sound["children"].push_back(Obj(name, json::array({json{
                                                  {"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "audio/bgm0.clip"}}})));
    }

    json& hud = Find(scene, "Play/Hud");
    hud["children"].push_back(TextObj("RaceCountdown"));
    hud["children"].push_back(Obj("RacePanel",
                                  json::array({json{{"type", "racePanel"},
                                                    {"nextTxt", At("Play/Hud/RacePanel/Zone")},
                                                    {"rewardTxt", At("Play/Hud/RacePanel/Reward")},
                                                    {"stageTxt", At("Play/Hud/RacePanel/Area")}}}),
                                  json::array({TextObj("Zone"), TextObj("Area"), TextObj("Reward")}), false));
    json& play = Find(scene, "Play");
    for (auto& o : play["children"])
        if (o["name"] == "FaildPopup") o = Obj("FaildPopup", json::array(), json::array({TextObj("Winner")}), false);
    play["children"].push_back(
        Obj("Race", json::array({json{{"type", "RaceManager"}, {"countdownText", At("Play/Hud/RaceCountdown")}}})));
    return scene;
}

class RaceTest : public stagetest::RunTest {
protected:
    RaceTest() {
        write("Stage1", RaceStage().dump());
        AutoRaceCar::raceFinished = false;
    }

    // Loads the race scene (with physics) and enters play in racing mode, up to the pre-race panel.
    void enterRace(const json& scene = RaceScene()) {
        makeWorld();
        tw->world.addSystem<PhysicsSystem>();
        load(scene);
        gm->racingMode = true;
        enterPlay();
    }
    AutoRaceCar& rival(int i) {
        return *obj("Stage1/Zone0/RaceCars/Rival" + std::to_string(i))->getComponent<AutoRaceCar>();
    }
    Vec3 rivalAt(int i) { return obj("Stage1/Zone0/RaceCars/Rival" + std::to_string(i))->transform().position(); }
    racePanel& panel() { return *obj("Play/Hud/RacePanel")->getComponent<racePanel>(); }
    RaceManager& areaRace() { return *obj("Stage1")->getComponent<RaceManager>(); }
    std::string countdown() { return textAt("Play/Hud/RaceCountdown"); }
    // Runs frames of 1/60 s until `seconds` of game time have passed.
    void runFine(double seconds) { tw->world.runFrames(static_cast<int>(seconds * 60 + 0.5), 1.0 / 60.0); }
    bool logged(const std::string& s) { return tw->world.log().contains(s); }
    // True when the effect played since the last look (the source is stopped again).
    bool played(const std::string& name) {
        AudioSource& s = source(name);
        const bool was = s.isPlaying();
        s.Stop();
        return was;
    }
};

}  // namespace racetest

// A small play scene for the car tests: the game manager with its panels and
// sound manager, the HUD driving buttons, the booster button and gauge, two
// cars sharing them, the car holder and the chase camera with the view popup.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Code/car/CameraViewManager.h"
#include "Code/car/FollowCamera.h"
#include "Code/car/Player.h"
#include "Code/car/SelectCar.h"
#include "Code/game/GameManager.h"
#include "Code/services/sound/Sounder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "tests/support/TestWorld.h"

namespace cartest {

using nlohmann::json;

// A reference to another object of the scene, by its slash-separated path from a root object. The
// path must match the names given to Obj(), so renaming an object means changing its references
// too.
inline json At(const std::string& path) { return json{{"ref", path}}; }

// The active flag comes last, so an inactive object without children still has to pass
// json::array() for them. Inactive objects are those the game code is expected to switch on.
inline json Obj(const std::string& name, json components = json::array(), json children = json::array(),
                bool active = true) {
    return json{{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}

inline json Source(const std::string& name) {
    // playOnAwake is off so that playSerial() counts just the plays started by the code under
    // test. json::array() is spelled out because nlohmann would read some nested braces as an
    // object instead of a list.
    return Obj(name, json::array({json{{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "audio/sfx.clip"}}}));
}

inline json Trail(const std::string& name) {
    // Starts without emitting, so a trail seen emitting in a test was switched on by the car.
    return Obj(name, json::array({json{{"type", "TrailRenderer"}, {"emitting", false}}}));
}

// Ten levels: base, base + step, ...
inline json Table(float base, float step) {
    // Table(25, 1) gives 25, 26, ... 34; the position in the array is the level.
    json t = json::array();
    for (int i = 0; i < 10; ++i) t.push_back(base + step * static_cast<float>(i));
    return t;
}

// Car n: speeds 20 + 5n (+1 per level), boosts 40 + 5n, acceleration 10 (+1 per level),
// brake 3 (+1 per level), steering 90 (+1 per level).
inline json Car(int n) {
    // Prefix for the references to the car's own parts. Those parts are children built further
    // down under the same names, while the Hud and Sound references point to objects that both
    // cars share.
    const std::string p = "Cars/Car" + std::to_string(n);
    json player = {{"type", "Player"},
                   {"sounder", At("Sound")},
                   {"buttonLeft", At("Hud/Left")},
                   {"buttonRight", At("Hud/Right")},
                   {"buttonForward", At("Hud/Forward")},
                   {"buttonBackward", At("Hud/Backward")},
                   {"boosterButton", At("Hud/Booster")},
                   {"boosterGauge", At("Hud/Gauge")},
                   {"lightOn", At(p + "/Lights")},
                   {"leftFrontWheel", At(p + "/WheelFL")},
                   {"rightFrontWheel", At(p + "/WheelFR")},
                   {"carBody", At(p + "/Body")},
                   {"RearVieCamera", At(p + "/RearCam")},
                   {"movePowerStages", Table(20.0f + 5.0f * static_cast<float>(n), 1)},
                   {"boostPowerStages", Table(40.0f + 5.0f * static_cast<float>(n), 1)},
                   {"accelerationStages", Table(10, 1)},
                   {"decelerationRateStages", Table(3, 1)},
                   {"turnSpeedStages", Table(90, 1)},
                   {"driftTrails", json::array({At(p + "/DriftL"), At(p + "/DriftR")})},
                   {"zombieTrails", json::array({At(p + "/ZombieTrail")})},
                   {"boosterTrails", json::array({At(p + "/BoostTrail")})},
                   {"smokeTrails", json::array({At(p + "/Smoke")})},
                   {"bloodPrefab", "prefabs/blood.json"}};
    json body = {{"type", "Rigidbody"}, {"mass", 1000}};
    // The centre is half the box's height above the origin (0.7 of 1.4), so the bottom of the box
    // lies at the car's origin and a car resting on flat ground has y near 0.
    json box = {{"type", "BoxCollider"}, {"size", {2, 1.4, 4.2}}, {"center", {0, 0.7, 0}}};
    // The car itself is built inactive, like its Lights and RearCam: carON() is what brings a car
    // into play.
    json car = Obj("Car" + std::to_string(n), json::array({body, box, player}),
                   json::array({Obj("Body"), Obj("WheelFL"), Obj("WheelFR"), Obj("Lights", json::array(), json::array(), false),
                                Trail("DriftL"), Trail("DriftR"), Trail("ZombieTrail"), Trail("BoostTrail"),
                                Trail("Smoke"), Obj("RearCam", json::array({json{{"type", "Camera"}}}), json::array(), false)}),
                   false);
    // Set afterwards because Obj() has no parameter for a tag.
    car["tag"] = "Player";
    return car;
}

inline json Scene() {
    json gm = {{"type", "GameManager"},
               {"sounder", At("Sound")},
               {"countdownTimer", At("Timer")},
               {"nextPanel", At("Hud/NextPanel")},
               {"racePanel", At("Hud/RacePanel")},
               {"pauseButton", At("Hud/Pause")},
               {"selectCar", At("SelectCar")},
               {"followCamera", At("Cam")}};
    json sounder = {{"type", "Sounder"},
                    {"engineStartSource", At("Sound/EngineStart")},
                    {"engineStartClips", json::array({"audio/sfx.clip", "audio/sfx.clip"})},
                    {"engineStartVolumes", json::array({1, 1})}};
    json sources = json::array({Source("EngineStart")});
    // Each string is used twice, as the Sounder field and as the name of the child object it
    // refers to. It has to be spelled as the component's field is, and sound() finds the source by
    // the same spelling.
    for (const char* name : {"Enging", "Drive", "Accel", "Break", "Booster", "zombieKill"}) {
        sounder[name] = At(std::string("Sound/") + name);
        sources.push_back(Source(name));
    }
    json button = json::array({json{{"type", "Button"}}});
    json trigger = json::array({json{{"type", "EventTrigger"}}});
    json hud = Obj("Hud", json::array(),
                   json::array({Obj("Left"), Obj("Right", trigger), Obj("Forward", trigger), Obj("Backward", trigger),
                                Obj("Booster", button, json::array(), false),
                                Obj("Gauge", json::array({json{{"type", "Slider"}}})),
                                Obj("NextPanel", json::array(), json::array(), false), Obj("RacePanel", json::array(), json::array(), false),
                                Obj("Pause", button)}));
    // Gravity is off so that the camera's body does not fall when a test runs with physics;
    // FollowCamera alone is to move it.
    json cam = Obj("Cam", json::array({json{{"type", "Rigidbody"}, {"useGravity", false}},
                                       json{{"type", "FollowCamera"},
                                            {"selectCar", At("SelectCar")},
                                            {"cameraView", At("CameraView")}}}));
    json bar = json::array({json{{"type", "Scrollbar"}}});
    json view = Obj("CameraView",
                    json::array({json{{"type", "CameraViewManager"},
                                      {"distanceScrollbar", At("CameraView/Popup/Distance")},
                                      {"heightScrollbar", At("CameraView/Popup/Height")},
                                      {"rotationAngleXScrollbar", At("CameraView/Popup/Pitch")},
                                      {"applyButton", At("CameraView/Popup/Apply")},
                                      {"closeButton", At("CameraView/Popup/Close")},
                                      {"popupPanel", At("CameraView/Popup")},
                                      {"followCamera", At("Cam")}}}),
                    json::array({Obj("Popup", json::array(),
                                     json::array({Obj("Distance", bar), Obj("Height", bar), Obj("Pitch", bar),
                                                  Obj("Apply", button), Obj("Close", button)}))}));
    return json{{"objects", json::array({
                                Obj("GM", json::array({gm})),
                                Obj("Sound", json::array({sounder}), sources),
                                Obj("Timer", json::array({json{{"type", "CountdownTimer"},
                                                               {"countdownTimes", json::array({60, 50, 40})}}})),
                                hud,
                                Obj("SelectCar", json::array({json{{"type", "SelectCar"},
                                                                   {"cars", json::array({At("Cars/Car0"),
                                                                                         At("Cars/Car1")})},
                                                                   {"followCam", At("Cam")}}})),
                                cam,
                                view,
                                Obj("Cars", json::array(), json::array({Car(0), Car(1)})),
                            })}};
}

// Frames are run with this length and fixedDeltaTime is set to it, which gives one physics step
// per frame.
constexpr float kStep = 0.02f;

// The scene in a world with an in-memory store and input; add physics with withPhysics().
class CarTest : public ::testing::Test {
protected:
    // Optional so that make() can throw the whole world away and build another within one test.
    // The pointers below belong to the current world and are renewed by make(); a pointer or
    // reference a test took earlier is dead after that call.
    std::optional<TestWorld> tw;
    PrefsStore* prefs = nullptr;
    InputSystem* input = nullptr;
    GameManager* gm = nullptr;

    // Builds the world without physics, so cars stay where they are put. A test that needs the
    // simulation calls make(true), which starts over with a fresh world.
    void SetUp() override { make(false); }

    // Systems come first, then the clip, then the scene that uses them, and last a frame. An own
    // scene can be passed in, but it must hold a GameManager.
    void make(bool physics, const json& scene = Scene()) {
        // The old world is gone before the new one is built, so two never exist at once and
        // GameManager::Instance is read from the new scene.
        tw.reset();
        tw.emplace();
        prefs = &tw->world.addSystem<PrefsStore>("");
        input = &tw->world.addSystem<InputSystem>();
        if (physics) tw->world.addSystem<PhysicsSystem>();
        tw->world.time().fixedDeltaTime = kStep;
        // Registered under the path that each Source() names, before the scene asking for it is
        // loaded.
        tw->assets.put("audio/sfx.clip", AudioClip::silence("audio/sfx.clip", 30));
        tw->loadInline("Main", scene.dump());
        gm = GameManager::Instance.get();
        // A fatal check leaves just this function. From SetUp() that still skips the test; a test
        // calling make() itself would carry on with gm null.
        ASSERT_NE(gm, nullptr);
        // Both sound switches are on for every test; one that wants silence turns them off after
        // this.
        gm->efSound = 1;
        gm->bgSound = 1;
        tw->world.frame(kStep);  // starts
    }

    GameObject* obj(const std::string& path) { return tw->obj(path); }
    Player& car(int n) { return *obj("Cars/Car" + std::to_string(n))->getComponent<Player>(); }
    // The selected car, activated as a run start does.
    Player& start(int n = 0) {
        // carON() picks the car by SelCar, so the index has to be set before the call. Calling
        // start() again with the same index enables the car anew and puts it back at the start.
        gm->SelCar = n;
        obj("SelectCar")->getComponent<SelectCar>()->carON();
        return car(n);
    }
    // One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tw->world.frame(kStep);
    }
    // Adding 0.5 rounds to the nearest step: a quotient a hair under a whole number would
    // otherwise lose one. seconds(2.9) runs 145 steps.
    void seconds(double s) { step(static_cast<int>(s / kStep + 0.5)); }
    // Looks at the object's own flag, not its parents', and gives false for an object that is not
    // there. The helpers below dereference at once, so they need an object that exists and has the
    // component.
    bool shown(const std::string& path) {
        GameObject* g = obj(path);
        return g && g->activeSelf();
    }
    AudioSource& sound(const std::string& name) { return *obj("Sound/" + name)->getComponent<AudioSource>(); }
    EventTrigger& trigger(const std::string& name) { return *obj("Hud/" + name)->getComponent<EventTrigger>(); }
    Button& booster() { return *obj("Hud/Booster")->getComponent<Button>(); }
    Slider& gauge() { return *obj("Hud/Gauge")->getComponent<Slider>(); }
    TrailRenderer& trail(int n, const std::string& name) {
        return *obj("Cars/Car" + std::to_string(n) + "/" + name)->getComponent<TrailRenderer>();
    }
    // The log grows over the life of the world, so a test that expects one more line has to take
    // the count beforehand.
    size_t logCount(const std::string& text) { return tw->world.log().count(text); }
};

}  // namespace cartest

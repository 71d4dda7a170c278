// The real game (its main scene and the "Defence" scene from assets/) in a
// headless world with every engine system, for the defence mode's tests: the
// lobby's defence start, the popup's buttons, zombies and the car.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/car/CarLinks.h"
#include "Code/car/Player.h"
#include "Code/defence/DefenceSceneLoad.h"
#include "Code/defence/ZombieAI.h"
#include "Code/defence/ZombieManager.h"
#include "Code/defence/ZombieSpawner.h"
#include "Code/game/GameManager.h"
#include "engine/ads/AdsSdk.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/locale/Culture.h"
#include "engine/locale/Localization.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace defencetest {

class DefenceGame : public ::testing::Test {
protected:
    World world;
    AssetStore& assets;
    PrefsStore& prefs;
    SceneManager& scenes;
    GameManager* gm = nullptr;

    explicit DefenceGame(const std::string& assetsRoot = std::string(COURIER_SOURCE_DIR) + "/assets")
        : assets(world.addSystem<AssetStore>(assetsRoot)),
          prefs(world.addSystem<PrefsStore>("")),
          scenes(AddSystems()) {
        world.log().setEcho(false);
    }

    SceneManager& AddSystems() {
        world.addSystem<InputSystem>();
        world.addSystem<LocalizationSettings>("en-US", assets.fullPath("settings/locales.json"));
        world.addSystem<CultureSettings>();
        world.addSystem<AdsSdk>();
        world.addSystem<PhysicsSystem>();
        world.addSystem<UiSystem>();
        SceneManager& s = world.addSystem<SceneManager>(assets);
        world.addSystem<AudioSystem>();
        world.addSystem<RenderSystem>();
        return s;
    }

    // The main scene, past the intro (the lobby is shown).
    void boot() {
        ASSERT_NE(scenes.loadSceneNow("Main"), nullptr);
        frames(2);
        gm = GameManager::Instance.get();
        ASSERT_NE(gm, nullptr);
        press("UI/Intro/Next");
        frames(1);
    }

    // The lobby's defence start: the "Defence" scene loads and the start popup shows.
    void enterDefence() {
        if (!gm) boot();
        press("UI/Lobby/TabDefence");
        press("UI/Lobby/StartButton");
        frames(3);
        ASSERT_NE(spawner(), nullptr) << "the Defence scene did not load";
    }

    // Start, with the car in play; the first wave begins spawning.
    void startStage() {
        enterDefence();
        press(kPopup + "StartBtn");
        frames(1);
    }

    void frames(int n, double dt = 1.0 / 60.0) { world.runFrames(n, dt); }
    void seconds(double s) { world.runFrames(static_cast<int>(s * 60 + 0.5), 1.0 / 60.0); }

    GameObject* obj(const std::string& path) { return world.findByPath(path); }
    bool shown(const std::string& path) {
        GameObject* g = obj(path);
        return g && g->activeInHierarchy();
    }
    void press(const std::string& path) {
        GameObject* g = obj(path);
        ASSERT_NE(g, nullptr) << path;
        Button* b = g->getComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    std::string text(const std::string& path) {
        GameObject* g = obj(path);
        Text* t = g ? g->getComponent<Text>() : nullptr;
        return t ? t->text : "<missing " + path + ">";
    }
    bool interactable(const std::string& path) {
        GameObject* g = obj(path);
        Button* b = g ? g->getComponent<Button>() : nullptr;
        return b && b->interactable;
    }

    DefenceSceneLoad& defence() { return *gm->defenceSceneLoad.get(); }
    ZombieSpawner* spawner() { return gm && gm->defenceSceneLoad ? defence().Spawner() : nullptr; }
    int registered() { return ZombieManager::Instance ? ZombieManager::Instance->GetZombieCount() : -1; }

    std::vector<GameObject*> liveZombies() { return world.findGameObjectsWithTag("defenceZombie"); }

    // What the car does to a zombie it runs over: hides the model, destroys the zombie.
    void runOver(GameObject* zombie) {
        GameObject* model = zombie->getComponent<ZombieAI>()->shownModel();
        if (model) model->setActive(false);
        destroy(zombie);
    }

    // Every live zombie run over; the car's recount follows one frame later.
    void runOverAll() {
        for (GameObject* z : liveZombies()) runOver(z);
        frames(1);
        defence().defenceCurrentZombie();
    }

    // Which of the popup's buttons show, by name.
    std::vector<std::string> shownButtons() {
        std::vector<std::string> out;
        for (const char* name :
             {"StartBtn", "NextBtn", "ContinuBtn", "ReplayBtn", "NextStepBtn", "AllClearBtn", "LobbyBtn"})
            if (shown(kPopup + name)) out.emplace_back(name);
        return out;
    }

    bool logged(const std::string& part) {
        for (const auto& line : world.log().lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    int loggedCount(const std::string& part, LogLevel level) {
        int n = 0;
        for (const auto& line : world.log().lines())
            if (line.level == level && line.text.find(part) != std::string::npos) ++n;
        return n;
    }

    static inline const std::string kPopup = "Play/HUD/DefenceUI/DefencePopup/Body/";
    static inline const std::string kHud = "Play/HUD/DefenceUI/";
};

}  // namespace defencetest

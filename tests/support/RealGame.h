// The real game headless: every engine system the executable installs, the
// store in memory, the device locale given, and the real main scene loaded
// from assets/. For tests that walk the game's own screens. With a store path the
// store is that file, so a later RealGame on the same path is the next launch.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

struct RealGame {
    World world;

    explicit RealGame(const std::string& deviceLocale, const std::string& storePath = "") {
        world.log().setEcho(false);
        auto& assets = world.addSystem<AssetStore>(std::string(COURIER_SOURCE_DIR) + "/assets");
        world.addSystem<PrefsStore>(storePath);
        world.addSystem<InputSystem>();
        world.addSystem<LocalizationSettings>(deviceLocale, assets.fullPath("settings/locales.json"));
        world.addSystem<CultureSettings>();
        world.addSystem<AdsSdk>();
        world.addSystem<PhysicsSystem>();
        world.addSystem<UiSystem>();
        world.addSystem<SceneManager>(assets);
        world.addSystem<AudioSystem>(nullptr);
        world.addSystem<RenderSystem>();
        loaded = SceneManager::get().loadSceneNow("Main") != nullptr;
    }

    GameObject* obj(const std::string& path) { return world.findByPath(path); }
    void frames(int n) { world.runFrames(n, 1.0 / 60.0); }
    void seconds(double s) { world.runFrames(static_cast<int>(s * 60 + 0.5), 1.0 / 60.0); }
    // Presses the button at path (as a click would) and runs one frame.
    bool click(const std::string& path) {
        GameObject* g = obj(path);
        Button* b = g ? g->getComponent<Button>() : nullptr;
        if (!b) return false;
        b->Press();
        frames(1);
        return true;
    }
    bool show(const std::string& path, bool on = true) {
        GameObject* g = obj(path);
        if (!g) return false;
        g->setActive(on);
        return true;
    }

    bool loaded = false;
};

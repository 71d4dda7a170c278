// A world with the scene manager and asset store, for tests that build objects
// in code or from inline scene JSON.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"

struct TestWorld {
    World world;
    AssetStore& assets;
    SceneManager& scenes;

    explicit TestWorld(std::string assetsRoot = std::string(COURIER_SOURCE_DIR) + "/assets")
        : assets(world.addSystem<AssetStore>(std::move(assetsRoot))),
          scenes(world.addSystem<SceneManager>(assets)) {
        world.log().setEcho(false);
    }

    // Builds a scene from JSON text and activates it, as a load would.
    Scene& loadInline(const std::string& name, const std::string& jsonText) {
        Scene& s = world.createScene(name);
        LoadContext ctx(name + ".json", &assets);
        SceneBuilder::buildScene(nlohmann::json::parse(jsonText), s, ctx);
        world.activateScene(s);
        return s;
    }

    void frames(int n) { world.runFrames(n, 1.0 / 60.0); }
    GameObject* obj(const std::string& path) { return world.findByPath(path); }
};

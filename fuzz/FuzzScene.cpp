// libFuzzer target: the scene and template loader (JSON parse, build, the
// loader's fix-ups). An input is a scene file, optionally followed by template
// files, each after a line "%%"; the templates are known to the loader as
// prefabs/fuzz0.json, prefabs/fuzz1.json, ... next to the real assets.
//
// Template cycles and deep nesting are fed as they come (the loader refuses
// both). Paths may not leave the assets folder, so that a run reads nothing
// but the game's own files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr size_t kMaxTemplates = 4;

std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() <= kMaxTemplates) {
        const size_t at = text.find("\n%%\n", start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 4;
    }
    return out;
}

const std::string& assetsRoot() {
    static const std::string root = [] {
        const char* env = std::getenv("COURIER_ASSETS");
        return std::string(env && *env ? env : COURIER_SOURCE_DIR "/assets");
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find("..") != std::string::npos) return -1;
    const std::vector<std::string> parts = pieces(text);

    World world;
    world.log().setEcho(false);
    auto& assets = world.addSystem<AssetStore>(assetsRoot());
    world.addSystem<SceneManager>(assets);
    for (size_t i = 1; i < parts.size(); ++i) {
        auto prefab = std::make_shared<Prefab>();
        prefab->root = nlohmann::json::parse(parts[i], nullptr, false);
        if (prefab->root.is_discarded() || !prefab->root.is_object()) continue;
        assets.put<Prefab>("prefabs/fuzz" + std::to_string(i - 1) + ".json", prefab);
    }
    const nlohmann::json doc = nlohmann::json::parse(parts[0], nullptr, false);
    if (doc.is_discarded()) return 0;
    Scene& scene = world.createScene("Fuzz");
    LoadContext ctx("scenes/Fuzz.json", &assets);
    try {
        SceneBuilder::buildScene(doc, scene, ctx);
    } catch (const std::exception&) {
    }
    world.destroyScene(scene);
    return 0;
}

// libFuzzer target: the scene and template loader (JSON parse, build, the
// loader's fix-ups). An input is a scene file, optionally followed by template
// files, each after a line "%%"; the templates are known to the loader as
// prefabs/fuzz0.json, prefabs/fuzz1.json, ... next to the real assets.
//
// For now the input is kept to 100 levels of nesting, templates may include
// only later templates (no cycles) and paths may not leave the assets folder:
// the loader refuses neither a template cycle nor deep nesting yet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr int kMaxDepth = 100;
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

bool tooDeep(const std::string& text) {
    int depth = 0;
    for (char c : text) {
        if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') --depth;
        if (depth > kMaxDepth) return true;
    }
    return false;
}

// Template i may name only templates after it.
bool mayCycle(const std::vector<std::string>& parts) {
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t at = parts[i].find("fuzz"); at != std::string::npos; at = parts[i].find("fuzz", at + 1)) {
            const size_t next = at + 4;
            if (i == 0 || next >= parts[i].size()) continue;
            const char d = parts[i][next];
            if (d >= '0' && d <= '9' && static_cast<size_t>(d - '0') + 1 <= i) return true;
        }
    }
    return false;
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
    if (tooDeep(text) || text.find("..") != std::string::npos) return -1;
    const std::vector<std::string> parts = pieces(text);
    if (mayCycle(parts)) return -1;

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

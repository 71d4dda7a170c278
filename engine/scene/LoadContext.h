// State of one scene or template build: where we are (for error messages),
// references waiting for the whole tree to exist, and the asset store.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class GameObject;
class AssetStore;

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    LoadContext(std::string file, AssetStore* assets) : file_(std::move(file)), assets_(assets) {}

    const std::string& file() const { return file_; }
    std::string objectPath;
    // The field being read, as Component.field (with .member and [index] inside lists and data).
    std::string field;
    AssetStore* assets() const { return assets_; }

    [[noreturn]] void fail(const std::string& message) const;

    // Deepest nesting of objects a file may build, templates included.
    static constexpr int kMaxDepth = 256;
    // The templates being built around this point, outermost first, and how
    // deep the object being built sits: a template may not include itself.
    std::vector<std::string> templateChain;
    int depth = 0;

    // Resolves an object reference ({"ref": "Root/Child"} or {"ref": "#id"}) once
    // the tree is built, then hands it to assign. A reference that names nothing fails.
    void deferRef(const nlohmann::json& value, std::function<void(GameObject&)> assign);
    void defer(std::function<void()> fn) { fixups_.push_back({objectPath, field, std::move(fn)}); }

    // --- used by the builder ---
    void addRoot(GameObject* root) { roots_.push_back(root); }
    void addId(const std::string& id, GameObject* g) { ids_[id] = g; }
    GameObject* resolve(const nlohmann::json& value) const;
    void runFixups();

private:
    struct Fixup {
        std::string where, field;
        std::function<void()> fn;
    };
    std::string file_;
    AssetStore* assets_;
    std::vector<GameObject*> roots_;
    std::unordered_map<std::string, GameObject*> ids_;
    std::vector<Fixup> fixups_;
};

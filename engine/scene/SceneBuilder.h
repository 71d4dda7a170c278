// Builds object trees from scene and template JSON.
//
// Object: {"name", "id"?, "tag"?, "layer"?, "active"?,
//          "transform"?: {"position", "rotation" | "euler", "scale"},
//          "components"?: [{"type": "Button", "enabled"?: true, <field>: <value>, ...}],
//          "children"?: [ ... ]}
// or an instance of a template: {"template": "prefabs/zombie.json", "name"?, "active"?, "transform"?}.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"
#include "engine/scene/LoadContext.h"

class Scene;

// A template object tree, kept as its JSON. `instantiate` builds the tree once,
// at its first copy, keeps it out of every scene (no callback ever runs on it)
// and copies it for each instance; a scene file that places the template builds
// it from the JSON in its own context. Set `root` before the first copy.
class Prefab : public Asset {
public:
    nlohmann::json root;
    static std::shared_ptr<Prefab> loadAsset(const std::string& fullPath, const std::string& path);

    // The tree built from root, built on the first call. Throws SceneError.
    const GameObject& built(AssetStore* assets) const;

private:
    mutable std::unique_ptr<GameObject> built_;
};

namespace SceneBuilder {
// Builds one object (and its subtree) with every component in place and its
// fields set; references resolve when ctx.runFixups() runs. Callbacks do not run.
std::unique_ptr<GameObject> buildObject(const nlohmann::json& obj, LoadContext& ctx, const std::string& parentPath);

// Builds every root of a scene file into the scene (inactive until activated). Throws SceneError.
void buildScene(const nlohmann::json& doc, Scene& scene, LoadContext& ctx);

// Copies a built tree: the same objects (names, tags, layers, active flags, local
// poses), the same components with the same enabled flags and field values, and
// references within the tree pointed at their counterparts in the copy. Callbacks
// do not run. Values that cannot be assigned are read back through ctx, whose
// references resolve when ctx.runFixups() runs. Throws SceneError.
std::unique_ptr<GameObject> copyObject(const GameObject& original, LoadContext& ctx);

// Serializes an object with its fields (for the script driver's dump).
nlohmann::json dumpObject(const GameObject& obj, bool withChildren);
}  // namespace SceneBuilder

// Copies a template into the active scene, or under parent; creation and enable
// callbacks of the copy have run when it returns; start runs in the next frame.
GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, Vec3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);

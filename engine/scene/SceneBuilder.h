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

// A template object tree, kept as its JSON and built anew for each instance.
class Prefab : public Asset {
public:
    nlohmann::json root;
    static std::shared_ptr<Prefab> loadAsset(const std::string& fullPath, const std::string& path);
};

namespace SceneBuilder {
// Builds one object (and its subtree) with every component in place and its
// fields set; references resolve when ctx.runFixups() runs. Callbacks do not run.
std::unique_ptr<GameObject> buildObject(const nlohmann::json& obj, LoadContext& ctx, const std::string& parentPath);

// Builds every root of a scene file into the scene (inactive until activated). Throws SceneError.
void buildScene(const nlohmann::json& doc, Scene& scene, LoadContext& ctx);

// Serializes an object with its fields (for the script driver's dump).
nlohmann::json dumpObject(const GameObject& obj, bool withChildren);
}  // namespace SceneBuilder

// Copies a template into the active scene, or under parent; creation and enable
// callbacks of the copy have run when it returns; start runs in the next frame.
GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, Vec3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);

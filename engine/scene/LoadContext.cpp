/*
 * Reports load errors with their place and turns JSON references into live objects. A reference is
 * queued together with the object path and field it was read at, because its target may not be
 * built yet. The builder registers roots and ids as it goes and then calls runFixups, which
 * resolves the queue.
 */
#include "engine/scene/LoadContext.h"

#include "engine/core/GameObject.h"

void LoadContext::fail(const std::string& message) const {
    throw SceneError(file_ + ": " + (objectPath.empty() ? std::string("(top)") : objectPath) + ": " +
                     (field.empty() ? std::string() : field + ": ") + message);
}

void LoadContext::deferRef(const nlohmann::json& value, std::function<void(GameObject&)> assign) {
    nlohmann::json v = value;
    // The fixup keeps this, so the context must stay at its address until runFixups is done.
    fixups_.push_back({objectPath, field, [this, v, assign = std::move(assign)] {
                           GameObject* g = resolve(v);
                           if (!g) fail("reference " + v.dump() + " names no object");
                           assign(*g);
                       }});
}

GameObject* LoadContext::resolve(const nlohmann::json& value) const {
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) return nullptr;
    std::string ref = value["ref"].get<std::string>();
    if (!ref.empty() && ref[0] == '#') {
        auto it = ids_.find(ref.substr(1));
        return it == ids_.end() ? nullptr : it->second;
    }
    std::string_view path = ref;
    // "Root/A/B" looks for "A/B" under root "Root"; a plain "Root" has no slash and returns the
    // root itself.
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void LoadContext::runFixups() {
    for (size_t i = 0; i < fixups_.size(); ++i) {
        // Restores the place the reference was read at, so that fail names it.
        objectPath = fixups_[i].where;
        field = fixups_[i].field;
        fixups_[i].fn();
    }
    fixups_.clear();
    field.clear();
}

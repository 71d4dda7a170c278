/*
 * Builds object trees from JSON, copies built trees and dumps live ones back to JSON. Scene
 * objects are built recursively, and references are resolved once the tree stands. A template is
 * built once into a cached original, which instantiate copies in two passes: first objects and
 * components, then field values, with references moved to the copy. Each template inside a file
 * gets its own LoadContext, so its ids and paths stay apart from those around it.
 */
#include "engine/scene/SceneBuilder.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/Registry.h"

using nlohmann::json;

std::shared_ptr<Prefab> Prefab::loadAsset(const std::string& fullPath, const std::string&) {
    auto p = std::make_shared<Prefab>();
    try {
        p->root = json::parse(AssetStore::readFile(fullPath));
    } catch (const json::exception& e) {
        // Parse errors are rethrown as runtime_error with a readable prefix; errors from readFile
        // pass through unchanged.
        throw std::runtime_error(std::string("bad JSON: ") + e.what());
    }
    if (!p->root.is_object()) throw std::runtime_error("a template file holds one object");
    return p;
}

// Builds the original on the first call and returns the same object afterwards, so assets matters
// only the first time. If building throws, built_ stays empty and the next call tries again.
const GameObject& Prefab::built(AssetStore* assets) const {
    if (built_) return *built_;
    LoadContext ctx(path, assets);
    // Starting the chain with its own path lets a template that includes itself be caught at the
    // first nested use.
    ctx.templateChain.push_back(path);
    auto g = SceneBuilder::buildObject(root, ctx, "");
    ctx.addRoot(g.get());
    ctx.runFixups();
    built_ = std::move(g);
    return *built_;
}

// Matches components by position: the third component of an object maps to the third of its copy.
// This depends on copyTree adding components in the order of the original. Gives null when the
// owner was not copied.
Component* TemplateCopy::counterpart(const Component* original) const {
    const GameObject& owner = original->gameObject();
    GameObject* copy = counterpart(&owner);
    if (!copy) return nullptr;
    const auto& from = owner.components();
    const auto& to = copy->components();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i].get() == original) return to[i].get();
    return nullptr;
}

namespace {
void readTransform(const json& t, GameObject& g, LoadContext& ctx) {
    if (!t.is_object()) ctx.fail("transform must be an object");
    // Keys that are absent keep their current value. The JSON object iterates in sorted key order,
    // so if both "euler" and "rotation" are given, rotation comes later and wins.
    for (auto it = t.begin(); it != t.end(); ++it) {
        const std::string& k = it.key();
        if (k == "position") {
            Vec3 p;
            FieldIO<Vec3>::read(it.value(), p, ctx);
            g.transform().setLocalPosition(p);
        } else if (k == "rotation") {
            Quaternion q;
            FieldIO<Quaternion>::read(it.value(), q, ctx);
            g.transform().setLocalRotation(q);
        } else if (k == "euler") {
            Vec3 e;
            FieldIO<Vec3>::read(it.value(), e, ctx);
            g.transform().setLocalRotation(Quaternion::Euler(e));
        } else if (k == "scale") {
            Vec3 s;
            FieldIO<Vec3>::read(it.value(), s, ctx);
            g.transform().setLocalScale(s);
        } else {
            ctx.fail("unknown transform field '" + k + "'");
        }
    }
}

std::unique_ptr<Component> buildComponent(const json& c, LoadContext& ctx) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) ctx.fail("a component needs a type");
    std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = Registry::instance().find(typeName);
    // The factory check also refuses data types and abstract components, which are registered but
    // cannot be placed on an object.
    if (!type || !type->factory) ctx.fail("unknown component type '" + typeName + "'");
    std::unique_ptr<Component> comp = type->factory();
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& k = it.key();
        if (k == "type") continue;
        if (k == "enabled") {
            if (!it.value().is_boolean()) ctx.fail("enabled must be true or false");
            comp->setEnabled(it.value().get<bool>());
            continue;
        }
        const FieldInfo* f = type->field(k);
        if (!f) ctx.fail("unknown field '" + k + "' of " + typeName);
        // Set before the read so that both immediate errors and references deferred by the field
        // carry its name.
        ctx.field = typeName + "." + k;
        f->read(comp.get(), it.value(), ctx);
        ctx.field.clear();
    }
    return comp;
}

std::string chainText(const std::vector<std::string>& chain, const std::string& last) {
    std::string text;
    for (const auto& t : chain) text += t + " -> ";
    return text + last;
}

std::unique_ptr<GameObject> buildFromTemplate(const json& obj, LoadContext& ctx, const std::string& parentPath) {
    if (!obj["template"].is_string()) ctx.fail("template must be a path");
    std::string path = obj["template"].get<std::string>();
    if (!ctx.assets()) ctx.fail("no asset store for template '" + path + "'");
    auto prefab = ctx.assets()->get<Prefab>(path);
    if (!prefab) ctx.fail("template '" + path + "' could not be loaded");
    // The instance's own name wins, then the name in the template file, then the default.
    std::string name = obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>()
                       : prefab->root.contains("name") && prefab->root["name"].is_string()
                           ? prefab->root["name"].get<std::string>()
                           : std::string("GameObject");
    ctx.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    // Checked before building, since a cycle would recurse. If A includes B and B includes A, the
    // message shows "A -> B -> A".
    for (const auto& t : ctx.templateChain)
        if (t == prefab->path) ctx.fail("template cycle: " + chainText(ctx.templateChain, prefab->path));
    // A context of its own makes references inside the template resolve within it, so two
    // instances that use the same ids do not clash.
    LoadContext inner(prefab->path, ctx.assets());
    inner.templateChain = ctx.templateChain;
    inner.templateChain.push_back(prefab->path);
    // Depth carries over, so nesting through templates counts towards the same limit. An instance
    // takes two levels: one for its entry and one for the template's root.
    inner.depth = ctx.depth;
    auto g = SceneBuilder::buildObject(prefab->root, inner, "");
    inner.addRoot(g.get());
    // Has to run before the name is overridden below, because paths inside the template start with
    // the root name written in its file.
    inner.runFixups();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& k = it.key();
        if (k == "template") continue;
        if (k == "name") g->name = it.value().get<std::string>();
        else if (k == "active") g->setActiveSelfRaw(it.value().get<bool>());
        else if (k == "tag") g->tag = it.value().get<std::string>();
        else if (k == "id") ctx.addId(it.value().get<std::string>(), g.get());
        else if (k == "transform") readTransform(it.value(), *g, ctx);
        else ctx.fail("a template instance may set only name, id, tag, active and transform (found '" + k + "')");
    }
    return g;
}

// Counts one level of nesting for as long as it lives.
struct DepthGuard {
    LoadContext& ctx;
    explicit DepthGuard(LoadContext& c) : ctx(c) {
        // A root object sits at level 1, so level 256 is still accepted and 257 fails. This stops
        // deep input before it recurses further.
        if (++ctx.depth > LoadContext::kMaxDepth)
            ctx.fail("objects nested deeper than " + std::to_string(LoadContext::kMaxDepth) + " levels");
    }
    ~DepthGuard() { --ctx.depth; }
};
}  // namespace

// Builds one object and its subtree without attaching it to a scene. References are only queued in
// ctx, so the caller must register the root and run the fixups. Bad input throws, and the
// unique_ptr frees what was built so far.
std::unique_ptr<GameObject> SceneBuilder::buildObject(const json& obj, LoadContext& ctx, const std::string& parentPath) {
    if (!obj.is_object()) ctx.fail("an object entry must be a JSON object");
    if (obj.contains("name") && !obj["name"].is_string()) ctx.fail("name must be a string");
    std::string name = obj.value("name", std::string("GameObject"));
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.objectPath = path;
    DepthGuard level(ctx);
    // A template instance follows its own rules for allowed keys, so it leaves here before the
    // ordinary fields are read.
    if (obj.contains("template")) return buildFromTemplate(obj, ctx, parentPath);
    auto g = std::make_unique<GameObject>(name);
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        ctx.objectPath = path;
        // Name was read above. Components and children wait until after the loop, so the object's
        // own values are set first whatever the key order.
        if (k == "name" || k == "components" || k == "children") continue;
        if (k == "id") {
            if (!v.is_string()) ctx.fail("id must be a string");
            ctx.addId(v.get<std::string>(), g.get());
        } else if (k == "tag") {
            if (!v.is_string()) ctx.fail("tag must be a string");
            g->tag = v.get<std::string>();
        } else if (k == "layer") {
            if (!v.is_number_integer()) ctx.fail("layer must be an integer");
            g->layer = v.get<int>();
        } else if (k == "active") {
            if (!v.is_boolean()) ctx.fail("active must be true or false");
            g->setActiveSelfRaw(v.get<bool>());
        } else if (k == "transform") {
            readTransform(v, *g, ctx);
        } else {
            ctx.fail("unknown object field '" + k + "'");
        }
    }
    if (obj.contains("components")) {
        const json& list = obj["components"];
        if (!list.is_array()) ctx.fail("components must be a list");
        for (const auto& c : list) {
            ctx.objectPath = path;
            g->addComponentInstance(buildComponent(c, ctx), false);
        }
    }
    if (obj.contains("children")) {
        const json& list = obj["children"];
        if (!list.is_array()) ctx.fail("children must be a list");
        for (const auto& c : list) g->addChild(buildObject(c, ctx, path));
    }
    // Building the children moved objectPath down the tree; put it back so that later messages
    // name this object.
    ctx.objectPath = path;
    return g;
}

void SceneBuilder::buildScene(const json& doc, Scene& scene, LoadContext& ctx) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        ctx.fail("a scene file holds {\"objects\": [...]}");
    // Roots are held here until the references resolve. If anything throws before that, they are
    // freed and the scene has received none of them.
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const auto& o : doc["objects"]) {
        roots.push_back(buildObject(o, ctx, ""));
        ctx.addRoot(roots.back().get());
    }
    ctx.runFixups();
    for (auto& r : roots) scene.addRoot(std::move(r));
}

namespace {
// Pairs a component with its copy for the second pass. Both pointers are borrowed; the two trees
// own the components.
struct CopiedComponent {
    const Component* original;
    Component* copy;
};

// First pass of a copy: creates objects and components with their basic state but no registered
// field values. Fills copy with object pairs and made with component pairs for the second pass.
std::unique_ptr<GameObject> copyTree(const GameObject& from, TemplateCopy& copy, std::vector<CopiedComponent>& made,
                                     LoadContext& ctx) {
    auto g = std::make_unique<GameObject>(from.name);
    g->tag = from.tag;
    g->layer = from.layer;
    g->setActiveSelfRaw(from.activeSelf());
    g->transform().copyLocalPose(from.transform());
    copy.add(from, *g);
    for (const auto& c : from.components()) {
        const TypeInfo* type = c->typeInfo();
        // Without a factory there is no way to create the copy, so the whole copy fails instead of
        // dropping the component.
        if (!type || !type->factory) ctx.fail("a component of '" + from.name + "' has no registered type to copy");
        std::unique_ptr<Component> comp = type->factory();
        comp->setEnabled(c->enabled());
        made.push_back({c.get(), g->addComponentInstance(std::move(comp), false, type)});
    }
    for (const auto& child : from.children()) g->addChild(copyTree(*child, copy, made, ctx));
    return g;
}
}  // namespace

// The caller has to run the fixups of ctx afterwards, as instantiate does, because fields copied
// through JSON may have deferred references.
std::unique_ptr<GameObject> SceneBuilder::copyObject(const GameObject& original, LoadContext& ctx) {
    TemplateCopy copy(ctx);
    std::vector<CopiedComponent> made;
    auto g = copyTree(original, copy, made, ctx);
    // Registered before the fields are copied, so that path references resolve inside the new
    // tree.
    ctx.addRoot(g.get());
    // The fields once every object of the copy exists, so that references find their counterparts.
    for (const CopiedComponent& c : made)
        for (const TypeInfo* t = c.original->typeInfo(); t; t = t->base())
            for (const FieldInfo& f : t->fields) {
                if (f.copy) f.copy(c.copy, c.original, copy);
                else f.read(c.copy, f.write(c.original), ctx);
            }
    return g;
}

// Meant for looking at a live object, not for loading: buildObject refuses keys such as "path" and
// "activeSelf". Without withChildren, the children appear as plain names.
json SceneBuilder::dumpObject(const GameObject& g, bool withChildren) {
    json o;
    o["name"] = g.name;
    o["path"] = g.path();
    o["tag"] = g.tag;
    o["layer"] = g.layer;
    o["activeSelf"] = g.activeSelf();
    o["activeInHierarchy"] = g.activeInHierarchy();
    const Transform& t = g.transform();
    o["transform"] = {{"position", FieldIO<Vec3>::write(t.position())},
                      {"localPosition", FieldIO<Vec3>::write(t.localPosition())},
                      {"euler", FieldIO<Vec3>::write(t.eulerAngles())},
                      {"scale", FieldIO<Vec3>::write(t.localScale())}};
    json comps = json::array();
    for (auto& c : g.components()) {
        json cj;
        cj["type"] = c->typeName();
        cj["enabled"] = c->enabled();
        // A component without a registered type still shows its type name and enabled state, just
        // no fields.
        if (const TypeInfo* type = c->typeInfo())
            for (auto* f : type->allFields()) cj[f->name] = f->write(c.get());
        comps.push_back(cj);
    }
    o["components"] = comps;
    json kids = json::array();
    for (auto& ch : g.children()) kids.push_back(withChildren ? dumpObject(*ch, true) : json(ch->name));
    o["children"] = kids;
    return o;
}

// Position and rotation are in world space, even with a parent. Failures while building or copying
// are logged and give null, and nothing has been attached by then.
GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, Vec3 position, Quaternion rotation, Transform* parent) {
    if (!prefab) {
        Log::error("instantiate: the template is missing");
        return nullptr;
    }
    World& world = World::current();
    AssetStore* assets = world.system<AssetStore>();
    LoadContext ctx(prefab->path, assets);
    std::unique_ptr<GameObject> g;
    try {
        g = SceneBuilder::copyObject(prefab->built(assets), ctx);
        // Done before the tree is attached, so a reference that cannot be resolved leaves the
        // world without a half-finished object.
        ctx.runFixups();
    } catch (const std::exception& e) {
        Log::error(std::string("instantiate failed: ") + e.what());
        return nullptr;
    }
    // Ownership moves to the parent or scene below, so the plain pointer is taken first.
    GameObject* raw = g.get();
    if (parent) {
        parent->gameObject().addChild(std::move(g));
    } else {
        Scene* s = world.activeScene();
        if (!s) s = &world.createScene("Untitled");
        s->addRoot(std::move(g));
    }
    // Set after attaching, because the local pose that matches a world position depends on the
    // parent.
    raw->transform().setPosition(position);
    raw->transform().setRotation(rotation);
    // The parent is known only now, and whether the object is active in the hierarchy depends on
    // it.
    raw->refreshActiveInHierarchy();
    return raw;
}

GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
    // Passed on so that the missing template is logged in one place and null is returned.
    if (!prefab) return instantiate(prefab, Vec3{}, Quaternion{}, parent);
    Vec3 p{};
    Quaternion q{};
    if (prefab->root.contains("transform")) {
        const json& t = prefab->root["transform"];
        if (t.contains("position") && t["position"].is_array() && t["position"].size() == 3)
            p = {t["position"][0].get<float>(), t["position"][1].get<float>(), t["position"][2].get<float>()};
    }
    // The template's position counts as local to the parent: with an unrotated, unscaled parent at
    // (10, 0, 0), a position of (1, 0, 0) becomes (11, 0, 0) in the world.
    if (parent) p = parent->TransformPoint(p);
    return instantiate(prefab, p, parent ? parent->rotation() * q : q, parent);
}

/*
 * Keeps the table of registered types and converts between JSON and the values those types
 * describe. Lookups scan the table by name or type index, and member lookups go on through the
 * chain of base types. Readers report bad input through LoadContext::fail, which throws. Bound
 * calls are checked against the table while they are read, but their target objects are filled in
 * later by deferred fixups.
 */
#include "engine/scene/Registry.h"

#include <charconv>

#include "engine/scene/Event.h"

Registry& Registry::instance() {
    static Registry r;
    // A static local is set up once, so install runs on the first call only, after r has been
    // constructed.
    static const bool installed = (ComponentTypes::install(&r), true);
    (void)installed;
    return r;
}

namespace {
// Installs the table before main, also in a program that registers no type of its own.
const bool installedAtStart = (Registry::instance(), true);
}

std::unique_ptr<Component> Registry::create(std::string_view name) const {
    const TypeInfo* type = find(name);
    // Data types and abstract components have no factory, so they give null just like an unknown
    // name.
    if (!type || !type->factory) return nullptr;
    return type->factory();
}

TypeInfo& Registry::add(const std::string& name, std::type_index type) {
    // A name already in the table returns its existing entry, and the type argument then has no
    // effect. Further fields and methods are added to that entry.
    for (auto& t : types_)
        if (t->name == name) return *t;
    types_.push_back(std::make_unique<TypeInfo>(name, type));
    return *types_.back();
}

const TypeInfo* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::findByType(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

// The base is looked up on each call rather than stored as a pointer, so it may be registered
// after the derived type. A base that was never registered gives null and ends the chain there.
const TypeInfo* TypeInfo::base() const {
    if (baseType == std::type_index(typeid(void))) return nullptr;
    return Registry::instance().findByType(baseType);
}

// Searches from the derived type upwards, so a field of a derived type hides a base field of the
// same name.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front puts the root base first: for C derived from B derived from A, the
    // result lists the fields of A, then B, then C.
    for (const TypeInfo* t = this; t; t = t->base()) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (auto* t : chain)
        for (auto& f : t->fields) out.push_back(&f);
    return out;
}

// Compares registered names, starting with the type's own, so a type counts as itself.
bool TypeInfo::isA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t->name == typeName) return true;
    return false;
}

// ---------------------------------------------------------------- method arguments

MethodArg MethodArg::fromJson(const json& v) {
    MethodArg a;
    // Integers are tested before numbers in general, because is_number is true for both. 3 becomes
    // Int with f also set to 3.0, while 3.5 becomes Float. Null, lists and objects leave the kind
    // at None.
    if (v.is_boolean()) { a.kind = Kind::Bool; a.b = v.get<bool>(); }
    else if (v.is_number_integer()) { a.kind = Kind::Int; a.i = v.get<int>(); a.f = static_cast<float>(a.i); }
    else if (v.is_number()) { a.kind = Kind::Float; a.f = v.get<float>(); }
    else if (v.is_string()) { a.kind = Kind::String; a.s = v.get<std::string>(); }
    return a;
}

MethodArg MethodArg::parse(const std::string& text, Kind wanted) {
    MethodArg a;
    a.kind = wanted;
    switch (wanted) {
        case Kind::None: break;
        case Kind::Int: {
            auto r = std::from_chars(text.data(), text.data() + text.size(), a.i);
            // The whole text must be consumed: "12a" parses as 12 but stops at the a, so it is
            // refused. Empty text fails through the error code.
            if (r.ec != std::errc() || r.ptr != text.data() + text.size())
                throw std::invalid_argument("'" + text + "' is not an integer");
            break;
        }
        case Kind::Float: a.f = std::stof(text); break;
        case Kind::Bool: a.b = (text == "true" || text == "1"); break;
        case Kind::String: a.s = text; break;
    }
    return a;
}

json MethodArg::toJson() const {
    switch (kind) {
        case Kind::None: return nullptr;
        case Kind::Int: return i;
        case Kind::Float: return f;
        case Kind::Bool: return b;
        case Kind::String: return s;
    }
    return nullptr;
}

// ---------------------------------------------------------------- data types and values

const TypeInfo* findDataType(std::type_index type) {
    const TypeInfo* t = Registry::instance().findByType(type);
    // An entry with a factory is a component that can be created, not plain data, so it counts as
    // not found.
    return t && !t->factory ? t : nullptr;
}

// Sets just the fields named in the JSON; the others keep the value they have in obj. An unknown
// key is an error.
void readDataFields(const TypeInfo& type, void* obj, const json& v, LoadContext& ctx) {
    if (!v.is_object()) ctx.fail("expected an object for " + type.name);
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = type.field(it.key());
        if (!f) ctx.fail("unknown field '" + it.key() + "' of " + type.name);
        // Nested values extend the field path for messages, as in "Shop.items" becoming
        // "Shop.items.price". It is put back afterwards so that the next key does not add to this
        // one.
        const std::string outer = ctx.field;
        ctx.field += "." + it.key();
        f->read(obj, it.value(), ctx);
        ctx.field = outer;
    }
}

void detail::remapDataFields(const TypeInfo& type, void* obj, const TemplateCopy& copy) {
    for (auto* f : type.allFields()) f->remap(obj, copy);
}

json writeDataFields(const TypeInfo& type, const void* obj) {
    json o = json::object();
    // Base fields come first, so when a name occurs twice the derived type's value is the one that
    // stays in the object.
    for (auto* f : type.allFields()) o[f->name] = f->write(obj);
    return o;
}

float readFloat(const json& v, LoadContext& ctx) {
    if (!v.is_number()) ctx.fail("expected a number");
    return v.get<float>();
}

void FieldIO<Quaternion>::read(const json& v, Quaternion& out, LoadContext& ctx) {
    if (v.is_object() && v.contains("euler")) {
        Vec3 e;
        FieldIO<Vec3>::read(v["euler"], e, ctx);
        out = Quaternion::Euler(e);
        return;
    }
    if (!v.is_array() || v.size() != 4) ctx.fail("expected [x, y, z, w] or {\"euler\": [x, y, z]}");
    // Scaled input is accepted: [0, 0, 0, 2] becomes [0, 0, 0, 1].
    out = Quaternion{readFloat(v[0], ctx), readFloat(v[1], ctx), readFloat(v[2], ctx), readFloat(v[3], ctx)}
              .normalized();
}

void FieldIO<Color>::read(const json& v, Color& out, LoadContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) ctx.fail("expected #RRGGBB or #RRGGBBAA");
        if (s[0] != '#') ctx.fail("expected #RRGGBB or #RRGGBBAA");
        auto byte = [&](size_t at) {
            int value = 0;
            auto r = std::from_chars(s.data() + at, s.data() + at + 2, value, 16);
            // The end check refuses a pair such as "1g", where only the first character is a hex
            // digit.
            if (r.ec != std::errc() || r.ptr != s.data() + at + 2) ctx.fail("bad hex colour '" + s + "'");
            return value / 255.0f;
        };
        // "#FF8000" reads the pairs at 1, 3 and 5 as 255, 128 and 0, giving about (1, 0.5, 0) with
        // alpha 1, since seven characters leave no alpha pair.
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) ctx.fail("expected [r, g, b] or [r, g, b, a]");
    out = {readFloat(v[0], ctx), readFloat(v[1], ctx), readFloat(v[2], ctx), v.size() == 4 ? readFloat(v[3], ctx) : 1.0f};
}

// ---------------------------------------------------------------- scene-bound calls

void readPersistentCalls(const json& v, std::vector<PersistentCall>& out, LoadContext& ctx) {
    if (!v.is_array()) ctx.fail("expected a list of bound calls");
    out.clear();
    // The list gets its full size up front. The fixups below hold its address and an index, so the
    // vector must stay where it is, with its size unchanged, until they have run.
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        if (!c.is_object() || !c.contains("target") || !c.contains("component") || !c.contains("method"))
            ctx.fail("a bound call needs target, component and method");
        PersistentCall& p = out[i];
        p.target = c["target"].get<std::string>();
        p.component = c["component"].get<std::string>();
        p.method = c["method"].get<std::string>();
        if (c.contains("arg")) p.arg = MethodArg::fromJson(c["arg"]);
        // GameObject is handled apart from the component types: the fixup fills object, and info
        // and resolved are not set here.
        if (p.component == "GameObject") {
            if (p.method != "SetActive" || p.arg.kind != MethodArg::Kind::Bool)
                ctx.fail("a bound call on a GameObject can only be SetActive with true or false");
            std::vector<PersistentCall>* list = &out;
            ctx.deferRef(json{{"ref", p.target}}, [list, i](GameObject& g) { (*list)[i].object = &g; });
            continue;
        }
        const TypeInfo* type = Registry::instance().find(p.component);
        if (!type) ctx.fail("bound call names unknown component type '" + p.component + "'");
        const MethodInfo* m = type->method(p.method);
        if (!m) ctx.fail("bound call names unknown method '" + p.component + "." + p.method + "'");
        if (p.arg.kind != MethodArg::Kind::None && m->argKind == MethodArg::Kind::None)
            ctx.fail("method '" + p.method + "' takes no argument");
        // JSON writes a whole number without a fraction, so 5 arrives as Int; for a float method
        // it is turned into Float 5.0.
        if (p.arg.kind == MethodArg::Kind::Int && m->argKind == MethodArg::Kind::Float) {
            p.arg.kind = MethodArg::Kind::Float;
            p.arg.f = static_cast<float>(p.arg.i);
        }
        p.info = m;
        std::vector<PersistentCall>* list = &out;
        LoadContext* cx = &ctx;
        ctx.deferRef(json{{"ref", p.target}}, [list, i, cx](GameObject& g) {
            PersistentCall& call = (*list)[i];
            // Takes the first component whose type is, or derives from, the named one. This has to
            // wait for the fixup, because the target may be built after this call is read.
            for (auto& comp : g.components()) {
                const TypeInfo* t = comp->typeInfo();
                if (t && t->isA(call.component)) {
                    call.resolved = comp.get();
                    return;
                }
            }
            cx->fail("bound call target '" + g.path() + "' has no " + call.component);
        });
    }
}

// Moves only the pointers to the copy; the target, component and method names stay as they were
// read.
void remapPersistentCalls(std::vector<PersistentCall>& calls, const TemplateCopy& copy) {
    for (auto& p : calls) {
        copy.remap(p.resolved);
        copy.remap(p.object);
    }
}

json writePersistentCalls(const std::vector<PersistentCall>& calls) {
    json a = json::array();
    for (auto& p : calls) {
        json o{{"target", p.target}, {"component", p.component}, {"method", p.method}};
        // Leaving arg out makes a call without an argument read back as kind None.
        if (p.arg.kind != MethodArg::Kind::None) o["arg"] = p.arg.toJson();
        a.push_back(o);
    }
    return a;
}

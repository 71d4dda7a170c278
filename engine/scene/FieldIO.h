// Reading scene-file values into fields, and writing fields back to JSON (for
// dumps). One specialization per kind of field value.
#pragma once

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Asset.h"
#include "engine/scene/LoadContext.h"

using json = nlohmann::json;

class Registry;
struct TypeInfo;
// Null when the type is not registered; the generic FieldIO below checks for that before it uses
// the result.
const TypeInfo* findDataType(std::type_index type);
void readDataFields(const TypeInfo& type, void* obj, const json& v, LoadContext& ctx);
json writeDataFields(const TypeInfo& type, const void* obj);

// A number for a whole-number field: a fraction is cut off towards zero, as a cast would;
// a value outside the field's range is refused.
template <class T> T wholeNumber(const json& v, LoadContext& ctx) {
    using Limits = std::numeric_limits<T>;
    // Tested first because is_number_integer() is also true for unsigned values, and one above the
    // int64 maximum would wrap when read as signed. For an int field, 3000000000 is more than
    // 2147483647 and falls through to the failure at the end.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(Limits::max())) return static_cast<T>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        // The std::cmp functions compare by value across signedness. With a plain comparison, -1
        // for an unsigned 32-bit field would first turn into a huge number; here it is below 0 and
        // refused.
        if (std::cmp_greater_equal(i, Limits::min()) && std::cmp_less_equal(i, Limits::max())) return static_cast<T>(i);
    } else {
        // Truncating before the range test lets 3.9 become 3 and -0.7 pass as 0 even for an
        // unsigned field. For int the upper bound works out as 2.0 * (1073741823 + 1) =
        // 2147483648, which is excluded. NaN fails both comparisons and is refused.
        const double d = std::trunc(v.get<double>());
        // Both ends as doubles: min() is a power of two (exact), max() + 1 is the next one.
        if (d >= static_cast<double>(Limits::min()) && d < 2.0 * static_cast<double>(Limits::max() / 2 + 1))
            return static_cast<T>(d);
    }
    // No return follows, so this relies on fail() not coming back. The unary plus prints the
    // limits of char-sized types as numbers instead of characters.
    ctx.fail(fmt::format("expected a whole number from {} to {}, not {}", +Limits::min(), +Limits::max(), v.dump()));
}

// The fallback for types without a specialization of their own: the branch is picked at compile
// time, and a class type ends up in the registered data types, read field by field.
template <class T, class Enable = void> struct FieldIO {
    static void read(const json& v, T& out, LoadContext& ctx) {
        // bool has to come before the integral branch, since std::is_integral_v is true for it as
        // well. Any non-zero number counts as true, so 0.5 does too.
        if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean()) out = v.get<bool>();
            else if (v.is_number()) out = v.get<double>() != 0;
            else ctx.fail("expected a bool");
        } else if constexpr (std::is_integral_v<T>) {
            if (!v.is_number() && !v.is_boolean()) ctx.fail("expected a number");
            // true and false are taken as 1 and 0; wholeNumber is given numbers only, because its
            // last branch reads whatever is not an integer as a double.
            out = v.is_boolean() ? static_cast<T>(v.get<bool>()) : wholeNumber<T>(v, ctx);
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (!v.is_number() && !v.is_boolean()) ctx.fail("expected a number");
            out = v.is_boolean() ? static_cast<T>(v.get<bool>()) : static_cast<T>(v.get<double>());
        } else if constexpr (std::is_enum_v<T>) {
            // A number stored as floating point is refused even when it is whole: 2 is accepted,
            // 2.0 is not.
            if (!v.is_number_integer()) ctx.fail("expected an enum value as an integer");
            out = static_cast<T>(wholeNumber<int>(v, ctx));
        } else {
            const TypeInfo* type = findDataType(typeid(T));
            if (!type) ctx.fail(std::string("no data type registered for ") + typeid(T).name());
            readDataFields(*type, &out, v, ctx);
        }
    }
    static json write(const T& v) {
        if constexpr (std::is_arithmetic_v<T>) return v;
        else if constexpr (std::is_enum_v<T>) return static_cast<int>(v);
        else {
            const TypeInfo* type = findDataType(typeid(T));
            // An unregistered type is written as JSON null, whereas reading one fails.
            return type ? writeDataFields(*type, &v) : json();
        }
    }
};

template <> struct FieldIO<std::string> {
    static void read(const json& v, std::string& out, LoadContext& ctx) {
        if (!v.is_string()) ctx.fail("expected a string");
        out = v.get<std::string>();
    }
    static json write(const std::string& v) { return v; }
};

float readFloat(const json& v, LoadContext& ctx);

template <> struct FieldIO<Vec2> {
    static void read(const json& v, Vec2& out, LoadContext& ctx) {
        // The size is checked before indexing because operator[] on a const json array does no
        // bounds check of its own.
        if (!v.is_array() || v.size() != 2) ctx.fail("expected [x, y]");
        out = {readFloat(v[0], ctx), readFloat(v[1], ctx)};
    }
    static json write(const Vec2& v) { return json::array({v.x, v.y}); }
};

template <> struct FieldIO<Vec3> {
    static void read(const json& v, Vec3& out, LoadContext& ctx) {
        if (!v.is_array() || v.size() != 3) ctx.fail("expected [x, y, z]");
        out = {readFloat(v[0], ctx), readFloat(v[1], ctx), readFloat(v[2], ctx)};
    }
    static json write(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};

// [x, y, z, w], or {"euler": [x, y, z]} in degrees.
template <> struct FieldIO<Quaternion> {
    static void read(const json& v, Quaternion& out, LoadContext& ctx);
    static json write(const Quaternion& q) { return json::array({q.x, q.y, q.z, q.w}); }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldIO<Color> {
    static void read(const json& v, Color& out, LoadContext& ctx);
    // Alpha is written as well, so a colour read from three numbers or a hex string comes back as
    // four numbers.
    static json write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <class E> struct FieldIO<std::vector<E>> {
    static void read(const json& v, std::vector<E>& out, LoadContext& ctx) {
        if (!v.is_array()) ctx.fail("expected a list");
        out.clear();
        // Sized once before any element is read, so the elements do not move afterwards: a Ref
        // element hands out its own address to be filled in later. Clearing first makes each
        // element start from its default instead of an old value.
        out.resize(v.size());
        const std::string outer = ctx.field;
        for (size_t i = 0; i < v.size(); ++i) {
            // Extends the field name for error messages: the third element of "points" is
            // "points[2]", and a list inside it adds its own index, as in "points[2][0]". The
            // outer name is put back after the loop.
            ctx.field = outer + "[" + std::to_string(i) + "]";
            FieldIO<E>::read(v[i], out[i], ctx);
        }
        ctx.field = outer;
    }
    static json write(const std::vector<E>& v) {
        json a = json::array();
        for (const auto& e : v) a.push_back(FieldIO<E>::write(e));
        return a;
    }
};

// std::vector<bool> packs its elements into bits, so there is no bool& to pass to the element
// reader; each value goes through a local variable instead.
template <> struct FieldIO<std::vector<bool>> {
    static void read(const json& v, std::vector<bool>& out, LoadContext& ctx) {
        if (!v.is_array()) ctx.fail("expected a list");
        out.clear();
        for (auto& e : v) {
            bool b = false;
            FieldIO<bool>::read(e, b, ctx);
            out.push_back(b);
        }
    }
    static json write(const std::vector<bool>& v) {
        json a = json::array();
        for (bool b : v) a.push_back(b);
        return a;
    }
};

// Reference to an object or a component in the same scene or template:
// {"ref": "Root/Child/Leaf"} or {"ref": "#id"}; for components, optionally
// {"ref": ..., "index": n} for the n-th component of that type on the object.
template <class C> struct FieldIO<Ref<C>> {
    // Only null takes effect at once. Any other value is handed to deferRef with a callback that
    // sets the field when it is given the object, so the field must stay at the same address, and
    // the context alive, until then.
    static void read(const json& v, Ref<C>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        Ref<C>* target = &out;
        int index = v.is_object() && v.contains("index") ? v["index"].get<int>() : 0;
        // Copied now because the context's current path may be a different object's by the time
        // the callback runs; the error message needs the path of the object that holds the
        // reference.
        std::string where = ctx.objectPath;
        LoadContext* c = &ctx;
        ctx.deferRef(v, [target, index, where, c](GameObject& g) {
            (void)index;  // both are read only for a component type
            (void)c;
            if constexpr (std::is_same_v<C, GameObject>) {
                *target = &g;
            } else if constexpr (std::is_same_v<C, Transform>) {
                *target = &g.transform();
            } else {
                auto all = g.getComponents<C>();
                // The index counts from 0 among the components of type C on that object: with two
                // of them, 0 and 1 are valid, while 2 or -1 fails. Without an "index" the first
                // one is taken.
                if (index < 0 || index >= static_cast<int>(all.size()))
                    c->fail("object '" + g.path() + "' has no component of the referenced type (from " + where + ")");
                *target = all[static_cast<size_t>(index)];
            }
        });
    }
    static json write(const Ref<C>& r) {
        C* p = r.get();
        // An empty reference is written as null, which read() turns back into an empty one.
        if (!p) return nullptr;
        if constexpr (std::is_same_v<C, GameObject>) return json{{"ref", p->path()}};
        else if constexpr (std::is_same_v<C, Transform>) return json{{"ref", p->gameObject().path()}};
        else return json{{"ref", p->gameObject().path()}};
    }
};

// Asset reference: a path relative to the assets folder, or null.
template <class A> struct FieldIO<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void read(const json& v, std::shared_ptr<A>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) ctx.fail("expected an asset path");
        if (!ctx.assets()) ctx.fail("no asset store to load '" + v.get<std::string>() + "'");
        // The store shares one loaded asset per path and type, so fields naming the same path
        // point at the same object. It returns null after logging a load error, which the next
        // line turns into a failure of this field.
        out = ctx.assets()->template get<A>(v.get<std::string>());
        if (!out) ctx.fail("asset '" + v.get<std::string>() + "' could not be loaded");
    }
    // The path is the one the store was asked for, so reading it back finds the same cached asset.
    static json write(const std::shared_ptr<A>& a) { return a ? json(a->path) : json(nullptr); }
};

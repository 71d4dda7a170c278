// The component registry: each component type declares its name, its editor
// fields and its scene-callable methods once, next to the class:
//
//   static const auto reg = ComponentType<Skiner>("Skiner")
//       .field("carPrices", &Skiner::carPrices)
//       .method("OnSelect", &Skiner::OnSelect);
//
// Plain data classes nested in fields register with DataType<T> the same way.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentTypes.h"

class Component;
class LoadContext;
class TemplateCopy;

using json = nlohmann::json;

// A tagged value in which kind tells which member counts. The converters in detail::argValue rely
// on kind when the stored type differs from the parameter type.
struct MethodArg {
    enum class Kind { None, Int, Float, String, Bool };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0;
    std::string s;
    bool b = false;

    static MethodArg fromJson(const json& v);
    static MethodArg parse(const std::string& text, Kind wanted);
    json toJson() const;
};

// Access to one member with its type erased. The object pointer is cast back to the registered
// class without a check, so it must point to an object of that class. The builder passes Component
// pointers, so the Component part has to sit at the start of the class.
struct FieldInfo {
    std::string name;
    std::function<void(void* obj, const json& value, LoadContext& ctx)> read;
    std::function<json(const void* obj)> write;
    // A template's copy (see FieldCopy.h): takes the value of src into dst, then
    // points what it refers to inside the template at the copy; remap does only the latter.
    std::function<void(void* dst, const void* src, const TemplateCopy& copy)> copy;
    std::function<void(void* obj, const TemplateCopy& copy)> remap;
};

struct MethodInfo {
    std::string name;
    MethodArg::Kind argKind = MethodArg::Kind::None;
    // Converts the argument to the parameter type itself; argKind lets callers check a call
    // beforehand.
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> factory;  // empty for plain data types
    // Set by DataType only. The shared_ptr<void> still destroys the object as its real type.
    std::function<std::shared_ptr<void>()> dataFactory;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // The type index of void stands for no base.
    std::type_index baseType;

    TypeInfo(std::string n, std::type_index t) : name(std::move(n)), type(t), baseType(typeid(void)) {}
    const TypeInfo* base() const;
    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
    std::vector<const FieldInfo*> allFields() const;
    // True when this type is, or derives from, the named type.
    bool isA(std::string_view typeName) const;
};

// The one table of types; it is also what the core sees as its ComponentTypes.
class Registry : public ComponentTypes {
public:
    static Registry& instance();
    TypeInfo& add(const std::string& name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* findByType(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

    const TypeInfo* typeOf(std::type_index type) const override { return findByType(type); }
    const std::string& nameOf(const TypeInfo& type) const override { return type.name; }
    std::unique_ptr<Component> create(std::string_view name) const override;

private:
    // Each entry is allocated on its own, so pointers from add and find stay valid while the table
    // grows.
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

#include "engine/scene/FieldCopy.h"
#include "engine/scene/FieldIO.h"

namespace detail {
// T is the registered class and C the class that declares the member, which may be a base of T.
// The void pointer goes to T first and then to C, so that the compiler can apply the offset of the
// base.
template <class T, class C, class M> FieldInfo makeField(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](void* obj, const json& v, LoadContext& ctx) {
        T* t = static_cast<T*>(obj);
        FieldIO<M>::read(v, static_cast<C*>(t)->*member, ctx);
    };
    f.write = [member](const void* obj) {
        const T* t = static_cast<const T*>(obj);
        return FieldIO<M>::write(static_cast<const C*>(t)->*member);
    };
    f.copy = [member](void* dst, const void* src, const TemplateCopy& copy) {
        M& to = static_cast<C*>(static_cast<T*>(dst))->*member;
        const M& from = static_cast<const C*>(static_cast<const T*>(src))->*member;
        if constexpr (std::is_copy_assignable_v<M>) {
            to = from;
            FieldCopy<M>::remap(to, copy);
        } else {
            // A member that cannot be assigned is copied by writing it to JSON and reading that
            // back in the context of the copy. References it defers are therefore resolved when
            // that context runs its fixups.
            FieldIO<M>::read(FieldIO<M>::write(from), to, copy.context());
        }
    };
    f.remap = [member](void* obj, const TemplateCopy& copy) {
        FieldCopy<M>::remap(static_cast<C*>(static_cast<T*>(obj))->*member, copy);
    };
    return f;
}

template <class A> constexpr MethodArg::Kind argKindOf() {
    using D = std::decay_t<A>;
    // bool is tested first because it also counts as an integral type. Decay strips const and
    // reference, and whatever is neither a number nor an enum, such as const std::string&, ends up
    // as String.
    if constexpr (std::is_same_v<D, bool>) return MethodArg::Kind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return MethodArg::Kind::Int;
    else if constexpr (std::is_floating_point_v<D>) return MethodArg::Kind::Float;
    else return MethodArg::Kind::String;
}

// Bridges the kinds that a caller may mix: a Float of 2.9 given to an int parameter is cut to 2,
// and an Int given to a bool parameter is true unless it is 0.
template <class A> std::decay_t<A> argValue(const MethodArg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return a.kind == MethodArg::Kind::Bool ? a.b : a.i != 0;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return static_cast<D>(a.kind == MethodArg::Kind::Float ? static_cast<int>(a.f) : a.i);
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<D>(a.kind == MethodArg::Kind::Int ? static_cast<float>(a.i) : a.f);
    else return a.s;
}
}  // namespace detail

template <class T> class ComponentType {
public:
    explicit ComponentType(const char* name) : info_(&Registry::instance().add(name, typeid(T))) {
        // An abstract class is registered without a factory. It can still serve as a base that
        // supplies fields and methods, but create returns null for it.
        if constexpr (!std::is_abstract_v<T>)
            info_->factory = [] {
                auto c = std::make_unique<T>();
                // The hooks are worked out from T, which is known here but no longer to callers
                // that receive a plain Component.
                c->engineState().frameHooks = frameHooksOf<T>();
                return std::unique_ptr<Component>(std::move(c));
            };
    }
    template <class B> ComponentType& base() {
        // Stores just the type index, so the order in which base and derived types register does
        // not matter.
        info_->baseType = typeid(B);
        return *this;
    }
    template <class C, class M> ComponentType& field(const char* name, M C::*member) {
        info_->fields.push_back(detail::makeField<T, C, M>(name, member));
        return *this;
    }
    template <class C> ComponentType& method(const char* name, void (C::*fn)()) {
        // The cast to T is unchecked, so the component must be a T; readPersistentCalls ensures
        // this with isA. It also keeps pointers into this list, so methods have to be registered
        // before bound calls are read.
        info_->methods.push_back(
            {name, MethodArg::Kind::None, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C, class A> ComponentType& method(const char* name, void (C::*fn)(A)) {
        info_->methods.push_back({name, detail::argKindOf<A>(), [fn](Component& c, const MethodArg& a) {
                                      (static_cast<T&>(c).*fn)(detail::argValue<A>(a));
                                  }});
        return *this;
    }

private:
    TypeInfo* info_;
};

// Registers a plain data class. It leaves factory empty, which is how findDataType tells it from a
// component that can be created.
template <class T> class DataType {
public:
    explicit DataType(const char* name) : info_(&Registry::instance().add(name, typeid(T))) {
        info_->dataFactory = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    template <class C, class M> DataType& field(const char* name, M C::*member) {
        info_->fields.push_back(detail::makeField<T, C, M>(name, member));
        return *this;
    }

private:
    TypeInfo* info_;
};

// Copying a component's fields from a built template to a copy of it. A field
// takes the template's value; a reference to an object or component inside the
// template is then pointed at its counterpart in the copy (a template's
// references never leave it). One rule per kind of field value:
//   - plain values (numbers, strings, vectors, colours, assets): the value itself;
//   - Ref<T>: the counterpart in the copy;
//   - lists: each element by its own rule;
//   - plain data classes registered with DataType<T>: the whole value, then
//     each registered field by its own rule;
//   - scene-bound calls (SceneEvent, see Event.h): the calls, their targets
//     pointed at the copy;
//   - a value that cannot be assigned: written out and read back against the
//     copy, as the scene loader would read it.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class LoadContext;
struct TypeInfo;
const TypeInfo* findDataType(std::type_index type);

// The objects of a template tree and of its copy, in the same order (each
// object before its children), and what a copy's field needs to be read back.
class TemplateCopy {
public:
    explicit TemplateCopy(LoadContext& ctx) : ctx_(ctx) {}

    void add(const GameObject& original, GameObject& copy) { objects_.emplace_back(&original, &copy); }
    // The copy's counterpart of an object of the template; null for any other.
    GameObject* counterpart(const GameObject* original) const {
        for (const auto& [from, to] : objects_)
            if (from == original) return to;
        return nullptr;
    }
    // The counterpart of a template's component: the one at the same place on the copied object.
    Component* counterpart(const Component* original) const;
    // For values copied by writing them out and reading them back: the copy's build context.
    LoadContext& context() const { return ctx_; }

    template <class T> void remap(Ref<T>& ref) const {
        T* target = ref.get();
        if (!target) return;
        if constexpr (std::is_same_v<T, GameObject>) {
            if (GameObject* g = counterpart(target)) ref = g;
        } else if constexpr (std::is_same_v<T, Transform>) {
            if (GameObject* g = counterpart(&target->gameObject())) ref = &g->transform();
        } else {
            if (Component* c = counterpart(static_cast<const Component*>(target)))
                if (T* t = dynamic_cast<T*>(c)) ref = t;
        }
    }

private:
    LoadContext& ctx_;
    std::vector<std::pair<const GameObject*, GameObject*>> objects_;
};

namespace detail {
template <class T> constexpr bool kPlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                                                 std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                                                 std::is_same_v<T, Vec3> || std::is_same_v<T, Quaternion> ||
                                                 std::is_same_v<T, Color>;
// Points the registered fields of a plain data class at the copy.
void remapDataFields(const TypeInfo& type, void* obj, const TemplateCopy& copy);
}  // namespace detail

// remap(v, copy): v holds the template's value; point what it refers to at the copy.
template <class T, class Enable = void> struct FieldCopy {
    static void remap(T& v, const TemplateCopy& copy) {
        if constexpr (!detail::kPlainValue<T> && std::is_class_v<T>) {
            static const TypeInfo* const type = findDataType(typeid(T));
            if (type) detail::remapDataFields(*type, &v, copy);
        } else {
            (void)v;
            (void)copy;
        }
    }
};

template <class C> struct FieldCopy<Ref<C>> {
    static void remap(Ref<C>& v, const TemplateCopy& copy) { copy.remap(v); }
};

template <class A> struct FieldCopy<std::shared_ptr<A>> {
    static void remap(std::shared_ptr<A>&, const TemplateCopy&) {}
};

template <class E> struct FieldCopy<std::vector<E>> {
    static void remap(std::vector<E>& v, const TemplateCopy& copy) {
        if constexpr (!detail::kPlainValue<E> && !std::is_same_v<E, bool>)
            for (auto& e : v) FieldCopy<E>::remap(e, copy);
        else {
            (void)v;
            (void)copy;
        }
    }
};

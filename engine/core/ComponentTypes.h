// What the core needs to know about component types: the type entry of a
// component's class, its name, and a new component made by type name. The
// table of types itself lives outside the core (the scene registry keeps it
// and installs itself here); the core only holds the entries it is handed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

class Component;
struct TypeInfo;

class ComponentTypes {
public:
    virtual ~ComponentTypes() = default;
    // Null for a class nobody registered.
    virtual const TypeInfo* typeOf(std::type_index type) const = 0;
    virtual const std::string& nameOf(const TypeInfo& type) const = 0;
    // Null for an unknown name or a type that cannot be made on its own.
    virtual std::unique_ptr<Component> create(std::string_view name) const = 0;

    // The table in use; null until one is installed.
    static const ComponentTypes* installed();
    static void install(const ComponentTypes* types);
};

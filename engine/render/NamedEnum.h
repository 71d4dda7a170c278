// Enum fields written by name in scene and asset files ("type": "Directional"),
// with the plain integer form still accepted. An enum opts in with
//
//   template <> struct EnumNames<LightType> {
//       static constexpr std::array<std::string_view, 3> names{"Directional", "Point", "Spot"};
//   };
//   template <> struct FieldIO<LightType> : NamedEnumIO<LightType> {};
//
// next to its declaration, so that every registration sees it. The names are
// listed in the order of the enumerators, which count up from 0.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/scene/FieldIO.h"

template <class E> struct EnumNames;

template <class E> struct NamedEnumIO {
    static std::string expected() {
        std::string s;
        const auto& names = EnumNames<E>::names;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) s += i + 1 == names.size() ? " or " : ", ";
            s += names[i];
        }
        return s;
    }
    // Parses a name or an index; false when it names no enumerator.
    static bool parse(const json& v, E& out) {
        const auto& names = EnumNames<E>::names;
        if (v.is_number_integer()) {
            int i = v.get<int>();
            if (i < 0 || i >= static_cast<int>(names.size())) return false;
            out = static_cast<E>(i);
            return true;
        }
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == s) {
                    out = static_cast<E>(i);
                    return true;
                }
        }
        return false;
    }
    static void read(const json& v, E& out, LoadContext& ctx) {
        if (!parse(v, out)) ctx.fail("expected " + expected() + " (found " + v.dump() + ")");
    }
    static json write(const E& e) {
        const auto& names = EnumNames<E>::names;
        auto i = static_cast<size_t>(e);
        if (i < names.size()) return std::string(names[i]);
        return static_cast<int>(e);
    }
    static std::string_view name(E e) {
        const auto& names = EnumNames<E>::names;
        auto i = static_cast<size_t>(e);
        return i < names.size() ? names[i] : std::string_view("?");
    }
};

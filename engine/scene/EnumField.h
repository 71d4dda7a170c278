// Enum fields that scene and asset files may write by name ("MiddleCenter", any
// case) as well as by number. An enum opts in by specializing EnumNames with its
// names in the order of its enumerators, which count up from 0:
//
//   template <> struct EnumNames<TextAnchor> {
//       static constexpr bool known = true;
//       static constexpr std::string_view names[] = {"UpperLeft", ...};
//   };
#pragma once

#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/FieldIO.h"

template <class E> struct EnumNames {
    static constexpr bool known = false;
};

namespace detail {
inline bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace detail

template <class E> struct FieldIO<E, std::enable_if_t<std::is_enum_v<E> && EnumNames<E>::known>> {
    static constexpr auto& names = EnumNames<E>::names;
    static constexpr int count = static_cast<int>(std::size(EnumNames<E>::names));

    static void read(const json& v, E& out, LoadContext& ctx) {
        if (v.is_number_integer()) {
            // Compared in 64 bits: a number past the int range must not wrap into it.
            const bool inRange = v.is_number_unsigned() ? v.get<std::uint64_t>() < static_cast<std::uint64_t>(count)
                                                        : v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() < count;
            if (!inRange) ctx.fail("enum value " + v.dump() + " is out of range" + expected());
            out = static_cast<E>(v.get<int>());
            return;
        }
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            for (int i = 0; i < count; ++i)
                if (detail::sameNameIgnoringCase(s, names[i])) {
                    out = static_cast<E>(i);
                    return;
                }
            ctx.fail("unknown enum value '" + s + "'" + expected());
        }
        ctx.fail("expected an enum name or number" + expected());
    }
    static json write(const E& v) {
        int i = static_cast<int>(v);
        return i >= 0 && i < count ? json(std::string(names[i])) : json(i);
    }

    static std::string_view name(E v) {
        int i = static_cast<int>(v);
        return i >= 0 && i < count ? names[i] : std::string_view("?");
    }

private:
    static std::string expected() {
        std::string s = " (one of";
        for (int i = 0; i < count; ++i) s += (i ? ", " : " ") + std::string(names[i]);
        return s + ")";
    }
};

template <class E> std::string_view enumName(E v) { return FieldIO<E>::name(v); }

// Readable gtest output for primitives and quadruples.
#pragma once

#include <ostream>
#include <variant>

#include "core/steel_profiles/profile.h"

namespace kelvara::core::steel_profiles {

inline void PrintTo(const Primitive& p, std::ostream* os) {
    if (const auto* s = std::get_if<Rect>(&p))
        *os << "(persegi " << s->z0 << ", " << s->z1 << ", " << s->b << ")";
    else if (const auto* s = std::get_if<Arc>(&p))
        *os << "(busur " << s->zc << ", " << s->ri << ", " << s->ro << ", " << s->side << ")";
    else if (const auto* s = std::get_if<Ring>(&p))
        *os << "(cincin " << s->zc << ", " << s->ri << ", " << s->ro << ")";
}

inline void PrintTo(const Properties& s, std::ostream* os) {
    os->precision(17);
    *os << "(A " << s.A << ", c " << s.c << ", I " << s.I << ", Z " << s.Z << ")";
}

}  // namespace kelvara::core::steel_profiles

// Readable gtest output for primitives and quadruples.
#pragma once

#include <ostream>
#include <variant>

#include "core/profil_baja/profil.h"

namespace kelvara::core::profil_baja {

// gtest finds these printers by argument-dependent lookup, so they have to stay in the namespace
// of the types they print.
inline void PrintTo(const Primitif& p, std::ostream* os) {
    if (const auto* s = std::get_if<Persegi>(&p))
        *os << "(persegi " << s->z0 << ", " << s->z1 << ", " << s->b << ")";
    else if (const auto* s = std::get_if<Busur>(&p))
        *os << "(busur " << s->zc << ", " << s->ri << ", " << s->ro << ", " << s->sisi << ")";
    else if (const auto* s = std::get_if<Cincin>(&p))
        *os << "(cincin " << s->zc << ", " << s->ri << ", " << s->ro << ")";
}

// Seventeen significant digits tell any two different doubles apart, which exact comparisons need.
// The precision stays set on the stream afterwards.
inline void PrintTo(const Sifat& s, std::ostream* os) {
    os->precision(17);
    *os << "(A " << s.A << ", c " << s.c << ", I " << s.I << ", Z " << s.Z << ")";
}

}  // namespace kelvara::core::profil_baja

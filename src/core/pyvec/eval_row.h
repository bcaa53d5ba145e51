// One packed row at one deflection: the body shared by the all-family
// kernel, which dispatches on each node's code, and the array kernels, which
// call it with a constant code so that the dispatch folds away. Every branch
// calls its family's formula (pycurves/families.h), the one the scalar curve
// function calls too.
#pragma once

#include <cstdint>

#include "core/pycurves/families.h"

namespace kelvara::core::pyvec::detail {

using pycurves::family::Exponents;
using pycurves::family::NfwMode;

// The value of the family of compiled code `code` with parameters p[0..] at
// x; `known` is set false for a code outside 0 to 20 (the value is then 0.0).
[[gnu::always_inline]] inline double eval_row(std::int64_t code, double x, const double* p, const Exponents& e,
                                              NfwMode mode, bool& known) {
    namespace f = pycurves::family;
    known = true;
    switch (code) {
        case 0: return 0.0;
        case 1: return f::soft_s(x, p[0], p[1], p[2], p[3], e);
        case 2: return f::soft_c(x, p[0], p[1], p[2], p[3], p[4], e);
        case 3: return f::soft_ct(x, p[0], p[1], p[2], p[3], p[4], p[5], e);
        case 4: return f::fw_s(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], e);
        case 5: return f::fw_c(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], e);
        case 6: return f::lin_fw(x, p[0], p[1], p[2]);
        case 7: return f::nfw(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], e, mode);
        case 8: return f::sand(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
        case 9: return f::api(x, p[0], p[1], p[2], p[3], p[4]);
        case 10: return f::elastic(x, p[0], p[1], p[2]);
        case 11: return f::lin3(x, p[0], p[1], p[2]);
        case 12: return f::silt1(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10]);
        case 13: return f::silt2(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
        case 14: return f::silt3(x, p[0], p[1], p[2], p[3], p[4]);
        case 15: return f::silt_lin(x, p[0], p[1], p[2], p[3]);
        case 16: return f::liq(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        case 17: return f::grollins(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
        case 18: return f::weak(x, p[0], p[1], p[2], p[3], p[4], p[5], e);
        case 19: return f::strong(x, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
        case 20: return f::line_only(x, p[0], p[1]);
        default: known = false; return 0.0;
    }
}

}  // namespace kelvara::core::pyvec::detail

/*
 * Defines the solver's named switches with their defaults, plus three functions: one forwards the
 * tip rule held by section_props, and two turn the excessive-deflection rule into a deflection to
 * test and an acceptance decision. Those two read their switches through get() at each call and
 * keep no state of their own.
 */
#include "core/solver/switches.h"

#include <cmath>
#include <limits>

#include "core/section_props/switches.h"

namespace kelvara::core::solver {

using settings::Switch;


Switch<double> HEAD_TRIB{"_TRIB_KEPALA", 1.0};
Switch<double> TIP_TRIB{"_TRIB_UJUNG", 1.0};
Switch<ShortText> TIP_SPRING_MODE{"_UJUNG_PEGAS", ShortText("rhs_pusat")};
Switch<bool> TIP_SHEAR_RN{"_GESER_UJUNG_RN", true};
Switch<bool> SIDE_DIPOLE{"_SISI_DIPOL", true};
Switch<bool> R11_ZERO_SOIL{"_R11_TANAH_NOL", true};
Switch<bool> CONC_BOX{"_CONC_KOTAK", true};

Switch<ShortText> R9_RULE{"_R9_ATURAN", ShortText("vorda11_kepala")};
Switch<std::int64_t> R9_MIN_ITERATIONS{"_R9_ITERASI_MIN", 10};
Switch<std::int64_t> OVERLOAD_GRACE{"_OVERLOAD_GRACE", 20};
Switch<bool> R9_ACCEPT_CONVERGED{"_R9_TERIMA_KONVERGEN", true};
Switch<std::int64_t> STAGNATION_WINDOW{"_STAGNASI_JENDELA", 200};
Switch<std::int64_t> STAGNATION_WINDOW_NEAR{"_STAGNASI_JENDELA_DEKAT", 600};
Switch<double> STAGNATION_TOL_RATIO{"_STAGNASI_RASIO_TOL", 100.0};
Switch<bool> EI_ADAPTIVE_DAMPING{"_EI_REDAM_ADAPTIF", false};
Switch<bool> CONV_SKIP_HEAD{"_KONV_LEWATI_KEPALA", false};
Switch<bool> FULL_HISTORY{"_RIWAYAT_PENUH", false};
Switch<bool> ACCEL_ACTIVE{"_AKSEL_AKTIF", false};
Switch<bool> GHOST_NODE_JUMP{"_HANTU_LOMPAT", true};

bool tip_internal_force_2026() { return section_props::tip_internal_force_2026(); }

// Rule names are not validated here: a misspelt text silently selects ymax_abs, as any name but
// the default does.
double detail::r9_value(double y0, double ymax_abs) {
    if (R9_RULE.get().is("vorda11_kepala")) return std::fabs(y0);
    return ymax_abs;
}

// The switch can only withhold acceptance; under "grace20_maks3" the answer is false whatever it
// says.
bool detail::r9_accept_converged() {
    if (!R9_ACCEPT_CONVERGED.get()) return false;
    return !R9_RULE.get().is("grace20_maks3");
}

}  // namespace kelvara::core::solver

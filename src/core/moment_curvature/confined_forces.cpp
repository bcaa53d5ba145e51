// Force and moment over the confined slice table.
#include "core/base/errors.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/slices.h"

namespace kelvara::core::moment_curvature {

ForceMoment detail::rect_confined_forces(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                           bool neglect_tension) {
    // The loop below runs only when the kernel declines and returns no value.
    if (const auto k = detail::nb_forces_in_mode(sec, conc, c, phi, nslices, neglect_tension, 2)) return *k;
    const auto tab = detail::confined_table(sec, nslices);
    double F = 0.0;
    double M = 0.0;
    for (const ConfinedRow& row : tab->rows) {
        const double eps = phi * (c - row.d);
        const double ec = eps + sec.conc_prestrain;
        // The area is tested against zero, not for being positive, because a slice that receives
        // the residual strip can have a negative cover area.
        double f = row.cover != 0.0 ? conc.stress(ec, neglect_tension) * row.cover : 0.0;
        if (row.core != 0.0) {
            // The missing law matters only once a slice really holds core area.
            if (!sec.confined_conc)
                throw ValueError("The fibre section has a confined core but no confined concrete law.");
            f += sec.confined_conc->stress(ec, neglect_tension) * row.core;
        }
        // Bars add their own prestrain to the bare section strain, not to the concrete's.
        for (const auto& [area, mat] : row.bars) f += area * mat->stress(eps + sec.prestrain);
        F += f;
        // Concrete and bars of a slice share one strain and one lever arm, both taken at
        // mid-slice.
        M += f * row.arm;
    }
    return {F, M};
}

}  // namespace kelvara::core::moment_curvature

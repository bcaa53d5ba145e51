// The EI function of a steel section for the finite-difference solver, made
// from its fibre moment-curvature points, and the equivalent elastoplastic
// (CALTRANS) idealisation that a section asks for with `caltrans_eq`.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/moment_curvature/records.h"
#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"
#include "core/steel_fiber/sweep_services.h"

namespace kelvara::core::steel_fiber {

// The EI function of a point list: the (|phi|, M) of the points with
// phi > 0, sorted by curvature (ties keep their order), as the solver's
// table (below the first curvature ei_lo: `ei_uncracked` when given and
// non-zero, else the first secant M/phi). Without such a point, a function
// that gives `ei_uncracked` (1.0 when absent or zero) everywhere and carries
// no table.
soil_profile::EiFunctionPtr curve_ei_function(const std::vector<moment_curvature::MPhiPoint>& pts,
                                      std::optional<double> ei_uncracked = std::nullopt);

// The idealisation of a steel curve, or nullopt when the section does not
// ask for one (or the switch is off), there are no points, EI_given is zero,
// fy or Es does not read as a number, or no fit can be made. Its elastic
// stiffness is the secant of the first point whose steel stress reaches fy
// (EI_given when none does). The fit is the given service's.
std::optional<IdealCaltrans> steel_caltrans(const Section& section, std::string_view units,
                                             const std::vector<moment_curvature::MPhiPoint>& pts, double EI_given,
                                             const SweepServices& service = engine_sweep_services());

// (EI function, largest fibre moment, stiffness) of a steel section at
// thrust P: the fibre curve with Es·I, or, when the section is idealised,
// the bilinear curve with its elastic stiffness. nullopt without a usable
// steel profile; the errors of steel_mphi_pts pass through.
struct SteelEI {
    soil_profile::EiFunctionPtr ei;
    double Mp = 0.0;
    double EI = 0.0;
};
std::optional<SteelEI> steel_fiber_mphi(const Section& section, std::string_view units, double P, int nslices,
                                         const SweepServices& service = engine_sweep_services());

}  // namespace kelvara::core::steel_fiber

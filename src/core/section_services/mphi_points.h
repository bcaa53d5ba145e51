// The moment-curvature points of a concrete, cased or prestressed section
// exactly as the analysis builds them, kept in a content-keyed cache so that
// the analysis, the printed tables and the model check share one curve.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/fiber_builders/model.h"
#include "core/moment_curvature/sweep.h"
#include "core/project/records.h"

namespace kelvara::core::section_services {

// (points, nominal moment) of the section at thrust P: the sweep with
// `nslices` slices (100 when none or 0) and 60 points, the section's
// `adjust_softening` option, and for the Nonlinear EI Only mode (`ei_only`)
// the sweep stopped as at zero thrust. `fib`, when given, must be the fibre
// model of this very section; otherwise it is built here. The point list is
// the caller's own copy. Errors of the builder and the sweep (the user's
// cancel included) pass through and leave nothing cached.
moment_curvature::MPhiCurve concrete_mphi_points(const Section& section, std::string_view units, double P,
                                             std::optional<int> nslices = std::nullopt,
                                             const fiber_builders::FiberModel* fib = nullptr, bool ei_only = false);

namespace detail {
// How many curves the point cache holds now.
std::size_t mphi_curve_cache_size();
}  // namespace detail

}  // namespace kelvara::core::section_services

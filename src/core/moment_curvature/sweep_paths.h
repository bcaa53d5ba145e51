// The two paths of the moment-curvature sweep, behind its entry mphi_curve.
#pragma once

#include "core/moment_curvature/sweep.h"

namespace kelvara::core::moment_curvature {

// Reinforced, confined, cased, composite and plain sections.
MPhiCurve general_path(const FiberSection& sec, const Concrete& conc, const CurveOptions& o, double eps_term_x,
                     double p_stop, bool has_cfcc);
// Prestressed sections.
MPhiCurve prestressed_path(const FiberSection& sec, const Concrete& conc, const CurveOptions& o, double eps_term_x,
                          bool has_cfcc);
// The floor of a knee-step quotient as a whole number: ValueError for not a
// number, OverflowError for an infinity.
long long knee_step_floor(double x);

}  // namespace kelvara::core::moment_curvature

// The two paths of the moment-curvature sweep, behind its entry mphi_curve.
#pragma once

#include "core/moment_curvature/sweep.h"

namespace kelvara::core::moment_curvature {

// Reinforced, confined, cased, composite and plain sections.
KurvaMPhi jalur_umum(const FiberSection& sec, const Concrete& conc, const OpsiKurva& o, double eps_term_x,
                     double p_henti, bool has_cfcc);
// Prestressed sections.
KurvaMPhi jalur_prategang(const FiberSection& sec, const Concrete& conc, const OpsiKurva& o, double eps_term_x,
                          bool has_cfcc);
// The floor of a knee-step quotient as a whole number: ValueError for not a
// number, OverflowError for an infinity.
long long lantai_langkah_knee(double x);

}  // namespace kelvara::core::moment_curvature

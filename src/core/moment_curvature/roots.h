// Services of the neutral-axis solvers: the deepest concrete slice, the
// spall-free concrete, the deepest root with brittle carbon-fibre strands
// and the neutral axis of a section whose cover spalls.
#pragma once

#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/records.h"

namespace kelvara::core::moment_curvature {

// Centre of the deepest slice with concrete area; conc_tens_edge when the
// slice count or the depth is not positive or no slice holds concrete.
double concrete_tension_fiber_depth(const FiberSection& sec, int nslices);

namespace detail {
// The record's spall-free copy, made once and held by the record.
std::shared_ptr<const Concrete> unspalled(const Concrete& conc);

// (c, M) of the deepest root of F(c) = P between the rupture depths of the
// section's carbon-fibre strands in [lo, hi], or none.
std::optional<ForceMoment> largest_cfcc_root(const FiberSection& sec, const Concrete& conc, double P, double phi,
                                        int nslices, bool neglect_tension, double lo, double hi, double tol,
                                        int max_iter);

// Spalling has started at this trial root: phi*c + conc_prestrain > eps_term.
bool spalling_active(const FiberSection& sec, const Concrete& conc, double c, double phi);
}  // namespace detail

struct RootResult {
    double c;
    double M;
    bool converged;
};

namespace detail {
// The neutral axis with the spalling tail active, starting from root c0.
RootResult spalled_root(const FiberSection& sec, const Concrete& conc, double P, double phi, int nslices,
                 bool neglect_tension, double c0, double tol, int max_iter);
}  // namespace detail

}  // namespace kelvara::core::moment_curvature

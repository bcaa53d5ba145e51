// Steel candidates of a moment-curvature point: every bar, bar group,
// strand or cable with the strain at which it is read, the printed steel
// stresses, the most tensile steel strain and the signed extreme of the
// printed column.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "core/moment_curvature/records.h"

namespace kelvara::core::moment_curvature {

// (strain, material); the material is held by the section or its caches.
using SteelCandidate = std::pair<double, const BarMaterial*>;

std::vector<SteelCandidate> steel_candidates(const FiberSection& sec, double c, double phi, int nslices);

namespace detail {
std::vector<double> steel_stresses(const FiberSection& sec, double c, double phi, int nslices);
// The most tensile candidate strain; 0.0 when none is below 0.0.
double critical_steel_strain(const FiberSection& sec, double c, double phi, int nslices);
// The value of largest magnitude, a near tie (relative COLUMN_TIE_REL) going
// to the larger signed value; 0.0 for no values.
double signed_extreme(std::span<const double> candidates);
}  // namespace detail

}  // namespace kelvara::core::moment_curvature

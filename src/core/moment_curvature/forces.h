// Axial force and moment of a fibre section for a trial neutral-axis depth
// c and curvature phi: strain phi*(c - d) plus the prestrain of the
// material kind, compression positive, moments about the centroid with the
// lever arm centroid - d. The operation order of every sum is fixed: slices
// in ascending order, tubes after the slice's concrete, bars in bars order.
#pragma once

#include <utility>

#include "core/moment_curvature/records.h"

namespace kelvara::core::moment_curvature {

using ForceMoment = std::pair<double, double>;  // (force, moment)

// The section's (F, M): hands spread-bar sections to manual_bar_forces and
// confined-slice sections to rect_confined_forces, integrates the rest.
// ValueError for a slice count below 1, a non-empty strand_quant shorter
// than bars (at the first point bar beyond its end), or a missing material.
ForceMoment section_forces(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                     bool neglect_tension = false);

// The number of section_forces calls made on this thread so far (a figure
// for the benchmarks; nothing in the engine reads it).
unsigned long long force_evaluation_count();

namespace detail {
// Adds n evaluations made on the kernel route without a call of
// section_forces (the root kernel's trial depths).
void record_force_evaluations(unsigned long long n);

// Sections whose bars are spread over the slices: the bar-free copy, then
// the bar groups slice by slice.
ForceMoment manual_bar_forces(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                        bool neglect_tension = false);

// Sections integrated over the confined slice table.
ForceMoment rect_confined_forces(const FiberSection& sec, const Concrete& conc, double c, double phi, int nslices,
                           bool neglect_tension = false);
}  // namespace detail

}  // namespace kelvara::core::moment_curvature

// Fibre sections of solid outlines: rectangle, circle, chamfered square.
// Each fills h, width_of, bars, gross_I, c_tens and Ag; the derived-field
// step then sets centroid to h / 2 and conc_tens_edge to h. No argument is
// checked.
#pragma once

#include <optional>
#include <vector>

#include "core/moment_curvature/records.h"

namespace kelvara::core::moment_curvature {

// A solid rectangle bending about the axis parallel to `width`.
FiberSection rect_section(double width, double depth, std::vector<BarEntry> bars);
// A solid circle; its width function carries the one circle (R, R, 1.0).
FiberSection circ_section(double diameter, std::vector<BarEntry> bars);
// A square of side `w` with four 45-degree corner cuts of leg `chamfer`
// (absent, zero or negative: a plain square).
FiberSection chamfered_square_section(double w, std::optional<double> chamfer, std::vector<BarEntry> bars);

}  // namespace kelvara::core::moment_curvature

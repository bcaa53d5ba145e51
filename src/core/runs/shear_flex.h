// Shear flexibility beta = EI / (kappa G A) of the pile, per node and per
// element, with G = 0.4 E. Only elastic sections are shear-flexible.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/project/records.h"
#include "core/model/pile_model.h"

namespace kelvara::core::runs {

namespace detail {
// The shape code of an elastic section (1 to 12), or none: a stored
// imported code while it agrees with structural_shape, else the shape's
// code; none for elastic_mcap, other types, an unknown shape, or a stored
// code that does not read as a number.
std::optional<int> shear_shape_code(const Section& sec);

// The shear correction factor of a shape code from the section's
// dimensions (and the rolled-shape table for codes 7 and 8); none when the
// code has none or the dimensions are incomplete.
std::optional<double> shear_kappa(const Section& sec, std::optional<int> shape_code, std::string_view units = "SI");
}  // namespace detail

// Per node, or none when the option is off or no node is flexible (never an
// array of zeros).
std::optional<std::vector<double>> shear_flex_of(const Project& proj, const model::PileModel& model);

// Per element between adjacent nodes: the mean of the two nodes inside a
// section (under the 2022 rules the section's deepest node), the harmonic
// mean of the two section values across a section boundary. None when beta
// is none.
std::optional<std::vector<double>> shear_flex_elem_of(const Project& proj, const model::PileModel& model,
                                                    const std::optional<std::vector<double>>& beta);

}  // namespace kelvara::core::runs

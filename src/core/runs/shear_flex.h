// Shear flexibility beta = EI / (kappa G A) of the pile, per node and per
// element.
#pragma once

#include <optional>
#include <vector>

#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::runs {

// None when shear deformation does not apply.
std::optional<std::vector<double>> _shear_flex(const Project& proj, const analysis::PileModel& model);
std::optional<std::vector<double>> _shear_flex_elem(const Project& proj, const analysis::PileModel& model,
                                                    const std::optional<std::vector<double>>& beta);

}  // namespace kelvara::core::runs

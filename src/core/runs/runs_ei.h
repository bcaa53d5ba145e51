// The flexural stiffness of nonlinear sections per node, as functions of
// curvature at one axial thrust.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/project/records.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::runs {

// Per node the EI function of its nonlinear section (null for an elastic
// node), or none when no node is nonlinear; and the adaptive flag.
using EIPerSimpul = std::optional<std::vector<analysis::FungsiEIPtr>>;
std::pair<EIPerSimpul, bool> _build_ei_of_M(const Project& proj, analysis::PileModel& model, double P);

}  // namespace kelvara::core::runs

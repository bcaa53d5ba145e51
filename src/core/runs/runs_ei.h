// The flexural stiffness of nonlinear sections per node, as functions of
// curvature at one axial thrust.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/model/mphi_service.h"
#include "core/model/pile_model.h"
#include "core/project/records.h"
#include "core/section_services/section_mphi.h"
#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::runs {

using soil_profile::EiFunctionPtr;

// Per node the EI function of its nonlinear section (null for an elastic
// node), or none when no node is nonlinear; and the adaptive flag.
using EIPerNode = std::optional<std::vector<soil_profile::EiFunctionPtr>>;

// Builds the EI functions of the nodes at thrust P, writes each built
// function's EI at curvature PHI_SEED into the node's EI (switches of the
// analysis: PHI_SEED, USERMPHI_TANGENT_SEED, GLOBAL_THRUST_ALL_SECTIONS,
// NEGATIVE_EI_SEED_VORDA), and reports
// whether a capacity-capped or steel section is present. Curves built for a
// (section, thrust) are kept on the model and shared by all its nodes and
// by later calls at a thrust equal to 9 decimals. The curves come from
// section_ei (tests give stand-ins). An axial capacity exceeded on the
// direct path raises AxialCapacityError.
std::pair<EIPerNode, bool> build_ei_of_M(
    const Project& proj, model::PileModel& model, double P,
    const model::MphiBuilder& section_ei = section_services::section_ei_for_model);

namespace detail {
// A user-defined section's curve tables under the global thrusts, position
// by position, when both lists are non-empty and equally long; else the
// section's own list.
List effective_mphi_thrusts(const List& thrusts, const std::vector<double>* glob);
}  // namespace detail

}  // namespace kelvara::core::runs

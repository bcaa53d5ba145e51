// The p-y curve at any depth, for printed curves: the node rules of the
// model build (on a layer boundary the curve a node there gets, whichever
// other depths are printed) plus those that hold only for printing (the
// previous printed depth for the wedge cohesion, the section's top EI for
// massive rock).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/geometry.h"
#include "core/model/mphi_service.h"
#include "core/model/py_multipliers.h"
#include "core/project/records.h"
#include "core/model/pile_model.h"

namespace kelvara::core::model {

// The curve at depth z below the ground surface (raised to 0.0 when above
// it), or none where no material or no curve builder applies. Reads the
// model's layer table and context (a KeyError without them) and fills its
// massive-rock EI memo.
// section_ei gives the EI of nonlinear sections in massive rock, as to
// build_model.
OptionalCurve curve_at_depth(const Project& proj, PileModel& model, double z,
                     const std::optional<std::string>& loading = std::nullopt,
                     const std::optional<std::vector<double>>& printed_depths = std::nullopt,
                     std::optional<double> slope_deg = std::nullopt, const ProjectAttributes& attrs = {},
                     const MphiBuilder& section_ei = {});

// The deepest printable depth: the pile tip's vertical depth below the head.
double printed_tip_depth(const Project& proj, const ProjectAttributes& attrs = {});

}  // namespace kelvara::core::model

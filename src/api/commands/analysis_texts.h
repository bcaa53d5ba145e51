// Texts the analysis commands share: one finding as the check lists it, and
// the LRFD capacity verdicts of a run's combinations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/session/session_types.h"
#include "core/special/lrfd_run.h"
#include "core/special/rows.h"

namespace kelvara::api {

// "  ERROR CODE: message" or "  warn  CODE: message", with the hint on a
// line of its own below it when there is one.
std::string finding_line(const FindingRecord& f);

// The table of every combination's flexure and shear verdict with demand,
// capacity and their ratio, in the forces of the unit system `units`, then
// the line of each finding that names the combinations over capacity.
std::vector<std::string> lrfd_lines(std::string_view units,
                                    const std::vector<core::special::CombinationRecord>& records);

// The pile-head stiffness matrix of each load level as the window's table
// shows it: the head deflection with its shear and moment reactions and the
// terms K22 and K32, then the head rotation with its reactions and K23 and
// K33, in the forces and lengths of the unit system `units`; none when the
// result has no level.
std::optional<std::string> stiffness_table(std::string_view units, const core::special::SpecialResult& result);

}  // namespace kelvara::api

// One pile solution as a response profile table, node by node from the head
// to the tip: used for every load case and for every length of the variable
// pile-length analysis.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/value.h"
#include "core/solver/solve_result.h"
#include "reports/content/report_model.h"
#include "reports/content/value_helpers.h"

namespace kelvara::reports {

// The print step of a print increment: its whole-number part, at least 1.
// ValueError (TypeError for a value of another kind) when it does not read
// as a number.
std::int64_t print_step(const core::Value& print_increment);

// The table titled `title`: every step-th node and always the last one.
// narrow drops the bending stiffness, soil spring and distributed load
// columns; a total stress column appears when the solution carries stresses.
// Depths are multiplied by depth_factor; headers take their suffixes from
// units.
Table profile_table(const core::solver::SolveResult& sv, std::string title, std::int64_t print_increment,
                    bool narrow, const ReportUnits& units, double depth_factor = 1.0);

}  // namespace kelvara::reports

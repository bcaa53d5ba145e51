// Values of the result tables that come from whole arrays or setting lists
// rather than from one stored field: the deflection at a depth, the sign
// changes of a deflected pile, whether any case failed, and the sorted
// length and soil-movement lists of the special-analysis configurations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/runs/load_case_result.h"
#include "core/solver/solve_result.h"
#include "core/special/rows.h"
#include "reports/content/value_helpers.h"

namespace kelvara::reports {

// The deflection at depth z below the head, interpolated linearly between
// the two nodes that enclose it; above the first node the first deflection,
// below the last node the last one. ValueError for a solution without nodes
// and for depth and deflection arrays of different lengths.
double deflection_at_depth(const core::solver::SolveResult& sv, double z);

// The number of neighbouring node pairs whose deflections have opposite
// signs (product below zero): a node at exactly zero and a NaN count nothing.
std::int64_t zero_deflection_points(const std::vector<double>& y);

// Whether at least one case was analysed and found no solution.
bool any_load_case_failed(const std::vector<core::runs::LoadCaseResult>& results);

// The user pile lengths of the variable-length analysis, longest first, as
// depth cells joined with ", ". ValueError for an entry that is no number.
std::string user_pile_lengths_text(const core::List& lengths, const ReportUnits& units);

// The manual pile lengths of the shear-demand analysis: only positive ones,
// shortest first, as depth cells joined with ", ". ValueError for an entry
// that is no number.
std::string manual_pile_lengths_text(const core::List& lengths, const ReportUnits& units);

// The soil-movement points of the shear-demand analysis as (depth,
// movement), missing entries as 0, sorted by depth then movement.
// ValueError for a point or entry that does not read as a number.
std::vector<std::pair<double, double>> soil_movement_points(const core::List& points);

// A user list of the pushover configuration: each value as its number cell
// (a value that is no number as its own text), in stored order, joined
// with ", ".
std::string pushover_list_text(const core::List& values, const ReportUnits& units);

// The plain extra column of that name of a special-analysis row: none for
// a plain value sequence, a row without that column, or a column holding a
// whole load-case result.
core::Value extra_value(const core::special::TableEntry& entry, std::string_view name);

}  // namespace kelvara::reports

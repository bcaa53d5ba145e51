// The one-line summaries under the special-analysis cards of the Loading
// step, built from the project's settings alone: depths in display units,
// the other numbers as stored, ranges joined by " → " and parts by "  ·  ".
// A builder throws on settings it cannot read (a list entry that is no
// number); the card then shows no status.
#pragma once

#include <string_view>

#include <QString>

#include "core/project/records.h"
#include "core/special/analysis_basis.h"

namespace kelvara::ui::panels::loading {

// What every status line reads: the settings, the unit system and whether
// the project still carries its blank mark (depths then show empty).
struct StatusInput {
    const core::SpecialAnalyses& special;
    std::string_view units = "SI";
    bool blank = false;
    // What the next stiffness and pushover runs are computed on: the last
    // length of the variable-length analysis (and for the stiffness its
    // control load) when that analysis is on, else the project's own pile.
    core::special::AnalysisBasis stiffness_basis = {};
    core::special::AnalysisBasis pushover_basis = {};
};

QString varlen_status(const StatusInput& in);
QString pushover_status(const StatusInput& in);
QString buckling_status(const StatusInput& in);
QString stiffness_status(const StatusInput& in);
QString shear_demand_status(const StatusInput& in);

// The line under the stiffness card's title: the load it is computed from.
QString stiffness_description(const StatusInput& in);

// The number of pile lengths of a sweep from top to bottom in steps of
// increment, counted as the variable-length settings dialog counts them
// when it stores the count: floor(|bottom − top| / increment + 1e-9) + 1;
// 0 for a zero increment. Throws ValueError for a count beyond reach.
long long varlen_sweep_count(double top, double bottom, double increment);

}  // namespace kelvara::ui::panels::loading

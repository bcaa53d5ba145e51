// Pile-section input that the type's fields do not describe: the options
// every section stores beside its fields (softening, CALTRANS, resistance
// estimate, equivalent p-y diameter), and the bending curves of a
// user-defined nonlinear section, which are that section's only bending
// data.
#pragma once

#include <string_view>
#include <vector>

#include "core/project/records.h"
#include "reports/content/field_rows.h"

namespace kelvara::reports {

// The option rows of one section, appended to its property rows; none when
// every option is off.
std::vector<PropertyRow> section_option_rows(const core::project::Section& sec, const ReportUnits& units);

// One table per axial thrust of a "user_nonlinear" section, in stored
// order, titled "<prefix> — Nonlinear bending data at axial thrust <P>";
// malformed thrust entries and points are left out. Empty for other types.
std::vector<Table> user_bending_tables(const core::project::Section& sec, const ReportUnits& units,
                                       std::string_view prefix);

}  // namespace kelvara::reports

// Opening a stored special-analysis result by the key the results browser
// gives: the view of that key with the result stored under it, or a message
// that tells how to obtain a result that is missing. Nothing is computed
// and the store is only read.
//
// Display keys: topy_lc, varlen, stiffness, pushover, pushover_m (moment
// against deflection of the stored pushover), buckling, sheardemand,
// lrfd_moment and lrfd_shear (both of the stored lrfd records). Stiffness
// curves go by their curve keys (stiffness_curves()).
#pragma once

#include <string_view>

#include "core/project/records.h"
#include "ui/dialogs/special_results/result_view.h"
#include "ui/dialogs/special_results/special_runs.h"

class QWidget;

namespace kelvara::ui::dialogs::special_results {

// The stored entry of a key, or null.
const api::SpecialOutcome* stored_entry(const SpecialOutcomes& stored, std::string_view key);

// What opening a display key shows.
ViewPlan special_view_plan(std::string_view key, const SpecialOutcomes& stored, const core::Project& project);
void show_special_result(std::string_view key, const SpecialOutcomes& stored, const core::Project& project,
                         QWidget* parent);

// One of the eight stiffness curves of the stored stiffness result.
ViewPlan stiffness_curve_plan(std::string_view curve_key, const SpecialOutcomes& stored, const core::Project& project);
void show_stiffness_curve(std::string_view curve_key, const SpecialOutcomes& stored, const core::Project& project,
                          QWidget* parent);

}  // namespace kelvara::ui::dialogs::special_results

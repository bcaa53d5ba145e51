// The OK guards of the Pushover and Variable Pile Length settings dialogs:
// each returns the first reason why the edited settings cannot be accepted,
// or nothing. The window and the command layer call the same guard, so that
// both refuse the same settings with the same sentence.
//
// They are stricter than the pre-run rules on the same settings, which
// accept what an analysis can run. They read only what they are given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/project/records.h"

namespace kelvara::core::model_check {

// sp holds the settings after the edit; has_load is whether the project
// has a pile-head load case; old_min is the minimum head deflection stored
// before the edit (a minimum below 1e-6 that the edit left alone passes).
std::optional<std::string> pushover_error(const SpecialAnalyses& sp, bool has_load, double old_min);

// sp holds the settings after the edit; total is the total pile length in
// the stored length unit; units the project's unit system, in which a
// reversed range is named. An increment that gives an infinite number of
// lengths raises OverflowError (NaN: ValueError).
std::optional<std::string> varlen_error(const SpecialAnalyses& sp, double total, std::string_view units);

}  // namespace kelvara::core::model_check

// Which parameters of a soil model carry its strength, which zero values
// stand for a program default, and the checks that apply these rules to a
// material's params map. One rule set serves the model check, the soil
// material editor and the soil materials table.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"

namespace kelvara::core::soil_models {

// (field key, field label): a required strength parameter that a check found
// wanting. The label is that of the model's field, or the key itself when
// the model has no such field.
using Finding = std::pair<std::string, std::string>;

// Required strength parameters that are zero, missing, not positive or
// unreadable, in the order of the model's required fields. For piedmont:
// the field of the chosen field test when the resulting modulus is not
// positive. units is the system of the stored values.
std::vector<Finding> zero_strength_findings(std::string_view model_key, const Map& params, std::string_view units = "SI");

// Fields other than the strengths whose zero, missing or unreadable value
// leaves the model's curve without resistance (weak rock: its initial
// modulus), in field order; empty for an unknown model.
std::vector<Finding> zero_resistance_findings(std::string_view model_key, const Map& params);

// Required strength parameters that are negative, not-a-number or
// unreadable. piedmont has no required fields here.
std::vector<Finding> negative_strength_findings(std::string_view model_key, const Map& params);

// Older files and commands give ISO clay a numeric plasticity index PI;
// turn it into the choice pi_class (gt30 above 30, le30 otherwise or when
// unreadable) and drop PI. Anything that is not a map, or a map without PI,
// stays as it is.
void iso_pi_to_choice(Map& params);
void iso_pi_to_choice(Value& params);

// Per model, the fields whose zero selects the program default, in table
// order.
using DefaultZeros = std::vector<std::pair<std::string, std::vector<std::string>>>;
const DefaultZeros& DEFAULT_ZEROS();
// The DEFAULT_ZEROS fields of one model; empty when it has none.
const std::vector<std::string>& default_zero_fields(std::string_view model_key);
// Those of them whose default reads the effective unit weight at the node,
// and so depends on the water table; empty for a model without any.
const std::vector<std::string>& unit_weight_default_fields(std::string_view model_key);

// The models whose zero required strength the model check counts as an
// error rather than a warning, in table order. Only the keys are used.
const std::vector<std::string>& VORDA_NUMBERED_STRENGTHS();

}  // namespace kelvara::core::soil_models

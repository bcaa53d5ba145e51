// Every soil law, one object each, in the order of the model list.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

std::vector<std::unique_ptr<SoilLaw>> make_laws();

// The order in which DEFAULT_ZEROS() and VORDA_NUMBERED_STRENGTHS() list
// their laws, older than the model list's; which laws they hold is each
// law's own rule.
const std::vector<std::string_view>& default_zeros_order();
const std::vector<std::string_view>& numbered_strengths_order();

}  // namespace kelvara::core::soil_models::law_classes

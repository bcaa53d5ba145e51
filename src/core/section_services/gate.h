// The nonlinear-section gate and its type sets, as the section services
// name them; they live with the section-type groups, below the model
// builder, so that every module asks the one gate.
#pragma once

#include "core/section_props/nonlinear_gate.h"

namespace kelvara::core::section_services {

using section_props::NONLINEAR_TYPES;
using section_props::PS_TYPES;
using section_props::STEEL_TYPES;
using section_props::in_set;
using section_props::is_nonlinear_section;

}  // namespace kelvara::core::section_services

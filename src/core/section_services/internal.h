// Helpers shared by the section services' own files.
#pragma once

#include <string_view>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::section_services {

namespace detail {

// The section's `fy`, or the default yield stress of the unit system when it
// is missing or blank; an unreadable entry raises as float() does.
double steel_fy(const Section& section, std::string_view units);

// The section's `adjust_softening` as a truth value, true when absent.
bool adjust_softening(const Section& section);

// The section's `tr_type` reads exactly "hoop".
bool is_hoop(const Section& section);

// A steel section type.
bool is_steel(const Section& section);

// PHI_CC of the transverse type (hoop or spiral) in the current generation.
double phi_cc_for(bool hoop);

}  // namespace detail

}  // namespace kelvara::core::section_services

// The equivalent diameter that replaces a section's width in its p-y
// curves: for which sections it may be switched on, which value is proposed,
// and filling the proposal into a section.
//
// Lengths are in the project's small-length unit (mm or in).
#pragma once

#include <string>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::sections {

// The types that have a top and a bottom equivalent diameter.
const std::vector<std::string>& EQD_TOP_BOTTOM_TYPES();

// True when the option may be switched on for the section.
bool eqd_allowed(const Section& sec);

// The proposed equivalent diameter; with bottom_end, the proposed bottom value of
// an elastic section. Unreadable values count as 0.0; never fails.
double proposed_eqd(const Section& sec, bool bottom_end = false);

// Stores the proposals under `eq_diameter_py` (and `eq_diameter_py_bottom`
// for the elastic types); a section without a finite positive proposal is
// left unchanged. Does not switch the option on.
void store_eqd_proposals(Section& sec);

}  // namespace kelvara::core::sections

// Gross (uncracked, linear-elastic) flexural stiffness and p-y width of a
// pile section, the single source of both numbers for the pile model and
// the model check.
#pragma once

#include <string_view>

#include "core/project/records.h"

namespace kelvara::core::section_props {

struct EIb {
    double EI = 0.0;  // kN·m² in SI, lb·in² in US
    double b = 0.0;   // p-y width, m or in
    bool operator==(const EIb&) const = default;
};

// EI and b of a section at the relative position frac (0 top, 1 bottom; not
// clamped, only tapered elastic sections use it). Runs the dimension guard
// first; every failure is a SectionError naming the section.
EIb gross_props(const Section& section, std::string_view units, double frac = 0.0);

}  // namespace kelvara::core::section_props

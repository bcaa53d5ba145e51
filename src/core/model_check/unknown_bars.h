// Bar sizes that the analysis will look up but that neither the standard
// bar catalogue nor this computer's custom rebar catalogue knows. A project
// opened on another computer, or after a custom bar was deleted, would
// otherwise pass the check and stop the run with a bare lookup error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::model_check {

struct UnknownBar {
    std::int64_t ordinal;  // section number from 1
    std::string bar;    // the bar name in its text form
    bool operator==(const UnknownBar&) const = default;
};

namespace detail {
// Per reinforced-concrete section, in the order the analysis resolves them
// (longitudinal bar, manual rows, transverse bar), each name once. Reads
// the custom catalogue afresh; never fails on bad values.
std::vector<UnknownBar> find_unknown_bars(const Project& proj);
}  // namespace detail

}  // namespace kelvara::core::model_check

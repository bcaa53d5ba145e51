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

// A longitudinal bar of a catalogue size whose stored area or diameter
// differs from the catalogue's: the analysis uses the stored values, which
// an imported file or an edit that left them behind can make another
// bar's. Values in the stored units (mm² and mm, or in² and in).
struct BarCatalogueMismatch {
    std::int64_t ordinal;  // section number from 1
    std::string bar;
    double stored_area;  // 0 when none is stored
    double stored_dia;
    double catalogue_area;
    double catalogue_dia;
    bool operator==(const BarCatalogueMismatch&) const = default;
};

namespace detail {
// Per reinforced section with bars, in section order. Only sizes of the
// built-in catalogue are compared (a custom catalogue bar takes the
// catalogue's values in the analysis whatever is stored); a difference of
// 0.1 % or less is a printed figure's rounding.
std::vector<BarCatalogueMismatch> find_bar_catalogue_mismatches(const Project& proj);

// Per reinforced-concrete section, in the order the analysis resolves them
// (longitudinal bar, manual rows, transverse bar), each name once. Reads
// the custom catalogue afresh; never fails on bad values.
std::vector<UnknownBar> find_unknown_bars(const Project& proj);
}  // namespace detail

}  // namespace kelvara::core::model_check

// Geometric reinforcement rules of the model check for round and
// rectangular reinforced-concrete sections: manual bars that touch or cross
// the concrete face, and circular single-bar layouts whose neighbouring bars
// overlap. The pre-run check turns each row into a warning; the analysis
// itself still runs the section as entered.
//
// Both read the custom rebar catalogue as it is at the moment of the call.
#pragma once

#include <cstdint>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::model_check {

// A section with manual bars at or beyond the concrete face.
struct BarAtFace {
    std::int64_t ordinal;  // section number from 1
    std::int64_t bar_count;  // bars whose cover is within the tolerance, at least 1
    double min_cover;    // the smallest of their covers, mm (SI) or in (US)
    bool operator==(const BarAtFace&) const = default;
};

// A circular single-bar layout whose neighbouring bars overlap.
struct OverlappingBars {
    std::int64_t ordinal;  // section number from 1
    std::int64_t bar_count;  // the layout's number of bars, at least 2
    double clear_spacing;        // the clear spacing (negative), mm (SI) or in (US)
    bool operator==(const OverlappingBars&) const = default;
};

namespace detail {
// Manual layouts with a bar whose cover (bar edge to concrete face, without
// any transverse bar) is zero or negative. A row that cannot be read is
// skipped; the section's own offset and outline are not guarded, so an
// unreadable one raises its invalid-value or type error.
std::vector<BarAtFace> manual_bars_at_concrete_face(const Project& proj);

// Circular layouts of single bars whose clear spacing along the chord is
// negative. A section whose values cannot be read is skipped.
std::vector<OverlappingBars> circle_bars_overlapping(const Project& proj);
}  // namespace detail

}  // namespace kelvara::core::model_check

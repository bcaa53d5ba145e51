// The LRFD demand-against-capacity check of one combination result, for
// flexure ("moment") or shear (any other kind): demand and capacity are taken
// as a pair from the governing section (the highest demand over capacity,
// the first on a tie), and from the combination's aggregate values only when
// it has no section rows at all. Pure: the report, the result views and the
// command replies share it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"

namespace kelvara::core::special {

struct CapacityCheck {
    // The absolute demand of the governing source; none when the
    // combination did not converge, whose last iterate is no demand.
    std::optional<double> demand;
    std::optional<double> capacity;   // as stored; none when there is none
    std::optional<double> ratio;      // none when not converged or no capacity
    core::Value section;              // none when the result itself governs
    std::string status;               // "OK", "FAIL", "n/c" or "n/a"
    // The status follows the combination's aggregate pass flag and the ratio
    // follows the governing section; the two can disagree (an aggregate OK
    // beside a section over capacity). Set then, so that no reader shows the
    // pair without saying so.
    bool verdict_disagrees = false;
};

// A demand or capacity that is no number throws the conversion error.
CapacityCheck capacity_check(const core::Map& result, std::string_view kind);

// Whether a pass mark and a D/C ratio contradict each other: "OK" with a
// ratio above 1, or "FAIL" with a ratio of 1 or less. Any other mark, or no
// ratio, never disagrees.
bool verdict_disagrees(std::string_view mark, const std::optional<double>& ratio);

// The pass mark of one check in the report's results table: "n/c" when the
// combination did not converge, "n/a" without a capacity, else "OK" or "FAIL"
// by the truth of the pass flag (an absent flag fails).
std::string verdict(bool converged, const core::Value& capacity, const core::Value& passed);

// The resistance factor applied at the check's governing section: the first
// section row of the result naming that section whose value under key is
// present and not none; fallback when no row qualifies.
core::Value governing_phi(const core::Map& result, const CapacityCheck& check, std::string_view key,
                          const core::Value& fallback);

// The fallback of the flexure factor: the result's "phi_moment" when it holds
// that key (none included), else its "phi_flexure", else none.
core::Value flexure_phi_fallback(const core::Map& result);

}  // namespace kelvara::core::special

#include "core/special/varlen_settings.h"

#include <cmath>
#include <cstdint>

#include "core/base/lenient.h"
#include "core/project/same_saved.h"

namespace kelvara::core::special {

namespace {

// How the settings give the lengths: from an increment, or a list the
// person typed (the remaining code, 0, from a number of lengths).
constexpr std::int64_t DISTRIBUTION_BY_INCREMENT = 1;
constexpr std::int64_t DISTRIBUTION_MANUAL = 2;

}  // namespace

bool varlen_uses_total(const SpecialAnalyses& sp, double total) {
    const Value& flag = sp.var_len_use_total;
    if (flag.is_bool()) return flag.as_bool();
    if (!flag.is_none()) return truthy(flag);
    return total > 0 && std::fabs(static_cast<double>(sp.var_len_top) - total) < 1e-9;
}

VarlenDerived derive_varlen_settings(const SpecialAnalyses& stored, SpecialAnalyses& edited, double total) {
    VarlenDerived wrote;
    const bool inferred = varlen_uses_total(stored, total);
    if (stored.var_len_use_total.is_none() &&
        project::same_saved(edited.var_len_use_total, Value(inferred), project::Alike::by_value))
        edited.var_len_use_total = Value();
    const std::int64_t distribution = edited.var_len_distribution;
    if (distribution == DISTRIBUTION_MANUAL) return wrote;
    const bool uses_total = edited.var_len_use_total.is_none() ? inferred : truthy(edited.var_len_use_total);
    if (uses_total) {
        edited.var_len_top = total;
        wrote.top = true;
    }
    const double mx = edited.var_len_top;
    const double mn = edited.var_len_bottom;
    if (!(mx > mn && mn > 0)) return wrote;
    if (distribution == DISTRIBUTION_BY_INCREMENT) {
        const double inc = edited.var_len_increment;
        if (!(inc > 0)) return wrote;
        // A quotient a hair below a whole number counts as that number. A
        // count no whole number holds is left for the model check to tell.
        const double count = std::floor((mx - mn) / inc + 1e-9) + 1;
        if (std::fabs(count) < 9.0e18) {
            edited.var_len_count = static_cast<std::int64_t>(count);
            wrote.count = true;
        }
        return wrote;
    }
    const std::int64_t n = edited.var_len_count;
    if (n >= 2) {
        edited.var_len_increment = (mx - mn) / static_cast<double>(n - 1);
        wrote.increment = true;
    }
    return wrote;
}

}  // namespace kelvara::core::special

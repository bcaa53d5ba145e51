/*
 * Checks edited pushover and variable-length settings and returns the sentence for the first rule
 * they break, or nullopt when they pass. The two guards do not depend on each other, and within
 * each the order of the tests decides which sentence is seen. The variable-length guard leans on
 * the helpers above it: one turns a range divided by an increment into a count of lengths, one
 * adds 1 to counts too large for 64 bits, and one prints lengths in display units. Nothing is kept
 * between calls.
 */
#include "core/model_check/dialog_guards.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/display_number.h"
#include "core/base/numtext.h"
#include "core/file_safety/counted_nouns.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

using file_safety::counted_noun;

namespace {

// 1 added to a whole number written in decimal (a number beyond 64 bits).
std::string increment_decimal_text(std::string numeric_value) {
    const bool all_negative = !numeric_value.empty() && numeric_value[0] == '-';
    if (all_negative) {
        // -x + 1 = -(x - 1); x is far from 0 here.
        std::size_t i = numeric_value.size();
        // Borrows from the right and stops before index 0, which holds the minus sign: "-1000"
        // becomes "-0999".
        while (--i > 0) {
            if (numeric_value[i] != '0') {
                --numeric_value[i];
                break;
            }
            numeric_value[i] = '9';
        }
        // Drops the zero a borrow leaves in front, so "-0999" reads "-999".
        if (numeric_value.size() > 2 && numeric_value[1] == '0') numeric_value.erase(1, 1);
        return numeric_value;
    }
    std::size_t i = numeric_value.size();
    // Carries from the right: "1299" becomes "1300". If every digit was 9 the loop runs out and a
    // leading 1 is added, so "999" gives "1000".
    while (i-- > 0) {
        if (numeric_value[i] != '9') {
            ++numeric_value[i];
            return numeric_value;
        }
        numeric_value[i] = '0';
    }
    return "1" + numeric_value;
}

// The count text of floor(q) + 1 pile lengths, and whether that count lies
// within 2 to 20. The floor of an infinite or NaN quotient cannot be taken.
std::optional<std::string> increment_count_text(double q) {
    const double f = std::floor(q);
    if (std::isinf(f)) throw OverflowError("cannot convert float infinity to integer");
    if (std::isnan(f)) throw ValueError("cannot convert float NaN to integer");
    // This bound keeps both the cast and the added 1 inside the 64-bit range, which ends near
    // 9.22e18.
    if (std::fabs(f) < 9.0e18) {
        const auto n = static_cast<std::int64_t>(f) + 1;
        if (2 <= n && n <= 20) return std::nullopt;
        return counted_noun(n, "pile length");
    }
    // Far outside 2 to 20, never exactly 1.
    return increment_decimal_text(format_float(f, ".0f")) + " pile lengths";
}

// A stored length as the dialog shows it: display depth units, the point
// kept as replies keep it.
std::string length_text(double stored, std::string_view units) {
    return display_number(units::to_display(units, "depth", stored), "g", ".") + " " + units::u(units, "depth");
}

}  // namespace

std::optional<std::string> pushover_error(const SpecialAnalyses& sp, bool has_load, double old_min) {
    if (sp.pushover_method == 1) {
        if (!has_load) return "Pushover based on Load Case 1 needs a pile-head load case.";
        // Distribution 2 reads the list of factors, so the maximum factor is not looked at.
        if (sp.pushover_distribution == 2) {
            if (sp.pushover_factors.empty()) return "Enter at least one load factor.";
            return std::nullopt;
        }
        if (sp.pushover_max_factor == 0.0) return "The maximum load factor cannot be zero.";
        return std::nullopt;
    }
    if (sp.pushover_distribution == 2) return std::nullopt;
    const std::int64_t n = sp.pushover_increments;
    if (!(2 <= n && n <= 101)) return "The number of loading steps must be between 2 and 101.";
    if (sp.pushover_max_defl == 0.0) return "The maximum deflection cannot be zero.";
    const double new_min = sp.pushover_min_defl;
    // An old minimum below 1e-6 passes while it is unchanged, so other settings can still be
    // edited.
    if (new_min < 1e-6 && new_min != old_min) return "The minimum deflection must be at least 1E-6.";
    return std::nullopt;
}

std::optional<std::string> varlen_error(const SpecialAnalyses& sp, double total, std::string_view units) {
    const double top = sp.var_len_top;
    // With no stored choice, the total length counts as chosen when the top length equals it
    // within 1e-9.
    const bool uses_total = sp.var_len_use_total.is_none() ? total > 0 && std::fabs(top - total) < 1e-9
                                                            : truthy(sp.var_len_use_total);
    const std::int64_t D = sp.var_len_distribution;
    // One positive entry is enough here; the range and count tests below are not applied to a
    // typed list.
    if (D == 2) {
        for (const Value& v : sp.var_len_lengths)
            if (py_float(v) > 0) return std::nullopt;
        return "Enter at least one pile length (Enter pile lengths\u2026).";
    }
    const double L_max = uses_total && (D == 0 || D == 1) ? total : top;
    const double L_min = sp.var_len_bottom;
    if (D == 1) {
        const double d = sp.var_len_increment;
        // Must come before the division below; written as a negation so that NaN is refused too.
        if (!(d > 0)) return "The length increment must be greater than zero.";
        // A reversed range would be counted as a negative number of lengths.
        if (L_max < L_min)
            return "The range is reversed: the maximum length (" + length_text(L_max, units) +
                   ") is below the minimum length (" + length_text(L_min, units) +
                   "). Enter the longer length as the maximum.";
        // The 1e-9 keeps rounding from losing a length: 0.3 / 0.1 comes out just under 3 and would
        // floor to 2. From 10 to 30 by 5 the quotient is 4, which makes 5 lengths.
        if (const auto count_text = increment_count_text((L_max - L_min) / d + 1e-9))
            return "The increment gives " + *count_text +
                   "; the number of lengths must be between 2 and 20. Adjust the increment.";
    } else {
        const std::int64_t n = sp.var_len_count;
        if (!(2 <= n && n <= 20)) return "The number of pile lengths must be between 2 and 20.";
    }
    if (!(L_min > 0)) return "The minimum length must be greater than zero.";
    if (!(L_max > L_min)) return "The maximum length must be greater than the minimum length.";
    // A total of zero or less skips this test.
    if (total > 0 && L_max > total + 1e-9) return "The maximum length cannot be greater than the total pile length.";
    return std::nullopt;
}

}  // namespace kelvara::core::model_check

/*
 * Turns the variable-length settings into a head load and a list of pile lengths. The two
 * functions are independent: one picks the fields that the condition code calls for, the other
 * takes the lengths from a user list, a range or fractions of the full length, in that order of
 * preference.
 */
#include "core/special/varlen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"

namespace kelvara::core::special {

namespace {

// Indexed by the stored condition code, so the order matters: code 3 selects load type 4 and reads
// deflection and moment.
constexpr std::array<VarlenCondition, 5> VARLEN_CONDITIONS = {{
    {1, &SpecialAnalyses::var_len_shear, &SpecialAnalyses::var_len_moment},
    {2, &SpecialAnalyses::var_len_shear, &SpecialAnalyses::var_len_slope},
    {3, &SpecialAnalyses::var_len_shear, &SpecialAnalyses::var_len_rot_stiffness},
    {4, &SpecialAnalyses::var_len_deflection, &SpecialAnalyses::var_len_moment},
    {5, &SpecialAnalyses::var_len_deflection, &SpecialAnalyses::var_len_slope},
}};

constexpr std::int64_t MAX_LENGTHS = 500;

// A stored whole-number setting: None reads as 0, a real is truncated;
// anything that is no number raises.
std::int64_t int_or_zero(const Value& v) { return v.is_none() ? 0 : py_int(v); }

double double_or_zero(const Value& v) { return v.is_none() ? 0.0 : py_float(v); }

double round9(double x) { return round_half_even(x, 9); }

}  // namespace

std::optional<ControlLoad> compute_varlen_control_load(const SpecialAnalyses& sp) {
    const std::int64_t code = sp.var_len_fixity;
    if (code < 0 || code >= static_cast<std::int64_t>(VARLEN_CONDITIONS.size())) {
        throw ValueError("Variable pile length: unknown pile-head condition code " + std::to_string(code) + ".");
    }
    const VarlenCondition& k = VARLEN_CONDITIONS[static_cast<std::size_t>(code)];
    const double v1 = sp.*k.first_field;
    const double v2 = sp.*k.second_field;
    // Axial load is not tested: an axial value with both head values zero still gives no control
    // load.
    if (v1 == 0.0 && v2 == 0.0) return std::nullopt;
    return ControlLoad{k.load_type, v1, v2, static_cast<double>(sp.var_len_axial)};
}

std::vector<double> compute_var_len_lengths(const Value& top, const Value& bottom, const Value& increment,
                                           double L_full,
                                     double frac_min, double frac_step, const Value& count, const Value& mode,
                                     const Value& user) {
    // Read outside the try blocks, so a mode that is no number raises, whereas a bad count or
    // range value falls back to zero.
    const std::int64_t m = int_or_zero(mode);
    std::vector<double> lengths;
    if (m == 2) {
        if (user.is_none()) return lengths;
        try {
            for (const Value& v : user.as_list()) lengths.push_back(py_float(v));
        } catch (const Error&) {
            return {};
        }
        // A NaN has no place in a descending order (and would break the
        // sort's ordering rule): such entries go last, in list order.
        const auto ending = std::stable_partition(lengths.begin(), lengths.end(), [](double x) { return !std::isnan(x); });
        std::stable_sort(lengths.begin(), ending, std::greater<>());
        return lengths;
    }

    double t = 0.0, b = 0.0, inc = 0.0;
    try {
        t = double_or_zero(top);
        b = double_or_zero(bottom);
        inc = double_or_zero(increment);
    } catch (const Error&) {
        // One unreadable value clears all three, which sends the call to the fractions below.
        t = b = inc = 0.0;
    }
    std::int64_t n = 0;
    try {
        n = int_or_zero(count);
    } catch (const Error&) {
        n = 0;
    }

    if (t > 0.0) {
        n = std::min(n, MAX_LENGTHS);
        if (n < 1) return lengths;
        // With top 20, increment 5 and count 4, mode 1 gives 20, 15, 10, 5. Other modes give 20,
        // 15, 10 and then the bottom value itself, so the sweep ends exactly there.
        const std::int64_t n_steps = m == 1 ? n : n - 1;
        for (std::int64_t k = 0; k < n_steps; ++k) lengths.push_back(round9(t - static_cast<double>(k) * inc));
        if (m != 1) lengths.push_back(round9(b));
        return lengths;
    }

    // Written as a negated test so that NaN is refused too.
    if (!(frac_step > 0.0)) throw ValueError("frac_step must be positive");
    const double steps = frac_step * L_full;
    // The small margin keeps the last fraction despite rounding. For L_full 20, frac_step 0.25 and
    // frac_min 0.5 the lengths are 20, 15 and 10.
    for (std::int64_t k = 0; 1.0 - static_cast<double>(k) * frac_step >= frac_min - 1e-9; ++k) {
        lengths.push_back(L_full - static_cast<double>(k) * steps);
    }
    return lengths;
}

}  // namespace kelvara::core::special

/*
 * Forwards the sweep's and the variable-length block's calls to their compute functions, turning
 * typed optional arguments into Values on the way. An absent optional becomes an empty Value,
 * which the length computation reads as None, while critical_length and varlen_control_load pass
 * their arguments through unchanged.
 */
#include "core/special/length_sweep.h"

#include "core/special/critical_length.h"
#include "core/special/varlen.h"

namespace kelvara::core::special {

namespace {

Value sweep_argument(const std::optional<double>& x) { return x ? Value(*x) : Value(); }
Value sweep_argument(const std::optional<std::int64_t>& x) { return x ? Value(static_cast<long long>(*x)) : Value(); }

}  // namespace

std::vector<TableEntry> critical_length(Project& proj, const ArgsSweep& args) {
    return compute_critical_length(proj, args);
}

std::vector<double> detail::var_len_lengths_impl(std::optional<double> top, std::optional<double> bottom,
                                     std::optional<double> increment, double L_full, double frac_min,
                                     double frac_step, std::optional<std::int64_t> count, std::int64_t mode,
                                     const List* user) {
    // A null user pointer becomes an empty Value, but an empty list stays a list, so the two cases
    // remain distinguishable.
    return compute_var_len_lengths(sweep_argument(top), sweep_argument(bottom), sweep_argument(increment), L_full,
                                  frac_min, frac_step, sweep_argument(count), Value(static_cast<long long>(mode)),
                                  user ? Value(*user) : Value());
}

std::optional<ControlLoad> varlen_control_load(const SpecialAnalyses& sp) { return compute_varlen_control_load(sp); }

}  // namespace kelvara::core::special

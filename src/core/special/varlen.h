// The variable-length block: its control load at the pile head and the list
// of pile lengths it sweeps.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/special/length_sweep.h"

namespace kelvara::core::special {

// Condition code to boundary kind and the two fields holding its values.
struct VarlenCondition {
    std::int64_t load_type;
    Real SpecialAnalyses::*first_field;
    Real SpecialAnalyses::*second_field;
};

// These are what varlen_control_load and var_len_lengths_impl of the
// length-sweep services (length_sweep.h) run; the control load's load_type is the
// boundary kind (1..5 as HeadBC).

// The control load of the block; none when both head values are zero (the
// sweep then takes load case 1). An unknown condition code is a ValueError.
std::optional<ControlLoad> compute_varlen_control_load(const SpecialAnalyses& sp);

// The pile lengths in sweep order. top, bottom, increment, count and mode
// are stored values (None when not given). With a range (top > 0) at most
// 500 lengths are given, rounded to nine decimals; without one, fractions of
// L_full from 1.0 down to frac_min by frac_step. Mode 2 is the user list,
// largest first (empty when an entry is no number). frac_step must be
// positive (ValueError otherwise, as the fallback would never end).
std::vector<double> compute_var_len_lengths(const Value& top, const Value& bottom, const Value& increment,
                                           double L_full,
                                           double frac_min, double frac_step, const Value& count = Value(),
                                           const Value& mode = Value(0), const Value& user = Value());

}  // namespace kelvara::core::special

// The variable-length block: its control load at the pile head and the list
// of pile lengths it sweeps.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"

namespace kelvara::core::special {

// Boundary kind (1..5 as HeadBC) and its two prescribed values, then the
// axial load.
struct BebanKontrol {
    std::int64_t load_type = 1;
    double v1 = 0.0;
    double v2 = 0.0;
    double axial = 0.0;
    bool operator==(const BebanKontrol&) const = default;
};

// Condition code to boundary kind and the two fields holding its values.
struct KondisiVarlen {
    std::int64_t load_type;
    Real SpecialAnalyses::*pertama;
    Real SpecialAnalyses::*kedua;
};

// The control load of the block; none when both head values are zero (the
// sweep then takes load case 1). An unknown condition code is a ValueError.
std::optional<BebanKontrol> beban_kontrol_varlen(const SpecialAnalyses& sp);

// The pile lengths in sweep order. top, bottom, increment, count and mode
// are stored values (None when not given). With a range (top > 0) at most
// 500 lengths are given, rounded to nine decimals; without one, fractions of
// L_full from 1.0 down to frac_min by frac_step. Mode 2 is the user list,
// largest first (empty when an entry is no number). frac_step must be
// positive (ValueError otherwise, as the fallback would never end).
std::vector<double> _var_len_lengths(const Value& top, const Value& bottom, const Value& increment, double L_full,
                                     double frac_min, double frac_step, const Value& count = Value(),
                                     const Value& mode = Value(0), const Value& user = Value());

}  // namespace kelvara::core::special

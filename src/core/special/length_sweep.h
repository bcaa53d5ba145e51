// The pile-length sweep and the variable-length block's lengths and control
// load, as the special analyses call them: through LengthService, whose
// default members are this module's own and in whose place tests pass
// stand-ins.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/model/pile_model.h"
#include "core/special/rows.h"

namespace kelvara::core::special {

// The sweep's settings; an empty field takes the sweep's own default.
struct ArgsSweep {
    const PileHeadLoad* load = nullptr;
    double frac_min = 0.2;
    double frac_step = 0.05;
    std::optional<double> top, bottom, increment;
    std::optional<std::int64_t> count;
    std::optional<std::int64_t> mode;
    // Receives the last length tried under "L".
    Map* recorder = nullptr;
    // Pile models by trial length, filled as the sweep goes.
    std::map<double, model::PileModel>* model_per_L = nullptr;
};

// The control load of the variable-length block: code, v1, v2, axial.
struct ControlLoad {
    std::int64_t load_type = 1;
    double v1 = 0.0, v2 = 0.0, axial = 0.0;
};

// The sweep (compute_critical_length), the block's lengths
// (compute_var_len_lengths, with empty fields as None) and its control load
// (compute_varlen_control_load).
std::vector<TableEntry> critical_length(Project& proj, const ArgsSweep& args);

namespace detail {
std::vector<double> var_len_lengths_impl(std::optional<double> top, std::optional<double> bottom,
                                     std::optional<double> increment, double L_full, double frac_min,
                                     double frac_step, std::optional<std::int64_t> count, std::int64_t mode,
                                     const List* user);
}  // namespace detail

std::optional<ControlLoad> varlen_control_load(const SpecialAnalyses& sp);

struct LengthService {
    std::function<std::vector<TableEntry>(Project&, const ArgsSweep&)> critical_length = special::critical_length;
    std::function<std::vector<double>(std::optional<double> top, std::optional<double> bottom,
                                      std::optional<double> increment, double L_full, double frac_min,
                                      double frac_step, std::optional<std::int64_t> count, std::int64_t mode,
                                      const List* user)>
        var_len_lengths = detail::var_len_lengths_impl;
    std::function<std::optional<ControlLoad>(const SpecialAnalyses&)> varlen_control_load =
        special::varlen_control_load;
};

}  // namespace kelvara::core::special

// The pile-length sweep and the variable-length block's lengths and control
// load, as the special analyses call them: through LayananPanjang, whose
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
#include "core/soil_profile/analysis_records.h"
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
    Map* catat = nullptr;
    // Pile models by trial length, filled as the sweep goes.
    std::map<double, analysis::PileModel>* model_per_L = nullptr;
};

// The control load of the variable-length block: code, v1, v2, axial.
struct BebanKontrol {
    std::int64_t kode = 1;
    double v1 = 0.0, v2 = 0.0, axial = 0.0;
};

// The sweep (hitung_critical_length), the block's lengths
// (hitung_var_len_lengths, with empty fields as None) and its control load
// (hitung_beban_kontrol_varlen).
std::vector<EntriTabel> critical_length(Project& proj, const ArgsSweep& args);
std::vector<double> _var_len_lengths(std::optional<double> top, std::optional<double> bottom,
                                     std::optional<double> increment, double L_full, double frac_min,
                                     double frac_step, std::optional<std::int64_t> count, std::int64_t mode,
                                     const List* user);
std::optional<BebanKontrol> beban_kontrol_varlen(const SpecialAnalyses& sp);

struct LayananPanjang {
    std::function<std::vector<EntriTabel>(Project&, const ArgsSweep&)> critical_length = special::critical_length;
    std::function<std::vector<double>(std::optional<double> top, std::optional<double> bottom,
                                      std::optional<double> increment, double L_full, double frac_min,
                                      double frac_step, std::optional<std::int64_t> count, std::int64_t mode,
                                      const List* user)>
        var_len_lengths = _var_len_lengths;
    std::function<std::optional<BebanKontrol>(const SpecialAnalyses&)> beban_kontrol_varlen =
        special::beban_kontrol_varlen;
};

}  // namespace kelvara::core::special

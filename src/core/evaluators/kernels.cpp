#include "core/evaluators/kernels.h"

#include <array>

#include "core/evaluators/laws.h"
#include "core/evaluators/secant_rules.h"
#include "core/pycurves/clay_stiff_nfw.h"

namespace kelvara::core::evaluators {

namespace {

using namespace std::string_view_literals;

constexpr std::array<std::string_view, 10> KEYS_SAND{"ymul"sv, "ym"sv, "yu"sv, "C"sv, "n"sv,
                                                     "pm"sv,   "m_slope"sv, "pu"sv, "es0"sv, "pmul"sv};
constexpr std::array<std::string_view, 4> KEYS_SOFT{"ymul"sv, "y50"sv, "pu"sv, "pmul"sv};
constexpr std::array<std::string_view, 8> KEYS_NFW{"ymul"sv, "y50"sv,  "pu"sv,       "pmul"sv,
                                                   "cyclic"sv, "span"sv, "modified"sv, "esi"sv};
constexpr std::array<std::string_view, 6> KEYS_WEAK{"ymul"sv, "Mir"sv, "pur"sv, "yrm"sv, "yA"sv, "pmul"sv};
constexpr std::array<std::string_view, 8> KEYS_LIQ{"ymul"sv, "y_to_mm"sv, "A"sv,      "B"sv,
                                                   "C"sv,    "Pd"sv,      "p_conv"sv, "pmul"sv};

bool is_bool_key(std::string_view k) { return k == "modified" || k == "cyclic"; }

// One parameter of a description: the truth value of the two flags, the
// number of any other key.
double number_at(const Map& vec, std::string_view key) {
    const Value& v = vec.at(key);
    if (is_bool_key(key)) return truthy(v) ? 1.0 : 0.0;
    return v.to_double();
}

const Map& vec_description(const Map& info, std::string_view vec_key) { return info.at(vec_key).as_map(); }

// The parameter keys of a model, column 0 first (empty for "zero").
std::span<const std::string_view> VEC_PARAM_KEYS(VecModel m) {
    switch (m) {
        case VecModel::zero: return {};
        case VecModel::sand_reese: return KEYS_SAND;
        case VecModel::soft_clay_static: return KEYS_SOFT;
        case VecModel::stiff_clay_nfw: return KEYS_NFW;
        case VecModel::weak_rock: return KEYS_WEAK;
        case VecModel::liq_rollins: return KEYS_LIQ;
    }
    return {};
}

}  // namespace

std::optional<VecModel> detail::VEC_MODELS(std::string_view name) { return pycurves::vec_model_from(name); }

detail::VecColumns detail::pack_params(VecModel model, std::span<const std::pair<std::int64_t, const Map*>> items,
                                       std::string_view vec_key) {
    const auto keys = VEC_PARAM_KEYS(model);
    detail::VecColumns out;
    out.model = model;
    out.columns.assign(keys.size(), std::vector<double>(items.size(), 0.0));
    // Each node's description is found once where every item has one (as
    // the evaluator's groups, chosen by it, do); else each read finds it, so
    // that the first bad entry is still the one reported.
    std::vector<const Map*> vecs;
    vecs.reserve(items.size());
    for (const auto& item : items) {
        const Value* v = item.second->get(vec_key);
        if (!v || !v->is_map()) break;
        vecs.push_back(&v->as_map());
    }
    const bool found_all = vecs.size() == items.size();
    auto description = [&](std::size_t i) -> const Map& {
        return found_all ? *vecs[i] : vec_description(*items[i].second, vec_key);
    };
    // The numbers first, then the flags "modified" and "cyclic": the first
    // bad entry met in that order is the one reported.
    // Nodes of one depth range often share one description (their curves
    // share the solver's view of it): a node whose description is the one
    // of the node before takes that node's number, which the same read of
    // the same map gave.
    auto column = [&](std::size_t k) {
        std::vector<double>& col = out.columns[k];
        for (std::size_t i = 0; i < items.size(); ++i)
            col[i] = found_all && i > 0 && vecs[i] == vecs[i - 1] ? col[i - 1] : number_at(description(i), keys[k]);
    };
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (is_bool_key(keys[k])) continue;
        column(k);
    }
    for (std::string_view flag : {"modified"sv, "cyclic"sv}) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (keys[k] != flag) continue;
            column(k);
        }
    }
    return out;
}

detail::VecRow detail::vec_param_row(VecModel model, const Map& vec) {
    detail::VecRow row{};
    const auto keys = VEC_PARAM_KEYS(model);
    for (std::size_t k = 0; k < keys.size(); ++k) row[k] = number_at(vec, keys[k]);
    return row;
}

// --- Array kernels ----------------------------------------------------------

namespace {

void pofy_zero(std::span<const double> ay, const detail::VecColumns&, std::span<double> out) {
    for (std::size_t i = 0; i < ay.size(); ++i) out[i] = 0.0;
}

void pofy_sand_reese(std::span<const double> ay, const detail::VecColumns& p, std::span<double> out) {
    for (std::size_t i = 0; i < ay.size(); ++i)
        out[i] = curve_laws::sand_reese(ay[i], p[0][i], p[1][i], p[2][i], p[3][i], p[4][i], p[5][i], p[6][i], p[7][i],
                                   p[8][i], p[9][i]);
}

void pofy_soft_clay_static(std::span<const double> ay, const detail::VecColumns& p, std::span<double> out) {
    for (std::size_t i = 0; i < ay.size(); ++i)
        out[i] = curve_laws::soft_clay_static(ay[i], p[0][i], p[1][i], p[2][i], p[3][i], 0.3333333333333333);
}

void pofy_stiff_clay_nfw(std::span<const double> ay, const detail::VecColumns& p, std::span<double> out) {
    // The plateau follows the curve module's switch, read at every call.
    const bool plateau = pycurves::NFWK_FULL_PLATEAU;
    for (std::size_t i = 0; i < ay.size(); ++i)
        out[i] = curve_laws::stiff_clay_nfw(ay[i], p[0][i], p[1][i], p[2][i], p[3][i], p[4][i] != 0.0, p[5][i],
                                       p[6][i] != 0.0, p[7][i], plateau, 0.25);
}

void pofy_weak_rock(std::span<const double> ay, const detail::VecColumns& p, std::span<double> out) {
    for (std::size_t i = 0; i < ay.size(); ++i)
        out[i] = curve_laws::weak_rock(ay[i], p[0][i], p[1][i], p[2][i], p[3][i], p[4][i], p[5][i], 0.25);
}

void pofy_liq_rollins(std::span<const double> ay, const detail::VecColumns& p, std::span<double> out) {
    for (std::size_t i = 0; i < ay.size(); ++i)
        out[i] = curve_laws::liq_rollins(ay[i], p[0][i], p[1][i], p[2][i], p[3][i], p[4][i], p[5][i], p[6][i], p[7][i]);
}

}  // namespace

detail::ArrayKernel detail::VEC_POFY(VecModel m) {
    switch (m) {
        case VecModel::zero: return pofy_zero;
        case VecModel::sand_reese: return pofy_sand_reese;
        case VecModel::soft_clay_static: return pofy_soft_clay_static;
        case VecModel::stiff_clay_nfw: return pofy_stiff_clay_nfw;
        case VecModel::weak_rock: return pofy_weak_rock;
        case VecModel::liq_rollins: return pofy_liq_rollins;
    }
    return pofy_zero;
}

}  // namespace kelvara::core::evaluators

namespace kelvara::core::evaluators::kernels {

double pofy(std::int64_t code_id, double ay, const double* P, std::int64_t nfwk, const std::array<double, 2>& E) {
    namespace h = curve_laws;
    switch (code_id) {
        case 0: return 0.0;
        case 1: return h::sand_reese(ay, P[0], P[1], P[2], P[3], P[4], P[5], P[6], P[7], P[8], P[9]);
        case 2: return h::soft_clay_static(ay, P[0], P[1], P[2], P[3], E[0]);
        case 3:
            return h::stiff_clay_nfw(ay, P[0], P[1], P[2], P[3], P[4] != 0.0, P[5], P[6] != 0.0, P[7], nfwk != 0, E[1]);
        case 4: return h::weak_rock(ay, P[0], P[1], P[2], P[3], P[4], P[5], E[1]);
        default: return h::liq_rollins(ay, P[0], P[1], P[2], P[3], P[4], P[5], P[6], P[7]);
    }
}

void es_vector(std::span<const double> yrel, std::span<double> Es, std::span<const std::int64_t> vec_idx,
               std::span<const std::uint8_t> asym, std::span<const std::int64_t> code_id, std::span<const double> P,
               std::span<const std::int64_t> code_up, std::span<const double> P_up, std::span<const double> es_small,
               std::span<const double> es_max, std::span<const double> es_max_up, std::span<const double> es_line,
               std::span<const double> es_line_scaled, std::span<const double> es_tiny,
               std::span<const double> es_tiny_up, double seed_y, double tiny_y, std::int64_t nfwk,
               const std::array<double, 2>& E, const HoldTables* hold) {
    for (std::size_t k = 0; k < vec_idx.size(); ++k) {
        const auto m = static_cast<std::size_t>(vec_idx[k]);
        const double y = yrel[m];
        const double ay = std::fabs(y);
        // The test of apply_es_hold, which gives such a node this value
        // whatever is written here.
        if (hold && hold->es_hold[m] > 0.0) {
            const double v = y < 0.0 ? hold->es_hold_val_up[m] : hold->es_hold_val[m];
            if (v > 0.0 && ay > 0.0 && ay >= seed_y && (hold->hold_band_cap || ay <= hold->es_hold[m])) {
                Es[m] = v;
                continue;
            }
        }
        const bool two_branch = asym[k] != 0;
        double p;
        if (two_branch) {
            // The branch of y's sign (-0.0 counts as positive); the laws have
            // no side effects, so the other branch need not be evaluated.
            p = y >= 0.0 ? pofy(code_id[k], ay, &P[k * VEC_ROW_LEN], nfwk, E)
                         : pofy(code_up[k], ay, &P_up[k * VEC_ROW_LEN], nfwk, E);
        } else {
            p = pofy(code_id[k], ay, &P[k * VEC_ROW_LEN], nfwk, E);
        }
        const detail::NodeRow row{es_small[m], es_max[m],  es_max_up[m], es_line[m],
                                  es_line_scaled[m], es_tiny[m], es_tiny_up[m]};
        Es[m] = detail::es_from_p(y, ay, p, two_branch, row, seed_y, tiny_y);
    }
}

void apply_es_hold(std::span<const std::int64_t> nodes, std::span<const double> yrel, std::span<double> Es,
                   std::span<const double> es_hold, std::span<const double> es_hold_val,
                   std::span<const double> es_hold_val_up, double seed_y, bool hold_band_cap) {
    for (const std::int64_t node : nodes) {
        const auto m = static_cast<std::size_t>(node);
        if (!(es_hold[m] > 0.0)) continue;
        const double y = yrel[m];
        const double a = std::fabs(y);
        const double v = y < 0.0 ? es_hold_val_up[m] : es_hold_val[m];
        if (!(v > 0.0 && a > 0.0 && a >= seed_y)) continue;
        if (!hold_band_cap && !(a <= es_hold[m])) continue;
        Es[m] = v;
    }
}

}  // namespace kelvara::core::evaluators::kernels

// The curve laws of the grouped soil-modulus evaluation.
//
// A curve that carries a vector description ("_vec" in its info, "_vec_up"
// for the y < 0 branch of a two-branch curve) names one of six laws and its
// parameters. The laws exist twice with the same arithmetic: as array
// kernels over a group of nodes (parameter columns), and as the per-node
// kernel pofy over a fixed row of 10 parameters (namespace kernels, the
// compiled kernel set). Both apply the y- and p-multipliers and give the
// bits of the curve function the description was written for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/evaluators/switches.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::evaluators {

using pycurves::VecModel;

inline constexpr std::size_t N_VEC_MODEL = 6;
inline constexpr std::size_t VEC_ROW_LEN = 10;  // columns of a parameter row
namespace detail {
using VecRow = std::array<double, VEC_ROW_LEN>;

// The model's code of the per-node kernel (0 to 5, the table order).
inline std::int64_t VEC_CODE(VecModel m) { return static_cast<std::int64_t>(m); }
// The model a name names when it is one of the six; else none.
std::optional<VecModel> VEC_MODELS(std::string_view name);

// The parameters of one group: one column per parameter key of the model,
// aligned with the group's node indices ("modified" and "cyclic" as 1.0 or
// 0.0, their truth values).
struct VecColumns {
    VecModel model = VecModel::zero;
    std::vector<std::vector<double>> columns;
    const std::vector<double>& operator[](std::size_t k) const { return columns[k]; }
};

// The parameters of a group of (node, info) items from the description
// under vec_key ("_vec" or "_vec_up"). A missing key raises KeyError, a
// value that is no number TypeError.
VecColumns pack_params(VecModel model, std::span<const std::pair<std::int64_t, const Map*>> items,
                       std::string_view vec_key);

// The parameter row of one description (10 values, unused columns 0.0).
// Errors as pack_params.
VecRow vec_param_row(VecModel model, const Map& vec);

// Array kernels: p at each |y| of `ay` (the group's nodes in order) into
// `out` (same size). They read no sign, keep no state, raise nothing.
using ArrayKernel = void (*)(std::span<const double> ay, const VecColumns& p, std::span<double> out);
// The array kernel of a model.
ArrayKernel VEC_POFY(VecModel m);
}  // namespace detail

}  // namespace kelvara::core::evaluators

namespace kelvara::core::evaluators::kernels {

// The minimum of the kernels: a NaN operand wins (a first), else the smaller.
inline double npmin(double a, double b) {
    if (a != a) return a;
    if (b != b) return b;
    return a < b ? a : b;
}

// The reaction of one node at ay = |y| by the law of `code_id` with parameter
// row P (10 values). nfwk != 0 turns on the plateau of the modified static
// stiff-clay curve; E is E_PY.
double pofy(std::int64_t code_id, double ay, const double* P, std::int64_t nfwk, const std::array<double, 2>& E);

// The hold tables, when es_vector may leave to the hold the nodes it would
// overwrite (see apply_es_hold, which must still follow).
struct HoldTables {
    std::span<const double> es_hold, es_hold_val, es_hold_val_up;
    bool hold_band_cap = false;
};

// Writes Es[m] of every packed node m = vec_idx[k]: the reaction by pofy
// (for a two-branch entry the branch of the sign of y, -0.0 counting as
// positive) turned into the secant modulus with the node's tables. Other
// entries of Es are left alone. P and P_up hold K rows of 10 values. With
// `hold`, a node inside its hold band takes its held modulus at once, as
// apply_es_hold would give it, without its law's powers. Allocates nothing.
void es_vector(std::span<const double> yrel, std::span<double> Es, std::span<const std::int64_t> vec_idx,
               std::span<const std::uint8_t> asym, std::span<const std::int64_t> code_id, std::span<const double> P,
               std::span<const std::int64_t> code_up, std::span<const double> P_up, std::span<const double> es_small,
               std::span<const double> es_max, std::span<const double> es_max_up, std::span<const double> es_line,
               std::span<const double> es_line_scaled, std::span<const double> es_tiny,
               std::span<const double> es_tiny_up, double seed_y, double tiny_y, std::int64_t nfwk,
               const std::array<double, 2>& E, const HoldTables* hold = nullptr);

// The hold: overwrites Es[m] with the held modulus for every node m of
// `nodes` inside its hold band; a node without a band is left alone, so the
// evaluator passes only the nodes with one. Allocates nothing.
void apply_es_hold(std::span<const std::int64_t> nodes, std::span<const double> yrel, std::span<double> Es,
                   std::span<const double> es_hold, std::span<const double> es_hold_val,
                   std::span<const double> es_hold_val_up, double seed_y, bool hold_band_cap);

}  // namespace kelvara::core::evaluators::kernels

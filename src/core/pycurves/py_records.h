// The two records of every p-y curve: the node context it is built for
// (PyGeom) and the curve itself (PyCurve).
//
// Units are the base units of the node's system: SI m, kN, kPa, kN/m³
// (p in kN/m); US in, lbs, psi, pci (p in lbs/in).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/shared_map.h"
#include "core/base/value.h"
#include "core/pycurves/curve_fn.h"
#include "core/soil_physics/loading.h"
#include "core/units/units.h"

namespace kelvara::core::pycurves {

using soil_physics::CYCLIC;
using soil_physics::Loading;
using soil_physics::STATIC;

// The floor of a cubic clay curve's modulus, as a multiple of pu / y50. The
// ratio is a pure number: one value serves every unit system, so that a pile
// held at the floor is the same pile in SI and in US units. (A second value
// for US units, 359.0725, was the SI one scaled as if it were a force per
// length, and made the same pile iterate, and at times end, otherwise.)
inline constexpr double CLAY_ES_FLOOR = 62.883209;

// Returns loading when it is exactly "static" or "cyclic"; otherwise a
// ValueError "Unknown loading type '<v>'[ (from <origin>)]: use PY.STATIC or
// PY.CYCLIC (lower case)."
const std::string& validate_loading(const std::string& loading, std::string_view origin = "");

// The loading regime a text names; the ValueError of validate_loading for any
// text but "static" and "cyclic".
Loading loading_from(std::string_view text, std::string_view origin = "");

namespace detail {
// The clay seed constant, one for every unit system.
double clay_es_floor(std::string_view units);
inline double clay_es_floor(units::System) { return CLAY_ES_FLOOR; }
}  // namespace detail

// The geometry and soil context of one node. The loading regime and the
// unit system are closed sets: a text from a project becomes one through
// loading_from and units::system_from.
struct PyGeom {
    double b = 0.0;
    double x_act = 0.0;
    double x_eq = 0.0;
    double sigma_v_eff = 0.0;
    double gamma_eff_avg = 0.0;
    Loading loading = Loading::Static;
    double p_mult = 1.0;
    double y_mult = 1.0;
    double theta = 0.0;
    bool slope_in_load_dir = true;
    std::int64_t n_cycles = 100;
    double cu_avg = 0.0;
    units::System units = units::System::SI;
    std::optional<double> x_head;
    std::optional<double> x_layer;
    std::optional<double> x_layer_axis;
    bool liq_buried = false;
    bool pd_print_form = false;
    double gamma_layer = 0.0;
    double ep_ip = 0.0;
    double cu_wedge = 0.0;
};

// The families of the solver's grouped evaluation, named by the "model"
// entry of a branch's "_vec" map.
enum class VecModel : std::uint8_t { zero, sand_reese, soft_clay_static, stiff_clay_nfw, weak_rock, liq_rollins };
std::string_view vec_model_name(VecModel m);
std::optional<VecModel> vec_model_from(std::string_view name);

// A "_vec" map held by value: its family and its parameters in the map's
// order (after "model"; the flags as 1.0 and 0.0).
struct VecParams {
    static constexpr std::size_t MAX = 10;
    VecModel model = VecModel::zero;
    std::array<double, MAX> prm{};
    std::uint8_t n = 0;

    bool operator==(const VecParams& o) const {
        return model == o.model && n == o.n && std::equal(prm.begin(), prm.begin() + n, o.prm.begin());
    }
};

// The typed view of the info keys the solver reads. It copies what it
// reads, so it stays valid whatever later happens to the curve's info map.
// A "_vec" map of an unknown family, with a value that is no number or with
// more parameters than VecParams holds is absent: that branch is then
// evaluated node by node.
struct SolverKeys {
    std::optional<double> pu, y50, es_floor, es_seed, es_hold_y, es_hold_val, es_hold_val_up, es_max, es_max_up;
    std::optional<VecParams> vec;     // "_vec"
    std::optional<VecParams> vec_up;  // "_vec_up"
    bool has_p03_cap_or_sur = false;
};

// The info keys the solver reads (the seed and hold rules, the grouped
// kernels, the initial-line rule); every other entry is read only by
// reports, checks and model steps. A law may defer its info map and keep
// only these entries at hand.
inline constexpr std::array<std::string_view, 15> SOLVER_INFO_KEYS{
    "loess",  "p03_cap",     "Sur",         "es_seed",        "pu",   "y50",     "es_lantai",       "es_max",
    "es_max_up", "es_hold_y", "es_hold_val", "es_hold_val_up", "_vec", "_vec_up", "es_line_takskala"};

bool is_solver_info_key(std::string_view key);

// What the solver reads of an info map: the view of a deferred map (read
// without building the map), else the whole map. Read it by key: the order
// of a view is not the order of the map.
const Map& solver_view(const SharedMap& info);

// Fills a curve's info map, or only its solver view, so that both come from
// one piece of code: with `whole` false the entries of other keys are
// dropped. An entry that costs something to compute is better guarded by
// `whole` as well.
struct InfoFill {
    Map& out;
    bool whole = true;

    void set(std::string_view key, Value v) const {
        if (whole || is_solver_info_key(key)) out.set(std::string(key), std::move(v));
    }
};

struct BasisPmym;

// The p-y curve of one node.
struct PyCurve {
    // The zero curve until a model sets its branch.
    CurveFnPtr p_of_y = zero_fn();
    double es_initial = 0.0;
    double pu = 0.0;
    // Named values (ultimate resistance, print grid "grid_cetak", "_vec", ...),
    // in the order the model sets them. Copies of the curve share the map
    // until one of them changes it.
    SharedMap info;
    CurveFnPtr p_up_of_y;
    double es_line_scaled = 0.0;
    bool negative_allowed = false;
    // Set by the pile model builder on a multiplied node curve whose model is
    // rebuilt under soil movement: the unscaled curve and its multipliers
    // (the "basis_pmym" record). Copies of the curve share it.
    std::shared_ptr<const BasisPmym> basis_pmym;

    // The branch that serves deflection y: the uphill one for y < 0 when present.
    const CurveFn& branch_at(double y) const {
        return (p_up_of_y && y < 0.0) ? *p_up_of_y : *p_of_y;
    }
    // Reaction magnitude for a deflection of either sign.
    double p(double y) const;
    // Secant modulus.
    double es(double y) const;
    // p and es with the branch at magnitude x for deflection y given by
    // branch(y, x), which must be what branch_at(y)(x) gives: the one
    // definition of both, so that a caller evaluating the branch's formula
    // itself gets the bits of p and es.
    template <class Branch>
    double p_with(double y, Branch&& branch) const {
        const double ay = std::fabs(y);
        if (ay <= 0.0) return 0.0;
        const double val = branch(y, ay);
        return (val > 0.0 || negative_allowed) ? val : 0.0;
    }
    template <class Branch>
    double es_with(double y, Branch&& branch) const {
        const double ay = std::fabs(y);
        if (ay < 1e-12) {
            if (es_initial > 0) return es_initial;
            return branch(y, 1e-09) / 1e-09;
        }
        const double sec = p_with(y, branch) / ay;
        if (es_line_scaled > 0.0 && sec >= es_line_scaled * 0.999999999) return es_initial;
        return sec;
    }

    // The solver's info keys, read once per node rather than per evaluation.
    SolverKeys solver_keys() const;
};

// Whether b is a copy of a: the very same branch functions, info map and
// basis, and the same bits in every number. Shared parts never change (a
// curve that changes its info gets a map of its own), so such a copy
// evaluates as a does whatever was done to either since.
bool is_copy_of(const PyCurve& a, const PyCurve& b);

// The unscaled node curve f and the multipliers pm, ym applied to it.
struct BasisPmym {
    PyCurve f;
    double pm = 1.0;
    double ym = 1.0;
};

}  // namespace kelvara::core::pycurves

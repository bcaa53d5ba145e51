/*
 * Supplies the name look-ups, tag parameters and loading checks behind the curve records, and
 * evaluates and reads a finished curve. The name tables are indexed by enumerator value, so their
 * order has to follow the enums. p and es leave the arithmetic to the templates p_with and es_with
 * and only supply the branch. solver_keys reads the info map through solver_view into a typed
 * copy, which does not build a deferred map.
 */
#include "core/pycurves/py_records.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <stdexcept>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::pycurves {

// The static is created on the first call and shared afterwards, so curves left at their default
// hold the same branch pointer, which is what is_copy_of compares.
CurveFnPtr zero_fn() {
    static const CurveFnPtr z = detail::tag_fn(std::make_shared<ZeroFn>(), TagFamily::zero_case);
    return z;
}

namespace {
constexpr std::array<std::string_view, 24> TAG_FAMILY_NAMES{
    "nol",  "soft_s", "soft_c", "soft_ct", "fw_s",  "fw_c",   "lin_fw",   "nfw",  "sand",     "api",     "elastic",
    "lin3", "silt1",  "silt2",  "silt3",   "silt_lin", "liq", "weak",     "strong", "minp2",  "p1",      "grollins",
    "line_only", "minline"};
}  // namespace

std::string_view tag_family_name(TagFamily f) { return TAG_FAMILY_NAMES[static_cast<std::size_t>(f)]; }

std::optional<TagFamily> tag_family_from(std::string_view name) {
    for (std::size_t i = 0; i < TAG_FAMILY_NAMES.size(); ++i)
        if (TAG_FAMILY_NAMES[i] == name) return static_cast<TagFamily>(i);
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& os, TagFamily f) { return os << tag_family_name(f); }

TagParams::TagParams(std::initializer_list<double> values) : TagParams(std::span<const double>(values.begin(), values.size())) {}

TagParams::TagParams(std::span<const double> values) {
    // The size is tested before the first write, so an oversized list throws instead of running
    // past v_.
    if (values.size() > MAX) throw std::length_error("a vector tag holds at most 12 parameters");
    for (double v : values) v_[n_++] = v;
}

// The result refers to the argument itself, so it must not be kept when the argument is a
// temporary string.
const std::string& validate_loading(const std::string& loading, std::string_view origin) {
    if (loading == STATIC || loading == CYCLIC) return loading;
    std::string suffix = origin.empty() ? std::string() : " (from " + std::string(origin) + ")";
    throw ValueError("Unknown loading type " + repr_text(loading) + suffix +
                     ": use PY.STATIC or PY.CYCLIC (lower case).");
}

double detail::clay_es_floor(std::string_view) { return CLAY_ES_FLOOR; }

Loading loading_from(std::string_view text, std::string_view origin) {
    if (text == STATIC) return Loading::Static;
    if (text == CYCLIC) return Loading::Cyclic;
    validate_loading(std::string(text), origin);
    return Loading::Static;  // not reached: validate_loading throws
}

double PyCurve::p(double y) const {
    // The signed y picks the branch and the magnitude x goes into it: y = -0.02 evaluates the
    // uphill branch, if there is one, at 0.02.
    return p_with(y, [this](double yy, double x) { return branch_at(yy)(x); });
}

bool is_copy_of(const PyCurve& a, const PyCurve& b) {
    // A member added to PyCurve must be compared here too (three numbers and
    // the flag, padded to the size of a fourth).
    static_assert(sizeof(PyCurve) == 2 * sizeof(CurveFnPtr) + sizeof(SharedMap) +
                                         sizeof(std::shared_ptr<const BasisPmym>) + 4 * sizeof(double));
    // Numbers are compared by their bits because == would call a NaN unequal to its own copy and
    // 0.0 equal to -0.0.
    return a.p_of_y == b.p_of_y && a.p_up_of_y == b.p_up_of_y && a.info.same_map(b.info) &&
           a.basis_pmym == b.basis_pmym && std::bit_cast<std::uint64_t>(a.es_initial) == std::bit_cast<std::uint64_t>(b.es_initial) &&
           std::bit_cast<std::uint64_t>(a.pu) == std::bit_cast<std::uint64_t>(b.pu) &&
           std::bit_cast<std::uint64_t>(a.es_line_scaled) == std::bit_cast<std::uint64_t>(b.es_line_scaled) &&
           a.negative_allowed == b.negative_allowed;
}

// Close to zero, where p/y would be 0/0, es_with answers with es_initial or, if that is not
// positive, with the secant at 1e-09.
double PyCurve::es(double y) const {
    return es_with(y, [this](double yy, double x) { return branch_at(yy)(x); });
}

namespace {
std::optional<double> py_records_num(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    if (!v || !(v->is_number() || v->is_bool())) return std::nullopt;
    return v->to_double();
}

// Parameters are stored by position, so the order of the map matters: the "weak_rock" map fills
// prm[0] to prm[5] with ymul, Mir, pur, yrm, yA and pmul. One unfit entry, or an eleventh
// parameter, rejects the whole map.
std::optional<VecParams> vec_params(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    if (!v || !v->is_map()) return std::nullopt;
    const Map& m = v->as_map();
    const Value* name = m.get("model");
    if (!name || !name->is_text()) return std::nullopt;
    const auto model = vec_model_from(name->as_text());
    if (!model) return std::nullopt;
    VecParams out;
    out.model = *model;
    for (const auto& [k, x] : m) {
        if (k == "model") continue;
        if (out.n == VecParams::MAX || !(x.is_real() || x.is_small_int() || x.is_bool())) return std::nullopt;
        out.prm[out.n++] = x.to_double();
    }
    return out;
}

constexpr std::array<std::string_view, 6> VEC_MODEL_NAMES{"zero",           "sand_reese", "soft_clay_static",
                                                          "stiff_clay_nfw", "weak_rock",  "liq_rollins"};
}  // namespace

std::string_view vec_model_name(VecModel m) { return VEC_MODEL_NAMES[static_cast<std::size_t>(m)]; }

std::optional<VecModel> vec_model_from(std::string_view name) {
    for (std::size_t i = 0; i < VEC_MODEL_NAMES.size(); ++i)
        if (VEC_MODEL_NAMES[i] == name) return static_cast<VecModel>(i);
    return std::nullopt;
}

namespace {
// SOLVER_INFO_KEYS by length, so that a look-up compares a key with one to
// three others: it runs for every entry a law sets.
constexpr std::size_t LONGEST_SOLVER_KEY = 16;
// Row i holds the keys of length i, filled from the left. Lengths 7 and 9 have three keys each,
// the most of any row. A fifth key of one length, or a key over 16 bytes, would index out of
// range, which stops the build because the table is a constant expression.
constexpr auto SOLVER_KEYS_BY_LENGTH = [] {
    std::array<std::array<std::string_view, 4>, LONGEST_SOLVER_KEY + 1> out{};
    for (std::string_view k : SOLVER_INFO_KEYS) {
        auto& row = out[k.size()];
        std::size_t i = 0;
        while (!row[i].empty()) ++i;
        row[i] = k;
    }
    return out;
}();
}  // namespace

bool is_solver_info_key(std::string_view key) {
    if (key.size() > LONGEST_SOLVER_KEY) return false;
    // Byte by byte: the keys of one length differ early, and a library
    // compare per candidate costs more than the few bytes it reads.
    for (std::string_view k : SOLVER_KEYS_BY_LENGTH[key.size()]) {
        // An empty slot ends the candidates: "pur" is tried against "Sur" and "y50", then fails
        // here.
        if (k.empty()) return false;
        std::size_t i = 0;
        while (i < k.size() && k[i] == key[i]) ++i;
        if (i == k.size()) return true;
    }
    return false;
}

const Map& solver_view(const SharedMap& info) {
    const Map* v = info.view();
    return v ? *v : info.map();
}

SolverKeys PyCurve::solver_keys() const {
    const Map& info = solver_view(this->info);
    // A key read here must also stand in SOLVER_INFO_KEYS; otherwise InfoFill drops it when it
    // fills only the solver view, and the field stays empty.
    SolverKeys k;
    k.pu = py_records_num(info, "pu");
    k.y50 = py_records_num(info, "y50");
    k.es_floor = py_records_num(info, "es_lantai");
    k.es_seed = py_records_num(info, "es_seed");
    k.es_hold_y = py_records_num(info, "es_hold_y");
    k.es_hold_val = py_records_num(info, "es_hold_val");
    k.es_hold_val_up = py_records_num(info, "es_hold_val_up");
    k.es_max = py_records_num(info, "es_max");
    k.es_max_up = py_records_num(info, "es_max_up");
    k.vec = vec_params(info, "_vec");
    k.vec_up = vec_params(info, "_vec_up");
    // Only the presence of either key counts, not its value.
    k.has_p03_cap_or_sur = info.contains("p03_cap") || info.contains("Sur");
    return k;
}

}  // namespace kelvara::core::pycurves

#include "core/soil_profile/analysis_records.h"

#include <bit>
#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::soil_profile {

namespace {

// numpy's argmax of the magnitudes: the first largest, a NaN winning at once.
std::size_t argmax_abs(const std::vector<double>& v) {
    if (v.empty()) throw ValueError("attempt to get argmax of an empty sequence");
    std::size_t im = 0;
    double best = std::fabs(v[0]);
    if (std::isnan(best)) return 0;
    for (std::size_t i = 1; i < v.size(); ++i) {
        const double a = std::fabs(v[i]);
        if (std::isnan(a)) return i;
        if (a > best) {
            best = a;
            im = i;
        }
    }
    return im;
}

}  // namespace

void summarize_solution(LoadCaseResult& lc) {
    const SolveResult& s = lc.solve;
    if (s.y.empty() || s.slope.empty()) throw ValueError("index 0 is out of bounds for axis 0 with size 0");
    lc.top_deflection = s.y[0];
    lc.top_slope = s.slope[0];
    const std::size_t im = argmax_abs(s.moment);
    lc.max_moment = s.moment[im];
    lc.depth_max_moment = s.depth.at(im);
    const std::size_t iv = argmax_abs(s.shear);
    lc.max_shear = s.shear[iv];
    lc.depth_max_shear = s.depth.at(iv);
}

LoadCaseResult not_run_load_case(const PileModel& model, const PileHeadLoad& load, std::int64_t idx) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> zero_case(model.depth_below_head.size(), nan);
    LoadCaseResult lc;
    lc.index = idx;
    lc.bc_type = load.load_type;
    lc.v1 = load.v1;
    lc.v2 = load.v2;
    lc.axial = load.axial;
    lc.solve.converged = false;
    lc.solve.iterations = 0;
    lc.solve.h = model.h;
    lc.solve.depth = model.depth_below_head;
    lc.solve.y = lc.solve.slope = lc.solve.moment = lc.solve.shear = lc.solve.soil_p = lc.solve.es = zero_case;
    lc.solve.abort_reason = std::string(LC_NOT_RUN);
    lc.top_deflection = lc.top_slope = lc.max_moment = nan;
    lc.depth_max_moment = lc.max_shear = lc.depth_max_shear = nan;
    return lc;
}

bool load_case_failed(const LoadCaseResult& lc) {
    const auto& ar = lc.solve.abort_reason;
    if (ar == LC_NOT_RUN) return false;
    return !ar.empty() || !lc.solve.converged;
}

// --- SpecialResultRow -------------------------------------------------------------

const ExtraValue* SpecialResultRow::get_extra(std::string_view item_name) const {
    for (const auto& [k, v] : extras_)
        if (k == item_name) return &v;
    return nullptr;
}

namespace {

bool numeric_value(const Value& v) { return v.is_number() || v.is_bool(); }

// -1, 0 or 1; TypeError for pairs that have no order.
int compare_values(const Value& a, const Value& b) {
    if (numeric_value(a) && numeric_value(b)) {
        const double x = a.to_double(), y = b.to_double();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.is_text() && b.is_text()) return a.as_text().compare(b.as_text()) < 0 ? -1 : (a.as_text() == b.as_text() ? 0 : 1);
    throw TypeError(std::string("'<' not supported between instances of '") + a.type_name() + "' and '" +
                    b.type_name() + "'");
}

std::size_t mix_hash(std::size_t h, std::size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

std::size_t hash_value(const Value& v) {
    std::size_t h = static_cast<std::size_t>(v.kind());
    switch (v.kind()) {
        case Value::Kind::Bool: return mix_hash(h, v.as_bool());
        case Value::Kind::Int: return mix_hash(h, std::hash<std::int64_t>{}(v.as_int()));
        case Value::Kind::BigInt: return mix_hash(h, std::hash<std::string>{}(v.as_bigint().digits));
        case Value::Kind::Real: {
            const double d = v.as_real();
            // 0.0 and -0.0 are equal, so they hash alike.
            return mix_hash(h, d == 0.0 ? 0 : std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(d)));
        }
        case Value::Kind::Text: return mix_hash(h, std::hash<std::string>{}(v.as_text()));
        case Value::Kind::List:
            for (const Value& x : v.as_list()) h = mix_hash(h, hash_value(x));
            return h;
        case Value::Kind::Map:
            for (const auto& [k, x] : v.as_map()) h = mix_hash(mix_hash(h, std::hash<std::string>{}(k)), hash_value(x));
            return h;
        default: return h;
    }
}

}  // namespace

bool SpecialResultRow::operator<(const SpecialResultRow& o) const {
    const std::size_t n = std::min(values_.size(), o.values_.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (values_[i] == o.values_[i]) continue;
        return compare_values(values_[i], o.values_[i]) < 0;
    }
    return values_.size() < o.values_.size();
}

std::size_t SpecialResultRow::hash() const {
    std::size_t h = values_.size();
    for (const Value& v : values_) h = mix_hash(h, hash_value(v));
    return h;
}

SpecialResultRow make_special_row(List item_value, Extras extras) { return SpecialResultRow(std::move(item_value), std::move(extras)); }

// --- Markers -----------------------------------------------------------------

const pycurves::PyCurve& ZERO_CURVE() {
    static const pycurves::PyCurve k{
        .p_of_y = pycurves::zero_fn(),
        .es_initial = 0.0,
        .pu = 0.0,
        .info = Map{{"_vec", Map{{"model", "zero"}}}},
    };
    return k;
}

std::vector<pycurves::PyCurve> curves_for_solve(const PileModel& model) {
    std::vector<pycurves::PyCurve> out;
    out.reserve(model.curves.size());
    for (const auto& c : model.curves) out.push_back(c ? *c : ZERO_CURVE());
    return out;
}

namespace {
class ZeroEiFn final : public EiFunction {
public:
    double operator()(double) const override { return 0.0; }
    bool zero_ei() const override { return true; }
};
}  // namespace

const EiFunctionPtr& zero_ei() {
    static const EiFunctionPtr f = std::make_shared<const ZeroEiFn>();
    return f;
}

}  // namespace kelvara::core::soil_profile

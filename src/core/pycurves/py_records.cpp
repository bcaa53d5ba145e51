#include "core/pycurves/py_records.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"

namespace kelvara::core::py {

CurveFnPtr zero_fn() {
    static const CurveFnPtr z = _tandai(std::make_shared<ZeroFn>(), "nol");
    return z;
}

const std::string& cek_loading(const std::string& loading, std::string_view asal) {
    if (loading == STATIC || loading == CYCLIC) return loading;
    std::string suffix = asal.empty() ? std::string() : " (from " + std::string(asal) + ")";
    throw ValueError("Unknown loading type " + repr_text(loading) + suffix +
                     ": use PY.STATIC or PY.CYCLIC (lower case).");
}

double es_lantai_clay(std::string_view units) { return units == "US" ? ES_LANTAI_CLAY_US : ES_LANTAI_CLAY; }

const PyGeom& PyGeom::validated() const {
    if (loading != STATIC && loading != CYCLIC) cek_loading(loading, "PyGeom");
    return *this;
}

double PyCurve::p(double y) const {
    const double ay = std::fabs(y);
    if (ay <= 0.0) return 0.0;
    const double val = _branch(y)(ay);
    return (val > 0.0 || izin_negatif) ? val : 0.0;
}

double PyCurve::es(double y) const {
    const double ay = std::fabs(y);
    if (ay < 1e-12) {
        if (es_initial > 0) return es_initial;
        return _branch(y)(1e-09) / 1e-09;
    }
    const double sec = p(y) / ay;
    if (es_line_scaled > 0.0 && sec >= es_line_scaled * 0.999999999) return es_initial;
    return sec;
}

namespace {
std::optional<double> num(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    if (!v || !(v->is_number() || v->is_bool())) return std::nullopt;
    return v->to_double();
}
}  // namespace

SolverKeys PyCurve::solver_keys() const {
    SolverKeys k;
    k.pu = num(info, "pu");
    k.y50 = num(info, "y50");
    k.es_lantai = num(info, "es_lantai");
    k.es_seed = num(info, "es_seed");
    k.es_hold_y = num(info, "es_hold_y");
    k.es_hold_val = num(info, "es_hold_val");
    k.es_hold_val_up = num(info, "es_hold_val_up");
    k.es_max = num(info, "es_max");
    k.es_max_up = num(info, "es_max_up");
    if (const Value* v = info.get("_vec"); v && v->is_map()) k.vec = &v->as_map();
    if (const Value* v = info.get("_vec_up"); v && v->is_map()) k.vec_up = &v->as_map();
    k.has_p03_cap_or_sur = info.contains("p03_cap") || info.contains("Sur");
    return k;
}

}  // namespace kelvara::core::py

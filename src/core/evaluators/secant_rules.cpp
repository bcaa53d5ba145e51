#include "core/evaluators/secant_rules.h"

#include <cmath>
#include <limits>

#include "core/evaluators/secant_core.h"
#include "core/evaluators/switches.h"

namespace kelvara::core::evaluators {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// The value of a key that is there and neither none nor zero.
const Value* set_value(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    return (v && truthy(*v)) ? v : nullptr;
}

// A present value that is a positive number (NaN and negatives are not).
std::optional<double> usable(const Map& info, std::string_view key) {
    if (const Value* v = set_value(info, key)) {
        const double d = v->to_double();
        if (d > 0.0) return d;
    }
    return std::nullopt;
}

double value_or_zero(const Map& info, std::string_view key) {
    const Value* v = set_value(info, key);
    return v ? v->to_double() : 0.0;
}

}  // namespace

double detail::init_es(const pycurves::PyCurve& curve, double y_ref) {
    const Map& info = pycurves::solver_view(curve.info);
    if (SEED_LOESS_ZERO && set_value(info, "loess")) return 0.0;
    if (curve.es_initial > 0.0) return curve.es_initial;
    if (SEED_LIQ_ZERO && (info.contains("p03_cap") || info.contains("Sur"))) return 0.0;
    if (const Value* seed = info.get("es_seed")) return seed->to_double();
    const double pu = value_or_zero(info, "pu");
    const double y50 = value_or_zero(info, "y50");
    if (pu > 0.0 && y50 > 0.0) {
        const Value* f = set_value(info, "es_lantai");
        const double floor_value = f ? f->to_double() : pycurves::CLAY_ES_FLOOR;
        return (floor_value * pu) / y50;
    }
    // Only a curve without its ultimate resistance and y50 seeds from its
    // own secant: the clay curves of every node need no evaluation here.
    return curve.es(y_ref);
}

detail::NodeKeys detail::node_keys(const pycurves::PyCurve& curve) {
    const Map& info = pycurves::solver_view(curve.info);
    detail::NodeKeys k{};
    const std::optional<double> es_max = usable(info, "es_max");
    k.es_max = es_max.value_or(INF);
    k.es_max_up = usable(info, "es_max_up").value_or(k.es_max);
    k.es_hold = usable(info, "es_hold_y").value_or(0.0);
    double v = 0.0;
    if (const Value* hv = set_value(info, "es_hold_val"))
        v = hv->to_double();
    else if (es_max)
        v = *es_max;
    k.es_hold_val = v > 0.0 ? v : 0.0;
    k.es_hold_val_up = usable(info, "es_hold_val_up").value_or(k.es_hold_val);
    return k;
}

double secant_es(const pycurves::PyCurve& curve, double y) {
    const detail::NodeKeys k = detail::node_keys(curve);
    return detail::secant_core(curve, y, k, [&] { return detail::init_es(curve, 0.0001); });
}

}  // namespace kelvara::core::evaluators

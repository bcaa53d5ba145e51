/*
 * Turns a soil curve and a deflection into a secant modulus, using the optional entries of the
 * curve's info map. One walk over the map collects pointers to the known entries, from which
 * node_keys resolves the cap and hold values and init_es the modulus at zero deflection. secant_es
 * joins both through secant_core, which asks for the seed only in the small-deflection range. No
 * state is kept between calls.
 */
#include "core/evaluators/secant_rules.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/evaluators/secant_core.h"
#include "core/evaluators/switches.h"

namespace kelvara::core::evaluators {

namespace {

// As a cap it never cuts, since no secant exceeds it.
constexpr double INF = std::numeric_limits<double>::infinity();

// The value of an entry that is there and neither none nor zero.
const Value* set_value(const Value* v) { return (v && truthy(*v)) ? v : nullptr; }

// A present value that is a positive number (NaN and negatives are not).
std::optional<double> usable(const Value* e) {
    if (const Value* v = set_value(e)) {
        const double d = v->to_double();
        if (d > 0.0) return d;
    }
    return std::nullopt;
}

// Unlike usable, this lets negatives and NaN through, so callers must test the sign themselves.
double value_or_zero(const Value* e) {
    const Value* v = set_value(e);
    return v ? v->to_double() : 0.0;
}

using Slot = const Value* detail::SeedEntries::*;
struct Named {
    std::string_view key;
    Slot slot;
};
constexpr std::array<Named, 12> SEED_KEYS{{{"loess", &detail::SeedEntries::loess},
                                           {"p03_cap", &detail::SeedEntries::p03_cap},
                                           {"Sur", &detail::SeedEntries::Sur},
                                           {"es_seed", &detail::SeedEntries::es_seed},
                                           {"pu", &detail::SeedEntries::pu},
                                           {"y50", &detail::SeedEntries::y50},
                                           {"es_lantai", &detail::SeedEntries::es_lantai},
                                           {"es_max", &detail::SeedEntries::es_max},
                                           {"es_max_up", &detail::SeedEntries::es_max_up},
                                           {"es_hold_y", &detail::SeedEntries::es_hold_y},
                                           {"es_hold_val", &detail::SeedEntries::es_hold_val},
                                           {"es_hold_val_up", &detail::SeedEntries::es_hold_val_up}}};

}  // namespace

detail::SeedEntries detail::seed_entries(const pycurves::PyCurve& curve) {
    // A map holds each key once, so the entry met is the one a look-up finds.
    detail::SeedEntries e;
    for (const auto& [key, value] : pycurves::solver_view(curve.info))
        for (const Named& n : SEED_KEYS)
            if (n.key.size() == key.size() && n.key == key) {
                // Stores a pointer, not a copy: the entries hold only while the map lives
                // unchanged. A key that is absent leaves its slot null.
                e.*n.slot = &value;
                break;
            }
    return e;
}

// The first rule that applies wins, so the order matters. The result may be negative or NaN;
// secant_core_with turns either into 0.
double detail::init_es(const pycurves::PyCurve& curve, const SeedEntries& e, double y_ref) {
    if (SEED_LOESS_ZERO && set_value(e.loess)) return 0.0;
    if (curve.es_initial > 0.0) return curve.es_initial;
    // Presence alone counts here: an entry holding none or zero still gives a zero seed, while
    // loess above must be truthy.
    if (SEED_LIQ_ZERO && (e.p03_cap || e.Sur)) return 0.0;
    if (e.es_seed) return e.es_seed->to_double();
    const double pu = value_or_zero(e.pu);
    const double y50 = value_or_zero(e.y50);
    if (pu > 0.0 && y50 > 0.0) {
        const Value* f = set_value(e.es_lantai);
        const double floor_value = f ? f->to_double() : pycurves::CLAY_ES_FLOOR;
        // With a factor of 50, pu = 100 and y50 = 0.01 the seed is 50 * 100 / 0.01 = 500000.
        return (floor_value * pu) / y50;
    }
    // Only a curve without its ultimate resistance and y50 seeds from its
    // own secant: the clay curves of every node need no evaluation here.
    return curve.es(y_ref);
}

double detail::init_es(const pycurves::PyCurve& curve, double y_ref) {
    return init_es(curve, seed_entries(curve), y_ref);
}

detail::NodeKeys detail::node_keys(const SeedEntries& e) {
    detail::NodeKeys k{};
    const std::optional<double> es_max = usable(e.es_max);
    k.es_max = es_max.value_or(INF);
    // Without its own cap the y < 0 side shares the other: es_max = 500 alone caps both sides at
    // 500.
    k.es_max_up = usable(e.es_max_up).value_or(k.es_max);
    k.es_hold = usable(e.es_hold_y).value_or(0.0);
    double v = 0.0;
    if (const Value* hv = set_value(e.es_hold_val))
        v = hv->to_double();
    else if (es_max)
        v = *es_max;
    // A negative or NaN entry becomes 0 and does not fall back to es_max; a held value of 0 turns
    // the hold off on that side.
    k.es_hold_val = v > 0.0 ? v : 0.0;
    k.es_hold_val_up = usable(e.es_hold_val_up).value_or(k.es_hold_val);
    return k;
}

detail::NodeKeys detail::node_keys(const pycurves::PyCurve& curve) { return node_keys(seed_entries(curve)); }

double secant_es(const pycurves::PyCurve& curve, double y) {
    const detail::NodeKeys k = detail::node_keys(curve);
    return detail::secant_core(curve, y, k, [&] { return detail::init_es(curve, 0.0001); });
}

}  // namespace kelvara::core::evaluators

#include "core/soil_models/laws/law_helpers.h"

#include "core/base/lenient.h"

namespace kelvara::core::soil_models::law_classes {

bool counts_as_zero(const Map& params, std::string_view key) {
    const Value* v = params.get(key);
    if (is_blank(v)) return true;
    const auto x = as_double(*v);
    return x && !(*x > 0.0);
}

double defaults_gamma(const DefaultsGeom& g) { return g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg; }

}  // namespace kelvara::core::soil_models::law_classes

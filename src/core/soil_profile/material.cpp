/*
 * Reads parameters leniently and makes altered copies; with_params writes only to a new object, so
 * a material shared between rows keeps its params.
 */
#include "core/soil_profile/material.h"

#include "core/base/lenient.h"

namespace kelvara::core::soil_profile {

double param_number(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (is_blank(v)) return 0.0;
    return py_float(*v);
}

MatRef with_params(const SoilMaterial& mat, Map params) {
    auto out = std::make_shared<SoilMaterial>(mat);
    out->params = std::move(params);
    return out;
}

}  // namespace kelvara::core::soil_profile

// The curve factory: one soil material at one node becomes that node's p-y
// curve. It checks the width, asks the material's law for its curve and
// applies the initial-line rule.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::soil_models {

using ModelKeySet = std::set<std::string, std::less<>>;

// The model keys the factory builds (every law's), those it would accept as
// provisional (none) and their union, which the rest of the program tests
// keys against.
const ModelKeySet& SUPPORTED_MODELS();
const ModelKeySet& PROVISIONAL_MODELS();
const ModelKeySet& ALL_MODELS();

// The node's curve of the material (model_key, params); params may be null.
// A width not above zero throws ValueError, a key that names no law
// NotImplementedError; conversion failures of parameters and failures of the
// laws' curves pass through.
pycurves::PyCurve build_curve(std::string_view model_key, const Map* params, const pycurves::PyGeom& g);
inline pycurves::PyCurve build_curve(std::string_view model_key, const Map& params, const pycurves::PyGeom& g) {
    return build_curve(model_key, &params, g);
}

// The width check and the law's curve, without the initial-line rule.
pycurves::PyCurve build_curve_raw(std::string_view model_key, const Map* params, const pycurves::PyGeom& g);
inline pycurves::PyCurve build_curve_raw(std::string_view model_key, const Map& params, const pycurves::PyGeom& g) {
    return build_curve_raw(model_key, &params, g);
}

}  // namespace kelvara::core::soil_models

// The curve factory: one soil material at one node becomes that node's p-y
// curve. It checks the width, reads the model's parameters with their
// fallbacks, puts the program defaults in place of zeros that stand for
// them, calls the model's builder and applies the initial-line rule.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves {

using ModelKeySet = std::set<std::string, std::less<>>;

// The model keys the factory builds, those it would accept as provisional
// (none) and their union, which the rest of the program tests keys against.
const ModelKeySet& SUPPORTED_MODELS();
const ModelKeySet& PROVISIONAL_MODELS();
const ModelKeySet& ALL_MODELS();

// The node's curve of the material (model_key, params); params may be null.
// A width not above zero throws ValueError, a key that names no model
// NotImplementedError; conversion failures of parameters and failures of the
// builders pass through.
PyCurve build_curve(std::string_view model_key, const Map* params, const PyGeom& g);
inline PyCurve build_curve(std::string_view model_key, const Map& params, const PyGeom& g) {
    return build_curve(model_key, &params, g);
}

// The width check and the dispatch, without the initial-line rule.
PyCurve build_curve_raw(std::string_view model_key, const Map* params, const PyGeom& g);
inline PyCurve build_curve_raw(std::string_view model_key, const Map& params, const PyGeom& g) {
    return build_curve_raw(model_key, &params, g);
}

namespace detail {
// The initial-line rule: a curve marked info["es_line_takskala"] with a
// positive initial modulus and a finite positive ultimate gets its initial
// modulus freed of the multipliers pm and ym (ym zero or absent counts as
// 1), the scaled one kept in es_line_scaled. Any other curve, and one that
// has been through the rule, comes back unchanged.
PyCurve tag_initial_line(PyCurve cv, double pm, std::optional<double> ym);
}  // namespace detail

}  // namespace kelvara::core::pycurves

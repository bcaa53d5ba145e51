// Internal to the curve factory: the dispatch rows and the readers of
// parameter values they share.
#pragma once

#include <span>
#include <string_view>

#include "core/base/lenient.h"
#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::pycurves::detail {

// One model key and the operation that reads its parameters and calls its
// builder.
struct FactoryRow {
    std::string_view key;
    PyCurve (*build)(const Map& p, const PyGeom& g);
};

// Clay, sand, elastic subgrade and user curves.
std::span<const FactoryRow> classic_rows();
// The special soil and rock models.
std::span<const FactoryRow> special_rows();

// γ of the default rules: the layer's own unit weight, or the average above
// the node when the layer gives none.
inline double gamma_default(const PyGeom& g) { return g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg; }

// The factory's error for a model key it cannot build.
[[noreturn]] void throw_not_implemented(std::string_view model_key);

}  // namespace kelvara::core::pycurves::detail

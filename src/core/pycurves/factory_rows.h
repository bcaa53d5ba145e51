// Internal to the curve factory: the dispatch rows and the readers of
// parameter values they share.
#pragma once

#include <span>
#include <string_view>

#include "core/base/value.h"
#include "core/pycurves/py_records.h"

namespace kelvara::core::py::detail {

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

// The value under key converted to a number, or d when the key is missing.
// A stored value that is no number (None, a list, an unreadable text) throws.
double baca(const Map& p, std::string_view key, double d);
// As baca, but a stored None, empty, false or zero value reads as 0.0.
double baca_kosong_nol(const Map& p, std::string_view key, double d);
// Truth value of a stored value as the soil maps mean it; a missing key is false.
bool benar(const Value* v);

// γ of the default rules: the layer's own unit weight, or the average above
// the node when the layer gives none.
inline double gamma_default(const PyGeom& g) { return g.gamma_layer != 0.0 ? g.gamma_layer : g.gamma_eff_avg; }

// The factory's error for a model key it cannot build.
[[noreturn]] void belum_diimplementasikan(std::string_view model_key);

}  // namespace kelvara::core::py::detail

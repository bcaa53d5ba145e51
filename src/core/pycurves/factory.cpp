/*
 * Looks a model key up in the classic and then the special rows, and lets the matching row read
 * the parameters and build the curve. The key sets come from the same two tables, so a new row is
 * both listed and buildable. build_curve then passes the raw curve through tag_initial_line, which
 * frees a marked initial modulus of the multipliers once.
 */
#include "core/pycurves/factory.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/pycurves/factory_rows.h"
#include "core/base/lenient.h"

namespace kelvara::core::pycurves {

namespace detail {

void throw_not_implemented(std::string_view model_key) {
    throw NotImplementedError("Model p-y '" + std::string(model_key) +
                              "' belum diimplementasikan di pycurves.build_curve");
}

}  // namespace detail

namespace {

ModelKeySet supported_keys() {
    ModelKeySet keys;
    for (const auto& row : detail::classic_rows()) keys.emplace(row.key);
    for (const auto& row : detail::special_rows()) keys.emplace(row.key);
    return keys;
}

}  // namespace

const ModelKeySet& SUPPORTED_MODELS() {
    // Built on the first call and kept for the run, so references to the set stay valid.
    static const ModelKeySet keys = supported_keys();
    return keys;
}

const ModelKeySet& PROVISIONAL_MODELS() {
    static const ModelKeySet keys;
    return keys;
}

const ModelKeySet& ALL_MODELS() {
    static const ModelKeySet keys = [] {
        ModelKeySet all = SUPPORTED_MODELS();
        all.insert(PROVISIONAL_MODELS().begin(), PROVISIONAL_MODELS().end());
        return all;
    }();
    return keys;
}

PyCurve build_curve_raw(std::string_view model_key, const Map* params, const PyGeom& g) {
    // Stands in for null params, so each row sees an empty map and its readers use their
    // fallbacks.
    static const Map vacant;
    const Map& p = params ? *params : vacant;
    // The width comes first, so that a zero width is reported even for a key
    // that names no model.
    if (g.b <= 0)
        throw ValueError("p-y curve '" + std::string(model_key) +
                         "': the pile width/diameter must be greater than zero (entered " + repr_float(g.b) + ").");
    for (const auto& row : detail::classic_rows())
        if (row.key == model_key) return row.build(p, g);
    for (const auto& row : detail::special_rows())
        if (row.key == model_key) return row.build(p, g);
    // Declared noreturn, so the function needs no return after it.
    detail::throw_not_implemented(model_key);
}

PyCurve build_curve(std::string_view model_key, const Map* params, const PyGeom& g) {
    return detail::tag_initial_line(build_curve_raw(model_key, params, g), g.p_mult, g.y_mult);
}

PyCurve detail::tag_initial_line(PyCurve cv, double pm, std::optional<double> ym) {
    // A curve that has been through the rule carries its scaled modulus.
    if (cv.es_line_scaled != 0.0) return cv;
    const double ymm = (ym && *ym != 0.0) ? *ym : 1.0;
    // Lines without an ultimate are their own initial line.
    if (cv.es_initial <= 0 || !(0.0 < cv.pu && cv.pu < std::numeric_limits<double>::infinity())) return cv;
    if (!truthy_at(cv.info, "es_line_takskala")) return cv;
    // Multipliers this close to 1 leave es_line_scaled at 0.0, so a zero there does not mean the
    // curve was unmarked.
    if (std::fabs(pm - 1.0) <= 1e-12 && std::fabs(ymm - 1.0) <= 1e-12) return cv;
    if (pm == 0.0) throw ZeroDivisionError("float division by zero");
    const double scaled = cv.es_initial;
    // Undoes a scaling by pm/ym: a scaled modulus of 100 with pm 0.5 and ym 2 gives 100*2/0.5 =
    // 400. Keeping the 100 in es_line_scaled also stops a second pass from multiplying again.
    cv.es_initial = (scaled * ymm) / pm;
    cv.es_line_scaled = scaled;
    return cv;
}

}  // namespace kelvara::core::pycurves

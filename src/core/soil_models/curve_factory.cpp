/*
 * Looks a material's law up by key and lets that law build the p-y curve. build_curve passes the
 * result of build_curve_raw on to the initial-line tagging, together with the node's p and y
 * multipliers. The key sets are filled from the law registry at their first use and stay fixed
 * afterwards.
 */
#include "core/soil_models/curve_factory.h"

#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/pycurves/initial_line.h"
#include "core/soil_models/registry.h"

namespace kelvara::core::soil_models {

namespace {

// The message keeps the factory's former place, which users may search for.
[[noreturn]] void throw_not_implemented(std::string_view model_key) {
    throw NotImplementedError("Model p-y '" + std::string(model_key) +
                              "' belum diimplementasikan di pycurves.build_curve");
}

}  // namespace

const ModelKeySet& SUPPORTED_MODELS() {
    static const ModelKeySet keys = [] {
        ModelKeySet out;
        for (const SoilLaw* l : laws()) out.insert(l->key());
        return out;
    }();
    return keys;
}

const ModelKeySet& PROVISIONAL_MODELS() {
    static const ModelKeySet keys;
    return keys;
}

const ModelKeySet& ALL_MODELS() {
    static const ModelKeySet keys = [] {
        // A copy, so the insert cannot change the set SUPPORTED_MODELS hands out; while the
        // provisional set is empty, the union equals it.
        ModelKeySet all = SUPPORTED_MODELS();
        all.insert(PROVISIONAL_MODELS().begin(), PROVISIONAL_MODELS().end());
        return all;
    }();
    return keys;
}

pycurves::PyCurve build_curve_raw(std::string_view model_key, const Map* params, const pycurves::PyGeom& g) {
    // Null params read as an empty map, so a law needs no null check and meets only missing
    // fields.
    static const Map vacant;
    const Map& p = params ? *params : vacant;
    // The width comes first, so that a zero width is reported even for a key
    // that names no model.
    if (g.b <= 0)
        throw ValueError("p-y curve '" + std::string(model_key) +
                         "': the pile width/diameter must be greater than zero (entered " + repr_float(g.b) + ").");
    const SoilLaw* l = law(model_key);
    if (!l) throw_not_implemented(model_key);
    return l->curve(p, g);
}

pycurves::PyCurve build_curve(std::string_view model_key, const Map* params, const pycurves::PyGeom& g) {
    // A failed width check or unknown key throws inside build_curve_raw, before any tagging.
    return pycurves::detail::tag_initial_line(build_curve_raw(model_key, params, g), g.p_mult, g.y_mult);
}

}  // namespace kelvara::core::soil_models

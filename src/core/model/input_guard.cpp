// Numbers the curve factory and the section rules take as they come: a NaN
// or infinite layer depth, unit weight or strength would otherwise travel
// silently into every curve below it, so the model build refuses them.
#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/model/build_model.h"

namespace kelvara::core::model {

namespace {

std::string numeric_value(double x) { return repr_float(x); }

std::string layer_name(const Project& proj, std::size_t i) {
    return "Soil layer " + std::to_string(i + 1) + " (" + repr_text(proj.layers[i].name) + ")";
}

// subject gives the text naming the value, made only for the message.
template <typename Subject>
void finite_check(const Project& proj, std::size_t i, const Subject& subject, double v) {
    if (std::isfinite(v)) return;
    throw ValueError(layer_name(proj, i) + ": " + std::string(subject()) + " must be a finite number (entered " +
                     numeric_value(v) + ").");
}

auto fixed_text(std::string_view t) {
    return [t] { return t; };
}

}  // namespace

void detail::check_model_input(const Project& proj) {
    const double L = proj.pile_total_length;
    if (!std::isfinite(L) || L < 0.0)
        throw ValueError("pile_total_length: the pile length must be a finite number greater than zero (entered " +
                         numeric_value(L) + ").");
    if (proj.options.n_increments < 0)
        throw ValueError("n_increments: the number of pile increments must not be negative (entered " +
                         std::to_string(proj.options.n_increments) + ").");
    if (proj.options.n_increments > MAX_INCREMENTS)
        throw ValueError("n_increments: the pile can be divided into at most " + std::to_string(MAX_INCREMENTS) +
                         " increments (entered " + std::to_string(proj.options.n_increments) + ").");
    for (std::size_t i = 0; i < proj.layers.size(); ++i) {
        const Layer& ly = proj.layers[i];
        finite_check(proj, i, fixed_text("the thickness"), ly.thickness);
        if (ly.z_bot) finite_check(proj, i, fixed_text("the bottom depth"), *ly.z_bot);
        if (!ly.soil_idx || *ly.soil_idx < 0 || static_cast<std::size_t>(*ly.soil_idx) >= proj.soils.size()) continue;
        const SoilMaterial& m = proj.soils[static_cast<std::size_t>(*ly.soil_idx)];
        auto soil = [&m] { return " of soil " + repr_text(m.name); };
        finite_check(proj, i, [&] { return "the unit weight gamma_unsat" + soil(); }, m.gamma_unsat);
        finite_check(proj, i, [&] { return "the unit weight gamma_sat" + soil(); }, m.gamma_sat);
        // The entry is named, not unpacked: a structured binding cannot be
        // captured by the message lambda under every compiler we build with.
        for (const auto& entry : m.params)
            if (entry.second.is_real())
                finite_check(proj, i, [&] { return "the parameter " + repr_text(entry.first) + soil(); },
                             entry.second.as_real());
    }
}

}  // namespace kelvara::core::model

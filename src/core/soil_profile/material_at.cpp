/*
 * Finds the row that governs a depth and, at a row boundary, swaps its material for a copy with
 * adjusted strength. material_at blends the cohesive strengths of the two rows that meet there;
 * zero_strength_rock_boundary takes a material already chosen and halves its rock strength when
 * the switch is on. Both change strengths only in copies made by with_params, so the table's own
 * materials stay as they are.
 */
#include "core/soil_profile/material_at.h"

#include <cmath>
#include <string>

#include "core/soil_models/traits.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::soil_profile {

MaterialAtDepth material_at(const SoilLayers& layers, double z) {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& [zt, zb, m] = layers[i];
        // Half-open, so z equal to zb goes to the next row.
        if (!(zt <= z && z < zb)) continue;
        // z is already at or below zt here, so the tolerance reaches only 1e-09 downwards. The i >
        // 0 test must come first, as layers[i - 1] is read next.
        if (!(i > 0 && std::fabs(z - zt) <= 1e-09 && zt > 0)) return {m, zt, zb};
        const MatRef& above = layers[i - 1].material;
        const auto c_lo = cohesive_strength(m);
        const auto c_up = cohesive_strength(above);
        // A row without material has no strength either, so m and above can be dereferenced from
        // here on.
        if (!c_lo || !c_up) return {m, zt, zb};
        const double c_avg = 0.5 * (*c_lo + *c_up);
        Map p = m->params;
        // qu is twice the cohesion: rock with qu 200 under clay with cu 50 averages 100 and 50 to
        // 75 and is written back as qu 150.
        if (soil_models::traits(m->model_key).is_rock)
            p.set("qu", 2.0 * c_avg);
        else if (BOUNDARY_ROCK_ABOVE_QU.get() && soil_models::traits(above->model_key).is_rock)
            p.set("cu", 2.0 * c_avg);
        else
            p.set("cu", c_avg);
        return {with_params(*m, std::move(p)), zt, zb};
    }
    if (layers.empty()) return {nullptr, 0.0, 0.0};
    const LayerRow& r = layers.back();
    return {r.material, r.z_top, r.z_bot};
}

namespace {

MatRef halved(const SoilMaterial& mat, std::string_view key, double add_entry = 0.0) {
    Map p = mat.params;
    // With a stored strength of 400 and add_entry 100 the copy gets 250; without add_entry it gets
    // 200.
    p.set(std::string(key), 0.5 * (param_number(p, key) + add_entry));
    return with_params(mat, std::move(p));
}

}  // namespace

MatRef zero_strength_rock_boundary(const SoilLayers& layers, double z, const MatRef& mat, double tol) {
    const std::string_view mk = model_of(mat);
    if (!ROCK_BOUNDARY_ZERO_STRENGTH.get() || !rock_strength_key(mk)) return mat;
    // Starts at 1 because the first row has no layer above it.
    std::size_t i = 1;
    for (; i < layers.size(); ++i)
        if (std::fabs(z - layers[i].z_top) <= tol) break;
    if (i >= layers.size()) return mat;
    const MatRef& up = layers[i - 1].material;
    const MatRef& lo = layers[i].material;
    if (!up || !lo || lo->is_split_continuation()) return mat;
    const std::string_view mu = up->model_key, ml = lo->model_key;
    const soil_models::LawTraits& upper = soil_models::traits(mu);
    // The lower layer of the boundary is this material's Hoek-Brown rock.
    const bool hoek_brown_below = ml == mk && soil_models::traits(mk).strength_is_hoek_brown;
    // A rock the rule has no strength field for (strong rock) over it.
    if (BOUNDARY_STRONG_OVER_MASSIVE.get() && upper.is_rock && upper.rock_boundary_strength.empty() && hoek_brown_below)
        return halved(*mat, *rock_strength_key(mk));
    if (rock_strength_key(mu) && mu != ml && ml == mk) return halved(*mat, *rock_strength_key(mk));
    if (hoek_brown_below && !upper.is_rock) {
        const auto c_up = cohesive_strength(up);
        if (!c_up) return mat;
        // The soil's cohesion is doubled to stand on the same scale as a rock strength before the
        // two are averaged.
        return halved(*mat, *rock_strength_key(mk), 2.0 * *c_up);
    }
    return mat;
}

}  // namespace kelvara::core::soil_profile

/*
 * Finds the layer boundary near a depth and derives from the rows on either side of it a yes-or-no
 * answer or a substitute material. Three of the rules share the lookup in boundary_at, while
 * boundary_ulp_mat makes its own one-sided search; printed_boundary_upper builds on
 * boundary_avg_mat. Existing materials are not edited: parameters are copied into a new Map and
 * handed to with_params. The taper test at the end stands alone and reads only the section's
 * parameters.
 */
#include "core/soil_profile/boundary_rules.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/soil_models/checks.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::soil_profile {

namespace {

// The first boundary within tol of z, or none.
std::optional<std::size_t> boundary_at(const SoilLayers& layers, double z, double tol) {
    for (std::size_t i = 1; i < layers.size(); ++i)
        if (std::fabs(z - layers[i].z_top) <= tol) return i;
    return std::nullopt;
}

}  // namespace

bool boundary_null_spring(const SoilLayers& layers, double z, double tol) {
    auto i = boundary_at(layers, z, tol);
    if (!i) return false;
    const MatRef& up = layers[*i - 1].material;
    const MatRef& lo = layers[*i].material;
    if (!up || !lo || lo->is_split_continuation()) return false;
    return soil_models::traits(lo->model_key).stiffness_from_shear_modulus &&
           !soil_models::traits(up->model_key).stiffness_from_shear_modulus;
}

// Starts from the model's default-zero fields. boundary_avg_mat merges the sets of both sides, so
// a parameter marked by either model counts for the pair.
std::set<std::string> detail::zero_choice_params(std::string_view model_key) {
    const auto& f = soil_models::default_zero_fields(model_key);
    std::set<std::string> s(f.begin(), f.end());
    if (soil_models::traits(model_key).stiffness_from_shear_modulus) s.insert({"G0", "e", "Cu"});
    return s;
}

MatRef boundary_avg_mat(const SoilLayers& layers, double z, double tol, bool exact) {
    auto i = boundary_at(layers, z, tol);
    if (!i) return nullptr;
    // The lookup has already accepted z within tol; with the switch on, exact mode then refuses a
    // depth such as 5.0000000005 against a top of 5.0.
    if (exact && BOUNDARY_EXACT_AVERAGE.get() && z != layers[*i].z_top) return nullptr;
    const MatRef& up = layers[*i - 1].material;
    const MatRef& lo = layers[*i].material;
    if (!up || !lo || lo->is_split_continuation()) return nullptr;
    if (!soil_models::traits(up->model_key).averages_at_boundary || !soil_models::traits(lo->model_key).averages_at_boundary)
        return nullptr;
    const Map& pp = up->params;
    const Map& pi = lo->params;
    std::vector<std::string> shared;
    for (const auto& [k, v] : pi) {
        // "k" and non-numeric values are left out of the average, so the result keeps the lower
        // layer's own.
        if (k == "k" || !v.is_number()) continue;
        const Value* u = pp.get(k);
        if (u && u->is_number()) shared.push_back(k);
    }
    if (shared.empty()) return nullptr;
    std::set<std::string> host_markers = detail::zero_choice_params(up->model_key);
    host_markers.merge(detail::zero_choice_params(lo->model_key));
    Map out = pi;
    for (const std::string& k : shared) {
        const double a = pp.at(k).to_double();
        const double b = pi.at(k).to_double();
        const bool has_zero = a == 0 || b == 0;
        if (BOUNDARY_EPS50_ZERO_DEFAULT.get() && k == "eps50" && has_zero) continue;
        // A marked zero is not averaged, and the lower layer's value stands: 0 above and 30 below
        // keep 30, 30 above and 0 below keep 0. Averaging would give 15, which neither layer
        // chose.
        if (BOUNDARY_ZERO_MARKER.get() && k != "eps50" && host_markers.count(k) && has_zero) continue;
        out.set(k, 0.5 * (a + b));
    }
    // Reached even when each shared parameter was skipped above; the result is then a copy of the
    // lower material, not null.
    return with_params(*lo, std::move(out));
}

MatRef boundary_ulp_mat(const SoilLayers& layers, double z, double tol) {
    std::size_t i = 1;
    for (; i < layers.size(); ++i) {
        // Strictly above only: a z equal to the boundary gives d = 0 and does not match, while
        // 4.9999999995 under a top of 5.0 does.
        const double d = layers[i].z_top - z;
        if (0 < d && d <= tol) break;
    }
    if (i >= layers.size()) return nullptr;
    const MatRef& up = layers[i - 1].material;
    const MatRef& lo = layers[i].material;
    if (!up || !lo || lo->is_split_continuation()) return nullptr;
    const auto c_up = cohesive_strength(up);
    const auto c_lo = cohesive_strength(lo);
    if (!c_up || !c_lo) return up;
    const double c_avg = 0.5 * (*c_up + *c_lo);
    Map p = up->params;
    // Rock takes its strength as qu, twice the cohesion: strengths of 100 and 300 average to 200,
    // stored as qu 400 in rock or cu 200 otherwise.
    if (soil_models::traits(up->model_key).is_rock)
        p.set("qu", 2.0 * c_avg);
    else
        p.set("cu", c_avg);
    return with_params(*up, std::move(p));
}

std::optional<std::pair<MatRef, std::size_t>> printed_boundary_upper(const SoilLayers& layers, double z,
                                                                     const std::vector<double>& printed_depths,
                                                                     double tol) {
    if (printed_depths.empty()) return std::nullopt;
    auto i = boundary_at(layers, z, tol);
    if (!i) return std::nullopt;
    if (continues_layer(layers[*i].material)) return std::nullopt;
    // One printed depth deeper than z + tol is enough to cancel the rule.
    for (double d : printed_depths)
        if (d > z + tol) return std::nullopt;
    const MatRef& up = layers[*i - 1].material;
    if (!up) return std::nullopt;
    MatRef mb = boundary_avg_mat(layers, z);
    if (!mb) return std::pair{up, *i - 1};
    Map p = up->params;
    // Only keys the upper material already has are overwritten, so no parameter foreign to its
    // model gets in, and "k" stays the upper layer's.
    for (const auto& [k, v] : mb->params)
        if (k != "k" && p.contains(k)) p.set(k, v);
    return std::pair{with_params(*up, std::move(p)), *i - 1};
}

bool is_prismatic_section(const Section& sec) {
    const Map& p = sec.params;
    constexpr std::string_view SUFFIX = "_bottom";
    try {
        for (const auto& [name, v] : p) {
            if (name.size() < SUFFIX.size() || name.compare(name.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) != 0)
                continue;
            const double fv = param_number(p, name);
            // A bottom value of 0 never marks the section as tapered.
            if (fv == 0) continue;
            const std::string base = name.substr(0, name.size() - SUFFIX.size());
            std::vector<std::string> candidates;
            bool alias = false;
            for (const auto& [b, top_end] : TOP_FIELD_ALIASES) {
                if (b == base) {
                    candidates.assign(top_end.begin(), top_end.end());
                    alias = true;
                }
            }
            if (!alias) candidates = {base, base + "_top"};
            double top = 0.0;
            // The first truthy candidate decides the top value. If there is none, top stays 0.0
            // and the nonzero bottom value makes the section tapered.
            for (const std::string& c : candidates) {
                const Value* cv = p.get(c);
                if (cv && truthy(*cv)) {
                    top = param_number(p, c);
                    break;
                }
            }
            // The finiteness test matters for infinity, which would otherwise equal an infinite
            // top and pass as prismatic.
            if (!std::isfinite(fv) || fv != top) return false;
        }
    } catch (const Error&) {
        // An unreadable value makes the section count as tapered, so that
        // its width is computed depth by depth.
        return false;
    }
    return true;
}

}  // namespace kelvara::core::soil_profile

/*
 * Works out how much F1 of a row changes when its strength is blended with the neighbour's at its
 * top and base. Each end evaluates pu twice at the same depth, width and stress, with the blended
 * and with the own strength; the differences are summed and scaled by the thickness.
 * d8_boundary_term picks the path: a split layer that is not frictional is treated as one run, a
 * frictional row blends its angle, and other rows average cohesion. Strengths are replaced on
 * copies of the parameters.
 */
#include "core/layering/boundary_terms.h"

#include "core/base/lenient.h"
#include "core/layering/ultimate.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/sublayers.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::layering {

namespace {

double d8_boundary_run(const SoilLayers& layers, std::ptrdiff_t p, std::ptrdiff_t i0, std::ptrdiff_t ik, double eq_p,
                     FnRef b_of_z, std::optional<double> wt, double gamma_w, std::string_view loading,
                     std::string_view units);

double d8_boundary_friction(const SoilLayers& layers, std::ptrdiff_t p, double eq_p, double t_p, FnRef b_of_z,
                       std::optional<double> wt, double gamma_w, std::string_view loading,
                       std::string_view units = "SI");

}  // namespace

using soil_profile::D8_PER_ORIGINAL_LAYER;
using soil_profile::LayerRow;
using soil_profile::MIN_DEPTH_Z0;
using soil_profile::MatRef;
using soil_profile::cohesive_strength;
using soil_profile::model_of;
using soil_profile::sigma_v_eff_at;
using soil_profile::sublayer_run;
using soil_profile::with_params;

namespace {

// Neighbour indices are signed: row 0 asks for -1 and the last row for size(), and both must be
// refused here because layer_at does not check.
bool index_inside(const SoilLayers& layers, std::ptrdiff_t j) {
    return j >= 0 && j < static_cast<std::ptrdiff_t>(layers.size());
}
const LayerRow& layer_at(const SoilLayers& layers, std::ptrdiff_t j) { return layers[static_cast<std::size_t>(j)]; }

// pu of mat with its cohesive strength replaced by c ("qu" = 2c for rock).
double pu_hom_c(const SoilMaterial& mat, double c, double b, double z_eq, double sigma_v, std::string_view loading,
                 std::string_view units) {
    Map prm = mat.params;
    if (soil_models::traits(mat.model_key).is_rock)
        prm.set("qu", Value(2.0 * c));
    else
        prm.set("cu", Value(c));
    const MatRef m = with_params(mat, std::move(prm));
    return detail::pu_shallow_for_layer(m.get(), b, z_eq, sigma_v, loading, units);
}

}  // namespace

std::optional<double> detail::friction_phi(const SoilMaterial* mat) {
    if (!mat || !soil_models::traits(mat->model_key).is_frictional) return std::nullopt;
    const double v = float_blank_zero_or(mat->params, "phi", 0.0);
    if (v > 0) return v;
    return std::nullopt;
}

double detail::boundary_node_weight(double t, double zt, std::int64_t n) {
    const double nd = static_cast<double>(n);
    // Only rounding separates e from v, so these steps must keep their order and form. With zt = 0
    // and n = 100, t = 1 gives 0.5; t = 7 puts the node at 7.000000000000001 and gives 1.0; t = 29
    // puts it at 28.999999999999996 and gives 0.0.
    const double h = t / nd;
    const double e = zt + nd * h;
    const double v = zt + t;
    const double d = e - v;
    if (d == 0.0) return 0.5;
    if (d > 0.0) return 1.0;
    return 0.0;
}

double detail::d8_boundary_term(const SoilLayers& layers, std::ptrdiff_t p, double eq_p, double t_p, FnRef b_of_z,
                 std::optional<double> wt, double gamma_w, std::string_view loading, std::string_view units) {
    if (!index_inside(layers, p) || t_p <= 0) return 0.0;
    const LayerRow& r = layer_at(layers, p);
    const std::string_view mk = model_of(r.material);
    if (D8_PER_ORIGINAL_LAYER.get()) {
        const auto [i0, ik] = sublayer_run(layers, p);
        // An unsplit row (ik == i0) or a frictional one goes on to the terms below.
        if (ik > i0 && !soil_models::traits(mk).is_frictional)
            return d8_boundary_run(layers, p, i0, ik, eq_p, b_of_z, wt, gamma_w, loading, units);
    }
    if (soil_models::traits(mk).is_frictional) return d8_boundary_friction(layers, p, eq_p, t_p, b_of_z, wt, gamma_w, loading, units);
    const std::optional<double> c_own = cohesive_strength(r.material);
    if (!c_own) return 0.0;
    struct BoundarySide {
        std::ptrdiff_t j;
        double z_act, z_eq;
        bool top_end;
    };
    // z_act is the real depth, used for width and stress; z_eq is the equivalent depth at which pu
    // is taken. A row from 4 to 6 with eq_p = 3 and t_p = 2 has the ends (4, 3) and (6, 5).
    const BoundarySide bound[2] = {{p - 1, r.z_top, eq_p, true}, {p + 1, r.z_bot, eq_p + t_p, false}};
    double tot = 0.0;
    for (const BoundarySide& bt : bound) {
        if (!index_inside(layers, bt.j)) continue;
        if (bt.top_end && r.z_top <= 1e-9) continue;
        const std::optional<double> c_oth = cohesive_strength(layer_at(layers, bt.j).material);
        if (!c_oth) continue;
        const double bb = b_of_z(bt.z_act);
        const double sv = sigma_v_eff_at(layers, bt.z_act, wt, gamma_w);
        // With 40 here and 80 next door, this adds pu at 60 minus pu at 40.
        tot = tot + (pu_hom_c(*r.material, 0.5 * (*c_own + *c_oth), bb, bt.z_eq, sv, loading, units) -
                     pu_hom_c(*r.material, *c_own, bb, bt.z_eq, sv, loading, units));
    }
    return (tot * t_p) / 300.0;
}

namespace {

// The cohesion term of a file layer split into rows i0..ik, carried by ik.
double d8_boundary_run(const SoilLayers& layers, std::ptrdiff_t p, std::ptrdiff_t i0, std::ptrdiff_t ik, double eq_p,
                     FnRef b_of_z, std::optional<double> wt, double gamma_w, std::string_view loading,
                     std::string_view units) {
    // Only the last row of the run carries the term; otherwise each sublayer would give it again.
    if (p != ik) return 0.0;
    const MatRef& mat = layer_at(layers, p).material;
    const double zt_run = layer_at(layers, i0).z_top;
    const double zb_run = layer_at(layers, ik).z_bot;
    const double T = zb_run - zt_run;
    // Moves the equivalent depth from the top of row p up to the top of the run: for a run from 2
    // to 8 whose last row starts at 6 with eq_p = 5, it is 5 - (6 - 2) = 1, and the base comes to
    // 1 + 6 = 7.
    const double eq_run = eq_p - (layer_at(layers, p).z_top - zt_run);
    struct BoundarySide {
        std::ptrdiff_t j;
        double z_act, z_eq, z_in;
        bool top_end;
    };
    const BoundarySide bound[2] = {{i0 - 1, zt_run, eq_run, zt_run + 1e-9, true},
                            {ik + 1, zb_run, eq_run + T, zb_run - 1e-9, false}};
    double tot = 0.0;
    for (const BoundarySide& bt : bound) {
        if (!index_inside(layers, bt.j)) continue;
        if (bt.top_end && zt_run <= 1e-9) continue;
        // The own material is asked for 1e-9 inside each end, so its strength may differ between
        // top and base; when none is found, row p's is used.
        MatRef mk = continuous_material(layers, p, bt.z_in);
        if (!mk) mk = mat;
        const std::optional<double> c_own = cohesive_strength(mk);
        const std::optional<double> c_oth = cohesive_strength(layer_at(layers, bt.j).material);
        if (!c_own || !c_oth) continue;
        const double bb = b_of_z(bt.z_act);
        const double sv = sigma_v_eff_at(layers, bt.z_act, wt, gamma_w);
        tot = tot + (pu_hom_c(*mk, 0.5 * (*c_own + *c_oth), bb, bt.z_eq, sv, loading, units) -
                     pu_hom_c(*mk, *c_own, bb, bt.z_eq, sv, loading, units));
    }
    return (tot * T) / 300.0;
}

// The friction-angle term of row p.
double d8_boundary_friction(const SoilLayers& layers, std::ptrdiff_t p, double eq_p, double t_p, FnRef b_of_z,
                       std::optional<double> wt, double gamma_w, std::string_view loading, std::string_view units) {
    const LayerRow& r = layer_at(layers, p);
    const SoilMaterial* mat = r.material.get();
    const std::optional<double> phi_own = detail::friction_phi(mat);
    if (!phi_own) return 0.0;
    const double zt_p = r.z_top, zb_p = r.z_bot;
    const double Z0 = MIN_DEPTH_Z0.get();
    struct BoundarySide {
        std::ptrdiff_t j;
        double z_act, z_eq;
        bool top_end;
    };
    const BoundarySide bound[2] = {{p - 1, zt_p, eq_p, true}, {p + 1, zb_p, eq_p + t_p, false}};
    double tot = 0.0;
    for (const BoundarySide& bt : bound) {
        if (!index_inside(layers, bt.j)) continue;
        if (bt.top_end && zt_p <= Z0) continue;
        // The top takes a fixed weight of one half, while at the base the rounding of the end node
        // decides.
        const double w = bt.top_end ? 0.5 : detail::boundary_node_weight(t_p, zt_p);
        if (w == 0.0) continue;
        const std::optional<double> phi_oth = detail::friction_phi(layer_at(layers, bt.j).material.get());
        double phi_w;
        if (!phi_oth) {
            // A neighbour without a friction angle counts only when the end node lies past the
            // base, and then as an angle of 0.
            if (w != 1.0) continue;
            phi_w = 0.0;
        } else {
            // Own 30 and neighbour 36 give 33 at weight 0.5 and 36 at weight 1.
            phi_w = *phi_own + w * (*phi_oth - *phi_own);
        }
        const double bb = b_of_z(bt.z_act);
        // gav is the mean effective unit weight down to z_act, which carries the stress over to
        // the equivalent depth: 90 at depth 10 gives 9, so z_eq = 8 gets 72. At Z0 or shallower it
        // is 0, which avoids dividing by a depth near zero.
        const double gav = bt.z_act > Z0 ? sigma_v_eff_at(layers, bt.z_act, wt, gamma_w) / bt.z_act : 0.0;
        Map prm = mat->params;
        prm.set("phi", Value(phi_w));
        const MatRef mat_w = with_params(*mat, std::move(prm));
        tot = tot + (detail::pu_shallow_for_layer(mat_w.get(), bb, bt.z_eq, gav * bt.z_eq, loading, units, false, bt.z_act) -
                     detail::pu_shallow_for_layer(mat, bb, bt.z_eq, gav * bt.z_eq, loading, units, false, bt.z_act));
    }
    return (tot * t_p) / 300.0;
}

}  // namespace

}  // namespace kelvara::core::layering

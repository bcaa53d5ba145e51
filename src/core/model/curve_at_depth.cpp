#include "core/model/curve_at_depth.h"

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/model/massive_rock.h"
#include "core/model/wedge_cohesion.h"
#include "core/pycurves/factory.h"
#include "core/section_props/depth_queries.h"
#include "core/soil_profile/boundary_rules.h"
#include "core/soil_profile/iso_context.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/material_at.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/sublayers.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::model {

namespace sp = section_props;

OptionalCurve curve_at_depth(const Project& proj, soil_profile::PileModel& model, double z_in,
                             const std::optional<std::string>& loading_in,
                             const std::optional<std::vector<double>>& printed_depths, std::optional<double> slope_deg,
                             const ProjectAttributes& attrs, const MphiBuilder& section_ei) {
    // 1. What the build left in the model.
    if (!model.layers) throw KeyError("'layers'");
    const soil_profile::SoilLayers& L = *model.layers;
    const List& eq_top = model.info.at("eq_top").as_list();
    const std::string units = model.info.at("units").as_text();
    std::vector<bool> eq_apply(L.size(), true);
    if (const Value* ea = model.info.get("eq_apply")) {
        eq_apply.clear();
        for (const Value& v : ea->as_list()) eq_apply.push_back(truthy(v));
    }
    const double free = model.info.at("free").to_double();

    // 2. Loading: the given one, else the model's; always checked.
    const std::string loading = pycurves::validate_loading(
        (loading_in && !loading_in->empty()) ? *loading_in : model.info.at("loading").as_text(), "curve_at_depth");

    // 3.
    const double gamma_w = gamma_w_of(units);
    std::optional<double> wt;
    if (proj.water_table_depth) wt = static_cast<double>(*proj.water_table_depth);
    const double z = std::max(z_in, 0.0);

    // 4. Material and row.
    const soil_profile::MatRef ordinary = soil_profile::material_at(L, z).material;
    if (!ordinary) return std::nullopt;
    soil_profile::MatRef mat = ordinary;
    std::size_t li = L.size() - 1;
    for (std::size_t i = 0; i < L.size(); ++i)
        if (L[i].z_top <= z && z < L[i].z_bot) {
            li = i;
            break;
        }
    const std::vector<double> vacant;
    const auto top_end = soil_profile::printed_boundary_upper(L, z, printed_depths ? *printed_depths : vacant);
    if (top_end) {
        mat = top_end->first;
        li = top_end->second;
    } else {
        soil_profile::MatRef mb = soil_profile::boundary_ulp_mat(L, z);
        if (!mb) mb = soil_profile::boundary_avg_mat(L, z);
        if (mb) {
            mat = mb;
        } else if (soil_profile::MatRef mi = soil_profile::continuous_material(L, static_cast<std::ptrdiff_t>(li), z)) {
            mat = mi;
        }
        mat = soil_profile::zero_strength_rock_boundary(L, z, mat);
    }

    // 5.-8.
    const double sv = soil_profile::sigma_v_eff_at(L, z, wt, gamma_w);
    const double gavg = z > 0 ? sv / z : 0.0;
    const double x_eq = eq_apply.at(li) ? eq_top.at(li).to_double() + (z - L[li].z_top) : z;
    const sp::EIb eb = sp::ei_b_at_depth(proj, z + free, units);
    if (!std::isfinite(eb.b) || eb.b <= 0.0)
        throw ValueError("Pile width at depth " + repr_float(z + free) +
                         " below the pile head must be a finite number greater than zero (entered " +
                         repr_float(eb.b) + ").");
    const std::string mk(soil_profile::model_of(mat));
    std::size_t k0 = li;
    while (k0 > 0 && L[k0 - 1].material && L[k0 - 1].material->model_key == mk) --k0;
    const double stack_top = L[k0].z_top;

    // 9.
    const bool incl = incl_slope_of(proj, attrs);
    const double theta = theta_eff(proj, incl, slope_deg);
    const double cos_batter = cos_batter_of(proj, incl);

    // 10. The previous printed depth.
    std::optional<double> printed_zp;
    if (printed_depths)
        for (double d : *printed_depths)
            if (d < z && (!printed_zp || d > *printed_zp)) printed_zp = d;

    // 11. Massive rock: the section's top EI for an elastic section.
    Value* mr = model.info.get("_massive_rock_initial_ei");
    if (!mr || !mr->is_map()) mr = &model.info.set("_massive_rock_initial_ei", Value(Map{}));
    const Section* sec_z = sp::section_at_depth(proj, z + free);
    const double ep_ip = mk == "massive_rock"
                             ? massive_rock_initial_ei(sec_z, units, eb.EI, mr->as_map(), true, section_ei)
                             : eb.EI;

    // 12.
    soil_profile::MatRef gm = mat;
    if (top_end && soil_profile::PRINTED_BOUNDARY_LOWER_K_GAMMA.get() && (mk == "api_sand" || mk == "sand_reese") &&
        soil_profile::param_number(mat->params, "k") == 0.0)
        gm = ordinary;
    pycurves::PyGeom g;
    g.b = eb.b;
    g.x_act = z;
    g.x_eq = x_eq;
    g.sigma_v_eff = sv;
    g.gamma_eff_avg = gavg;
    g.loading = pycurves::loading_from(loading);
    g.x_head = head_axis_depth(attrs, z, free, cos_batter);
    g.n_cycles = proj.options.n_cycles == 0 ? 100 : proj.options.n_cycles;
    g.cu_avg = soil_profile::cu_avg_at(L, z);
    g.units = units::system_from(units);
    g.theta = theta;
    g.slope_in_load_dir = slope_in_load_dir_of(proj);
    g.x_layer = std::max(z - soil_profile::top_xr(L, k0, mk, stack_top), 0.0);
    g.x_layer_axis = std::max((cos_batter != 0.0 ? z / cos_batter : z) - stack_top, 0.0);
    g.liq_buried = (mk == "liquefied_sand" || mk == "liquefied_sand_hybrid") && soil_profile::liq_peak(L, li, mk) > 1e-09;
    g.gamma_layer = soil_profile::gamma_eff_at(gm, z, wt, gamma_w);
    g.ep_ip = ep_ip;
    g.cu_wedge = cu_wedge_of(L, printed_zp, static_cast<std::ptrdiff_t>(li), z, mat);

    // 13.-14.
    const double z_tip = model.x_soil.empty() ? 0.0 : model.x_soil.back();
    mat = soil_profile::iso_mat(mat, L, li, z, eb.b, wt, gamma_w, units, z_tip);
    OptionalCurve cv;
    try {
        cv = pycurves::build_curve(mat->model_key, mat->params, g);
    } catch (const NotImplementedError&) {
        return std::nullopt;
    }

    // 15.-16. The modification table, read at the vertical depth below the head.
    const std::vector<PyModifier> pymods = active_pymods(proj);
    if (cv && !pymods.empty()) {
        const PyMultipliers k = py_mult_at(pymods, z + free);
        if (auto newer = apply_py_mult(*cv, k.pm, k.ym)) cv = std::move(*newer);
    }

    // 17. Two-sided slope at this depth.
    if (cv && !slope_deg && two_sided_slope(proj)) {
        const double left_deg = static_cast<double>(proj.ground_slope_angle_left.value());
        const OptionalCurve left_side = curve_at_depth(proj, model, z, loading, printed_depths, left_deg, attrs, section_ei);
        if (left_side) {
            cv->p_up_of_y = left_side->p_up_of_y ? left_side->p_up_of_y : left_side->p_of_y;
            Map info = cv->info;
            info.erase("_vec");
            info.erase("_vec_up");
            info.set("cabang_neg_dari_kiri", Value(left_deg));
            cv->info = std::move(info);
        }
    }
    return cv;
}

double printed_tip_depth(const Project& proj, const ProjectAttributes& attrs) {
    const bool incl = incl_slope_of(proj, attrs);
    return static_cast<double>(proj.pile_total_length) * cos_batter_of(proj, incl);
}

}  // namespace kelvara::core::model

#include "core/model/build_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/layering/model_depths.h"
#include "core/model/massive_rock.h"
#include "core/model/wedge_cohesion.h"
#include "core/pycurves/factory.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_props/switches.h"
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

namespace {

// The row of z: the first with top <= z < bottom, else the last (-1 for an
// empty table).
std::ptrdiff_t row_at(const soil_profile::SoilLayers& t, double z) {
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].z_top <= z && z < t[i].z_bot) return static_cast<std::ptrdiff_t>(i);
    return static_cast<std::ptrdiff_t>(t.size()) - 1;
}

void check_width(double b, double d, const Section* sec) {
    if (std::isfinite(b) && b > 0.0) return;
    std::string s = "Pile width at depth " + repr_float(d) + " below the pile head";
    if (sec) s += " (section " + repr_text(sec->name) + ")";
    throw ValueError(s + " must be a finite number greater than zero (entered " + repr_float(b) + ").");
}

// The selection table cut to its first n rows.
soil_profile::LayerTablePtr first_rows(const soil_profile::LayerTablePtr& t, std::size_t n) {
    if (t->size() <= n) return t;
    return std::make_shared<const soil_profile::SoilLayers>(
        soil_profile::SoilLayers::ordinary(std::vector<soil_profile::LayerRow>(t->rows.begin(), t->rows.begin() + n)));
}

}  // namespace

soil_profile::PileModel build_model(const Project& proj, const BuildOptions& option, const ProjectAttributes& attrs) {
    check_model_input(proj);

    // 1. Regime and options.
    const std::string units = proj.options.units;
    const double gamma_w = gamma_w_of(units);
    std::string loading;
    if (!option.loading)
        loading = std::string(loading_of(proj));
    else
        loading = pycurves::validate_loading(*option.loading, "build_model");
    const bool use_layering = option.use_layering.value_or(proj.options.use_layering_correction);

    // 2. Mesh: node depths are products i·h, never a running sum.
    std::int64_t N = proj.options.n_increments;
    if (N == 0) N = 100;
    double length = proj.pile_total_length;
    if (length == 0.0) length = 1.0;
    const double h = length / static_cast<double>(N);
    const auto n_nodes = static_cast<std::size_t>(N) + 1;
    const double free = proj.pile_head_above_ground;
    std::vector<double> depth_head(n_nodes);
    for (std::size_t i = 0; i < n_nodes; ++i) depth_head[i] = static_cast<double>(i) * h;

    // 3. Axis and soil depth.
    const bool incl_slope = incl_slope_of(proj, attrs);
    const double cos_batter = cos_batter_of(proj, incl_slope);
    const bool along_axis = along_axis_of(attrs);
    std::vector<double> x_soil(n_nodes);
    for (std::size_t i = 0; i < n_nodes; ++i) x_soil[i] = x_soil_of(depth_head[i], free, cos_batter, along_axis);

    // 4. Slope.
    const double theta = theta_eff(proj, incl_slope, option.slope_deg);
    const bool slope_in_load = slope_in_load_dir_of(proj);

    // 5. Layer tables.
    soil_profile::LayerTablePtr layers = soil_profile::layer_table(proj);
    const double z_tip = x_soil.empty() ? 0.0 : x_soil.back();
    soil_profile::LayerTablePtr layers_node = soil_profile::layers_within_pile(layers, z_tip);
    std::optional<double> wt;
    if (proj.water_table_depth) wt = static_cast<double>(*proj.water_table_depth);
    if (wt && !soil_profile::called_from_mirtuska(attrs.host)) {
        layers = soil_profile::split_layers_at_wt(layers, *wt);
        layers_node = soil_profile::layers_within_pile(layers, z_tip);
    }

    // 6. Section values node by node.
    std::vector<double> EI(n_nodes, 0.0), b(n_nodes, 0.0), c_fiber(n_nodes, 0.0), area_sec(n_nodes, 0.0),
        e_mod(n_nodes, 0.0), i_sec(n_nodes, 0.0);
    std::vector<bool> zero_stress(n_nodes, false);
    std::vector<std::optional<Section>> node_section;
    std::vector<const Section*> node_sections;
    node_section.reserve(n_nodes);
    for (std::size_t i = 0; i < n_nodes; ++i) {
        const double d = depth_head[i];
        const sp::EIb eb = sp::ei_b_at_depth(proj, d, units);
        EI[i] = eb.EI;
        b[i] = eb.b;
        const Section* sec = sp::section_at_depth(proj, d);
        check_width(b[i], d, sec);
        node_sections.push_back(sec);
        node_section.push_back(sec ? std::optional<Section>(*sec) : std::nullopt);
        const auto g = sp::stress_geom_at_depth(proj, d, units);
        if (!g || g->c <= 0 || g->A <= 0 || !(g->E > 0)) continue;
        c_fiber[i] = g->c;
        area_sec[i] = g->A;
        e_mod[i] = g->E;
        const auto in = sp::stress_inertia_at_depth(proj, d, units);
        i_sec[i] = (in && *in != 0.0) ? *in : 0.0;
        zero_stress[i] = (g->E == sp::CONCRETE_E_FOR_STRESS) && (i == n_nodes - 1);
    }

    // 7. Width at a soil depth for the equivalent-depth integrals; a
    // prismatic section's width is found once per call.
    std::unordered_map<const Section*, double> section_widths;
    auto b_of_z = [&](double z) -> double {
        const auto [sec, frac] = sp::section_and_frac(proj, z + free);
        (void)frac;
        if (auto it = section_widths.find(sec); sec && it != section_widths.end()) return it->second;
        const double bz = sp::ei_b_at_depth(proj, z + free, units).b;
        check_width(bz, z + free, sec);
        if (sec && soil_profile::SECTION_WIDTH_MEMO.get() && soil_profile::is_prismatic_section(*sec))
            section_widths.emplace(sec, bz);
        return bz;
    };

    // 8. Equivalent depths.
    const layering::EqDepths keq =
        layering::equivalent_depths(proj, *layers, wt, gamma_w, layering::FnRef(b_of_z), loading, z_tip, use_layering);

    // 9. Curves node by node.
    const std::vector<PyModifier> pymods = active_pymods(proj);
    CurveList curves;
    curves.reserve(n_nodes);
    Map massive_ei_cache;
    const soil_profile::LayerTablePtr select = first_rows(soil_profile::node_selection_table(layers), layers_node->size());
    const soil_profile::SoilLayers& L = *layers;
    const soil_profile::SoilLayers& P = *select;
    const std::int64_t n_cycles = proj.options.n_cycles == 0 ? 100 : proj.options.n_cycles;
    const pycurves::Loading regime = pycurves::loading_from(loading);
    const units::System system_of_units = units::system_from(units);
    for (std::size_t i = 0; i < n_nodes; ++i) {
        double z = x_soil[i];
        if (z < -1e-09) {
            curves.emplace_back();
            continue;
        }
        z = std::max(z, 0.0);
        soil_profile::MatRef mat = soil_profile::material_at(P, z).material;
        if (!mat) {
            curves.emplace_back();
            continue;
        }
        soil_profile::MatRef mb = soil_profile::boundary_ulp_mat(P, z);
        if (!mb) mb = soil_profile::boundary_avg_mat(P, z, 1e-09, true);
        if (mb) {
            mat = mb;
        } else if (soil_profile::model_of(mat) != "user_py" && !(cos_batter < 1.0)) {
            const std::ptrdiff_t lf = row_at(L, z);
            const auto [i0, ik] = soil_profile::sublayer_run(L, lf);
            if (ik > i0 && L[i0].z_top < z && z < L[ik].z_bot && L[lf].material &&
                L[lf].material->model_key == soil_profile::model_of(mat)) {
                if (soil_profile::MatRef mk = soil_profile::continuous_material(L, lf, z)) mat = mk;
            }
        } else {
            if (soil_profile::MatRef mk = soil_profile::continuous_material(P, row_at(P, z), z)) mat = mk;
        }
        mat = soil_profile::zero_strength_rock_boundary(P, z, mat);
        const auto li = static_cast<std::size_t>(row_at(P, z));
        const double sv = soil_profile::sigma_v_eff_at(L, z, wt, gamma_w);
        const double gavg = z > 0 ? sv / z : 0.0;
        const double x_eq = layering::node_depth(keq, L, li, z);
        const std::string mk_li(soil_profile::model_of(mat));
        std::size_t k0 = li;
        while (k0 > 0 && L[k0 - 1].material && L[k0 - 1].material->model_key == mk_li) --k0;
        const double stack_top = L[k0].z_top;
        const bool liq_bur = (mk_li == "liquefied_sand" || mk_li == "liquefied_sand_hybrid") &&
                             soil_profile::liq_peak(L, li, mk_li) > 1e-09;
        const double ep_ip = mk_li == "massive_rock"
                                 ? massive_rock_initial_ei(node_sections[i], units, EI[i], massive_ei_cache, false,
                                                            option.section_ei)
                                 : EI[i];
        const std::optional<double> zp = i > 0 ? std::optional<double>(x_soil[i - 1]) : std::nullopt;

        pycurves::PyGeom g;
        g.b = b[i];
        g.x_act = z;
        g.x_eq = x_eq;
        g.sigma_v_eff = sv;
        g.gamma_eff_avg = gavg;
        g.loading = regime;
        g.x_head = cos_batter < 1.0 ? depth_head[i] : z + free;
        g.n_cycles = n_cycles;
        g.cu_avg = soil_profile::cu_avg_at(L, z);
        g.units = system_of_units;
        g.theta = theta;
        g.slope_in_load_dir = slope_in_load;
        g.x_layer = std::max(z - soil_profile::top_xr(L, k0, mk_li, stack_top), 0.0);
        g.x_layer_axis = std::max((depth_head[i] - free) - stack_top, 0.0);
        g.liq_buried = liq_bur;
        g.gamma_layer = soil_profile::gamma_eff_at(mat, z, wt, gamma_w);
        g.ep_ip = ep_ip;
        g.cu_wedge = cu_wedge_of(L, zp, static_cast<std::ptrdiff_t>(li), z, mat);

        mat = soil_profile::iso_mat(mat, L, li, z, b[i], wt, gamma_w, units, z_tip);
        OptionalCurve cv;
        try {
            cv = pycurves::build_curve(mat->model_key, mat->params, g);
        } catch (const NotImplementedError&) {
            cv.reset();
        }
        if (soil_profile::boundary_null_spring(P, z)) {
            curves.emplace_back();
            continue;
        }
        if (cv && !pymods.empty()) {
            const PyMultipliers k = py_mult_at(pymods, depth_pymod(depth_head[i], x_soil[i], free, cos_batter));
            if (auto newer = apply_py_mult(*cv, k.pm, k.ym)) {
                if (soil_profile::contains_key(soil_profile::PMYM_MOVEMENT_MODELS, mat->model_key))
                    newer->basis_pmym = std::make_shared<const pycurves::BasisPmym>(pycurves::BasisPmym{*cv, k.pm, k.ym});
                cv = std::move(*newer);
            }
        }
        curves.push_back(std::move(cv));
    }

    // 10. Two-sided slope: the -y branches from the left side.
    if (!option.slope_deg && two_sided_slope(proj))
        attach_left_branches(proj, curves, loading, use_layering, attrs, option.section_ei);

    // 11. Stress inertia where the section gives none: EI / E.
    if (sp::stress_rules_2026()) {
        for (std::size_t i = 0; i < n_nodes; ++i) {
            const double q = EI[i] / (e_mod[i] > 0 ? e_mod[i] : 1.0);
            if (i_sec[i] == 0 && c_fiber[i] > 0 && e_mod[i] > 0) i_sec[i] = q;
        }
    }

    // 12. The model.
    soil_profile::PileModel m;
    m.h = h;
    m.length = length;
    m.n_nodes = static_cast<std::int64_t>(n_nodes);
    m.depth_below_head = std::move(depth_head);
    m.x_soil = std::move(x_soil);
    m.EI = std::move(EI);
    m.b = std::move(b);
    m.curves = std::move(curves);
    m.node_section = std::move(node_section);
    m.c_fiber = std::move(c_fiber);
    m.area_sec = std::move(area_sec);
    m.e_mod = std::move(e_mod);
    m.i_sec = std::move(i_sec);
    m.zero_stress = std::move(zero_stress);
    List eq_top, eq_apply;
    for (double v : keq.eq_top) eq_top.emplace_back(v);
    for (bool v : keq.eq_apply) eq_apply.emplace_back(v);
    m.info.set("loading", Value(loading));
    m.info.set("use_layering", Value(use_layering));
    m.info.set("units", Value(units));
    m.info.set("eq_top", Value(std::move(eq_top)));
    m.info.set("eq_apply", Value(std::move(eq_apply)));
    m.info.set("free", Value(free));
    m.layers = layers;
    return m;
}

}  // namespace kelvara::core::model

#include "core/model/curve_at_depth.h"

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/model/node_curve_geometry.h"
#include "core/soil_models/curve_factory.h"
#include "core/section_props/depth_queries.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/boundary_rules.h"
#include "core/soil_profile/iso_context.h"
#include "core/soil_profile/material.h"
#include "core/soil_profile/material_at.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/stress.h"
#include "core/soil_profile/sublayers.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::model {

namespace an = soil_profile;
namespace sp = section_props;

namespace {

// What the build left in the model for the curves at any depth; a model
// made without one is refused as a model without its first table.
const ModelContext& build_context(const PileModel& model) {
    if (!model.layers) throw KeyError("'layers'");
    if (!model.context) throw KeyError("'eq_top'");
    return *model.context;
}

void curve_at_depth_check_width(double b, double depth) {
    if (!std::isfinite(b) || b <= 0.0)
        throw ValueError("Pile width at depth " + repr_float(depth) +
                         " below the pile head must be a finite number greater than zero (entered " +
                         repr_float(b) + ").");
}

// The material of a printed depth and its row of the layer table: the
// material the node rules give a node at that depth, so that a curve printed
// on a layer boundary is the one the solution used there (the lower layer's,
// averaged where the boundary averages), whichever other depths are printed.
struct PrintedMaterial {
    an::MatRef mat;
    std::size_t row = 0;
};

// A boundary's material, else the material continuing down the layer stack.
PrintedMaterial printed_material(const an::SoilLayers& L, double z, const an::MatRef& ordinary) {
    PrintedMaterial pm{ordinary, L.size() - 1};
    for (std::size_t i = 0; i < L.size(); ++i)
        if (L[i].z_top <= z && z < L[i].z_bot) {
            pm.row = i;
            break;
        }
    an::MatRef mb = an::boundary_ulp_mat(L, z);
    if (!mb) mb = an::boundary_avg_mat(L, z);
    if (mb) {
        pm.mat = mb;
    } else if (an::MatRef mi = an::continuous_material(L, static_cast<std::ptrdiff_t>(pm.row), z)) {
        pm.mat = mi;
    }
    pm.mat = an::zero_strength_rock_boundary(L, z, pm.mat);
    return pm;
}

// The curve of mat at the printed place, with the modification table read
// at the vertical depth below the head; none where no builder applies.
OptionalCurve printed_curve(const Project& proj, const detail::CurveSetting& s, const detail::NodePlace& p, an::MatRef mat,
                            double z_tip, double free) {
    const pycurves::PyGeom g = detail::node_curve_geometry(s, p, mat);
    mat = an::iso_mat(mat, s.layers, p.row, p.z, p.b, s.wt, s.gamma_w, s.units, z_tip);
    OptionalCurve cv;
    try {
        cv = soil_models::build_curve(mat->model_key, mat->params, g);
    } catch (const NotImplementedError&) {
        return std::nullopt;
    }
    const std::vector<PyModifier> pymods = detail::active_pymods(proj);
    if (cv && !pymods.empty()) {
        const detail::PyMultipliers k = detail::py_mult_at(pymods, p.z + free);
        if (auto newer = detail::apply_py_mult(*cv, k.pm, k.ym)) cv = std::move(*newer);
    }
    return cv;
}

// The deepest printed depth above z.
std::optional<double> previous_printed_depth(const std::optional<std::vector<double>>& printed_depths, double z) {
    std::optional<double> printed_zp;
    if (printed_depths)
        for (double d : *printed_depths)
            if (d < z && (!printed_zp || d > *printed_zp)) printed_zp = d;
    return printed_zp;
}

// The -y branch of a two-sided slope: the curve built at the left side's
// angle.
void take_left_branch(pycurves::PyCurve& cv, const pycurves::PyCurve& left_side, double left_deg) {
    cv.p_up_of_y = left_side.p_up_of_y ? left_side.p_up_of_y : left_side.p_of_y;
    Map info = cv.info;
    info.erase("_vec");
    info.erase("_vec_up");
    info.set("cabang_neg_dari_kiri", Value(left_deg));
    cv.info = std::move(info);
}

}  // namespace

OptionalCurve curve_at_depth(const Project& proj, PileModel& model, double z_in, const std::optional<std::string>& loading_in,
                     const std::optional<std::vector<double>>& printed_depths, std::optional<double> slope_deg,
                     const ProjectAttributes& attrs, const MphiBuilder& section_ei) {
    // 1. What the build left in the model.
    const ModelContext& t = build_context(model);
    const an::SoilLayers& L = *model.layers;
    const std::string& units = t.units;
    const double free = t.free;

    // 2. Loading: the given one, else the model's; always checked.
    const std::string loading =
        pycurves::validate_loading((loading_in && !loading_in->empty()) ? *loading_in
                                                                        : std::string(loading_name(t.loading)),
                                   "curve_at_depth");

    // 3.
    const double gamma_w = detail::gamma_w_of(units);
    std::optional<double> wt;
    if (proj.water_table_depth) wt = static_cast<double>(*proj.water_table_depth);
    const double z = std::max(z_in, 0.0);

    // 4. Material and row.
    const an::MatRef ordinary = an::material_at(L, z).material;
    if (!ordinary) return std::nullopt;
    const PrintedMaterial pm = printed_material(L, z, ordinary);
    an::MatRef mat = pm.mat;
    const std::size_t li = pm.row;

    // 5.-8.
    const double x_eq = t.eq_apply.at(li) ? t.eq_top.at(li) + (z - L[li].z_top) : z;
    const sp::EIb eb = sp::ei_b_at_depth(proj, z + free, units);
    curve_at_depth_check_width(eb.b, z + free);

    // 9.
    const bool incl = incl_slope_of(proj, attrs);
    const double theta = theta_eff(proj, incl, slope_deg);
    const double cos_batter = cos_batter_of(proj, incl);

    // 10.-11. The previous printed depth; massive rock takes the section's
    // top EI for an elastic section.
    const std::optional<double> printed_zp = previous_printed_depth(printed_depths, z);

    // 12.
    detail::NodePlace place;
    place.z = z;
    place.row = li;
    place.b = eb.b;
    place.x_eq = x_eq;
    place.x_head = detail::head_axis_depth(attrs, z, free, cos_batter);
    place.axis_below_ground = cos_batter != 0.0 ? z / cos_batter : z;
    place.depth_above = printed_zp;
    place.section = sp::section_at_depth(proj, z + free);
    place.EI = eb.EI;
    const detail::CurveSetting setting{.layers = L,
                                       .wt = wt,
                                       .gamma_w = gamma_w,
                                       .units = units,
                                       .loading = pycurves::loading_from(loading),
                                       .n_cycles = proj.options.n_cycles == 0 ? 100 : proj.options.n_cycles,
                                       .system = units::system_from(units),
                                       .theta = theta,
                                       .slope_in_load_dir = detail::slope_in_load_dir_of(proj),
                                       .section_ei = section_ei,
                                       .massive_rock_memo = model.massive_rock.initial_ei,
                                       .printed = true};
    // 13.-16.
    const double z_tip = model.x_soil.empty() ? 0.0 : model.x_soil.back();
    OptionalCurve cv = printed_curve(proj, setting, place, std::move(mat), z_tip, free);

    // 17. Two-sided slope at this depth.
    if (cv && !slope_deg && two_sided_slope(proj)) {
        const double left_deg = static_cast<double>(proj.ground_slope_angle_left.value());
        const OptionalCurve left_side = curve_at_depth(proj, model, z, loading, printed_depths, left_deg, attrs, section_ei);
        if (left_side) take_left_branch(*cv, *left_side, left_deg);
    }
    return cv;
}

double printed_tip_depth(const Project& proj, const ProjectAttributes& attrs) {
    const bool incl = incl_slope_of(proj, attrs);
    return static_cast<double>(proj.pile_total_length) * cos_batter_of(proj, incl);
}

}  // namespace kelvara::core::model

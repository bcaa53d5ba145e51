/*
 * Gathers into one PyGeom the stresses, depths, strengths and stiffness that a curve at a node
 * depends on, reading the layer table at the node's row and depth.
 */
#include "core/model/node_curve_geometry.h"

#include <algorithm>
#include <string>

#include "core/model/massive_rock.h"
#include "core/model/wedge_cohesion.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/strength.h"
#include "core/soil_profile/stress.h"

namespace kelvara::core::model {

namespace an = soil_profile;

pycurves::PyGeom detail::node_curve_geometry(const detail::CurveSetting& s, const detail::NodePlace& p, const an::MatRef& mat) {
    const an::SoilLayers& L = s.layers;
    const double z = p.z;
    const std::size_t li = p.row;
    const double sv = an::sigma_v_eff_at(L, z, s.wt, s.gamma_w);
    // The mean effective unit weight above z; at the ground surface it is 0 instead of a division
    // by zero.
    const double gavg = z > 0 ? sv / z : 0.0;
    const std::string_view mk = an::model_of(mat);
    // Climbs to the top row of the unbroken run sharing this model key. The key is compared, not
    // the material, so two different soils of one model count as one stack.
    std::size_t k0 = li;
    while (k0 > 0 && L[k0 - 1].material && L[k0 - 1].material->model_key == mk) --k0;
    const double stack_top = L[k0].z_top;
    const soil_models::LawTraits& law = soil_models::traits(mk);
    // The peak must exceed a tiny threshold, so a rounding residue does not count as buried.
    const bool liq_bur = law.is_liquefied && an::liq_peak(L, li, mk) > 1e-09;
    const double ep_ip = law.initial_modulus_from_pile_ei ? detail::massive_rock_initial_ei(p.section, s.units, p.EI, s.massive_rock_memo,
                                                                                s.printed, s.section_ei)
                                              : p.EI;

    pycurves::PyGeom g;
    g.b = p.b;
    g.x_act = z;
    g.x_eq = p.x_eq;
    g.sigma_v_eff = sv;
    g.gamma_eff_avg = gavg;
    g.loading = s.loading;
    g.x_head = p.x_head;
    g.n_cycles = s.n_cycles;
    g.cu_avg = an::cu_avg_at(L, z);
    g.units = s.system;
    g.theta = s.theta;
    g.slope_in_load_dir = s.slope_in_load_dir;
    // Clamped at 0, so a reference top below z cannot give a negative depth.
    g.x_layer = std::max(z - an::top_xr(L, k0, mk, stack_top), 0.0);
    g.x_layer_axis = std::max(p.axis_below_ground - stack_top, 0.0);
    g.liq_buried = liq_bur;
    // Only the unit weight follows the substitute material; every other entry uses mat or the
    // layer table.
    g.gamma_layer = an::gamma_eff_at(p.unit_weight_material ? p.unit_weight_material : mat, z, s.wt, s.gamma_w);
    g.ep_ip = ep_ip;
    g.cu_wedge = detail::cu_wedge_of(L, p.depth_above, static_cast<std::ptrdiff_t>(li), z, mat);
    return g;
}

}  // namespace kelvara::core::model

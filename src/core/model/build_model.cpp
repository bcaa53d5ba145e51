#include "core/model/build_model.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/layering/model_depths.h"
#include "core/model/node_curve_geometry.h"
#include "core/soil_models/curve_factory.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_props/switches.h"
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

// The row of z: the first with top <= z < bottom, else the last (-1 for an
// empty table).
std::ptrdiff_t row_at(const an::SoilLayers& t, double z) {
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
an::LayerTablePtr first_rows(const an::LayerTablePtr& t, std::size_t n) {
    if (t->size() <= n) return t;
    return std::make_shared<const an::SoilLayers>(
        an::SoilLayers::ordinary(std::vector<an::LayerRow>(t->rows.begin(), t->rows.begin() + n)));
}

// What the steps of one build share: the options in force, the mesh, the
// pile axis and the layer tables.
struct BuildContext {
    std::string units;
    double gamma_w = 0.0;
    std::string loading;
    bool use_layering = false;
    double length = 0.0, h = 0.0, free = 0.0;
    std::size_t n_nodes = 0;
    std::vector<double> depth_head, x_soil;
    double cos_batter = 1.0, theta = 0.0;
    bool slope_in_load = true;
    an::LayerTablePtr layers, layers_node;
    std::optional<double> wt;
    double z_tip = 0.0;
};

// Regime and options, then the mesh along the axis and the soil depth of
// each node. Node depths are products i·h, never a running sum.
BuildContext mesh_pile(const Project& proj, const BuildOptions& option, const ProjectAttributes& attrs) {
    BuildContext c;
    c.units = proj.options.units;
    c.gamma_w = detail::gamma_w_of(c.units);
    if (!option.loading)
        c.loading = std::string(loading_of(proj));
    else
        c.loading = pycurves::validate_loading(*option.loading, "build_model");
    c.use_layering = option.use_layering.value_or(proj.options.use_layering_correction);

    const PileMesh mesh = pile_mesh(proj);
    c.length = mesh.length;
    c.h = mesh.h;
    c.n_nodes = mesh.n_nodes;
    c.free = proj.pile_head_above_ground;
    c.depth_head.resize(c.n_nodes);
    for (std::size_t i = 0; i < c.n_nodes; ++i) c.depth_head[i] = mesh.depth(i);

    const bool incl_slope = incl_slope_of(proj, attrs);
    c.cos_batter = cos_batter_of(proj, incl_slope);
    const bool along_axis = along_axis_of(attrs);
    c.x_soil.resize(c.n_nodes);
    for (std::size_t i = 0; i < c.n_nodes; ++i)
        c.x_soil[i] = x_soil_of(c.depth_head[i], c.free, c.cos_batter, along_axis);

    c.theta = theta_eff(proj, incl_slope, option.slope_deg);
    c.slope_in_load = detail::slope_in_load_dir_of(proj);
    return c;
}

// The layer table, cut at the water table unless a pile-group host builds
// the project, and its rows within the pile.
void read_layers(const Project& proj, const ProjectAttributes& attrs, BuildContext& c) {
    c.layers = an::layer_table(proj);
    c.z_tip = c.x_soil.empty() ? 0.0 : c.x_soil.back();
    c.layers_node = an::layers_within_pile(c.layers, c.z_tip);
    if (proj.water_table_depth) c.wt = static_cast<double>(*proj.water_table_depth);
    if (c.wt && !an::built_by_group_host(attrs.host)) {
        c.layers = an::split_layers_at_wt(c.layers, *c.wt);
        c.layers_node = an::layers_within_pile(c.layers, c.z_tip);
    }
}

// Stiffness, width, section and printed-stress geometry of each node.
struct NodeSections {
    std::vector<double> EI, b, c_fiber, area_sec, e_mod, i_sec;
    std::vector<bool> zero_stress;
    std::vector<std::shared_ptr<const Section>> node_section;
    std::vector<const Section*> sections;
};

// Whether nothing of the section changes along it: no bottom-end value
// other than zero. is_prismatic_section is not enough here: it compares a
// bottom value with its own top field only, and a bottom area equal to the
// top area can still give a bottom depth unlike the top one.
bool uniform_along(const Section& sec) {
    constexpr std::string_view SUFFIX = "_bottom";
    for (const auto& [name, v] : sec.params) {
        if (!std::string_view(name).ends_with(SUFFIX)) continue;
        try {
            if (an::param_number(sec.params, name) != 0.0) return false;
        } catch (const Error&) {
            return false;
        }
    }
    return true;
}

// What a node takes from its section at depth d.
struct NodeSectionValues {
    sp::EIb eb;
    std::optional<sp::StressGeom> g;
    std::optional<double> inertia;  // read only where g is usable
};

bool usable_stress_geom(const std::optional<sp::StressGeom>& g) {
    return g && !(g->c <= 0) && !(g->A <= 0) && g->E > 0;
}

NodeSectionValues node_section_values(const Project& proj, double d, const std::string& units, const Section* sec) {
    NodeSectionValues v;
    v.eb = sp::ei_b_at_depth(proj, d, units);
    check_width(v.eb.b, d, sec);
    v.g = sp::stress_geom_at_depth(proj, d, units);
    if (usable_stress_geom(v.g)) v.inertia = sp::stress_inertia_at_depth(proj, d, units);
    return v;
}

// A section met by the nodes: its one copy for the model, and, for a
// section uniform along its length, the values its first node found.
struct SectionSeen {
    const Section* sec = nullptr;
    std::shared_ptr<const Section> copy;
    bool uniform = false;
    std::optional<NodeSectionValues> values;
};

NodeSections section_values(const Project& proj, const BuildContext& c) {
    const std::size_t n_nodes = c.n_nodes;
    NodeSections ns;
    ns.EI.assign(n_nodes, 0.0);
    ns.b.assign(n_nodes, 0.0);
    ns.c_fiber.assign(n_nodes, 0.0);
    ns.area_sec.assign(n_nodes, 0.0);
    ns.e_mod.assign(n_nodes, 0.0);
    ns.i_sec.assign(n_nodes, 0.0);
    ns.zero_stress.assign(n_nodes, false);
    ns.node_section.reserve(n_nodes);
    ns.sections.reserve(n_nodes);
    std::vector<SectionSeen> seen;
    for (std::size_t i = 0; i < n_nodes; ++i) {
        const double d = c.depth_head[i];
        const Section* sec = sp::section_at_depth(proj, d);
        SectionSeen* s = nullptr;
        if (sec) {
            auto it = std::find_if(seen.begin(), seen.end(), [&](const SectionSeen& e) { return e.sec == sec; });
            if (it == seen.end()) {
                seen.push_back({sec, std::make_shared<const Section>(*sec), uniform_along(*sec), std::nullopt});
                it = seen.end() - 1;
            }
            s = &*it;
        }
        NodeSectionValues computed;
        const NodeSectionValues* v = nullptr;
        if (s && s->uniform) {
            if (!s->values) s->values = node_section_values(proj, d, c.units, sec);
            v = &*s->values;
        } else {
            computed = node_section_values(proj, d, c.units, sec);
            v = &computed;
        }
        ns.EI[i] = v->eb.EI;
        ns.b[i] = v->eb.b;
        ns.sections.push_back(sec);
        ns.node_section.push_back(s ? s->copy : nullptr);
        if (!usable_stress_geom(v->g)) continue;
        const sp::StressGeom& g = *v->g;
        ns.c_fiber[i] = g.c;
        ns.area_sec[i] = g.A;
        ns.e_mod[i] = g.E;
        ns.i_sec[i] = (v->inertia && *v->inertia != 0.0) ? *v->inertia : 0.0;
        ns.zero_stress[i] = (g.E == sp::CONCRETE_E_FOR_STRESS) && (i == n_nodes - 1);
    }
    return ns;
}

// The equivalent depths, with the width at a soil depth for their
// integrals; a prismatic section's width is found once per call.
layering::EqDepths equivalent_depths_of(const Project& proj, const BuildContext& c) {
    const std::string& units = c.units;
    const double free = c.free;
    // A pile has a few sections and the integrals ask the width at each of
    // their points: a short list, searched from its start, finds a section
    // sooner than a hash table.
    std::vector<std::pair<const Section*, double>> section_widths;
    // A pile of one section is that section at every depth: once its width
    // is kept, no depth needs the search.
    const bool one_section = proj.sections.size() == 1;
    auto b_of_z = [&](double z) -> double {
        if (one_section && !section_widths.empty()) return section_widths.front().second;
        const auto [sec, frac] = sp::section_and_frac(proj, z + free);
        (void)frac;
        if (sec)
            for (const auto& [known, width] : section_widths)
                if (known == sec) return width;
        const double bz = sp::ei_b_at_depth(proj, z + free, units).b;
        check_width(bz, z + free, sec);
        if (sec && an::SECTION_WIDTH_MEMO.get() && an::is_prismatic_section(*sec)) section_widths.emplace_back(sec, bz);
        return bz;
    };
    return layering::equivalent_depths(proj, *c.layers, c.wt, c.gamma_w, layering::FnRef(b_of_z), c.loading, c.z_tip,
                                 c.use_layering);
}

// The material of a node at soil depth z: a boundary's where a boundary
// rule gives one, else the material continuing down the layer stack; none
// without soil.
an::MatRef node_material(const an::SoilLayers& L, const an::SoilLayers& P, double z, double cos_batter) {
    an::MatRef mat = an::material_at(P, z).material;
    if (!mat) return mat;
    an::MatRef mb = an::boundary_ulp_mat(P, z);
    if (!mb) mb = an::boundary_avg_mat(P, z, 1e-09, true);
    if (mb) {
        mat = mb;
    } else if (!soil_models::traits(an::model_of(mat)).is_user_curve && !(cos_batter < 1.0)) {
        const std::ptrdiff_t lf = row_at(L, z);
        const auto [i0, ik] = an::sublayer_run(L, lf);
        if (ik > i0 && L[i0].z_top < z && z < L[ik].z_bot && L[lf].material &&
            L[lf].material->model_key == an::model_of(mat)) {
            if (an::MatRef mk = an::continuous_material(L, lf, z)) mat = mk;
        }
    } else {
        if (an::MatRef mk = an::continuous_material(P, row_at(P, z), z)) mat = mk;
    }
    return an::zero_strength_rock_boundary(P, z, mat);
}

// What the curve of every node reads beside its own place.
struct CurveInputs {
    const detail::CurveSetting& setting;
    const an::SoilLayers& P;
    const layering::EqDepths& keq;
    const std::vector<PyModifier>& pymods;  // sorted by depth
};

// The curve of node i with material mat at soil depth z, its p-y
// modification applied; none on a null-spring boundary or where no builder
// applies.
OptionalCurve node_curve(const CurveInputs& in, const BuildContext& c, const NodeSections& ns, std::size_t i,
                         double z, an::MatRef mat) {
    const an::SoilLayers& L = in.setting.layers;
    const an::SoilLayers& P = in.P;
    detail::NodePlace place;
    place.z = z;
    place.row = static_cast<std::size_t>(row_at(P, z));
    place.b = ns.b[i];
    place.x_eq = layering::node_depth(in.keq, L, place.row, z);
    place.x_head = c.cos_batter < 1.0 ? c.depth_head[i] : z + c.free;
    place.axis_below_ground = c.depth_head[i] - c.free;
    place.depth_above = i > 0 ? std::optional<double>(c.x_soil[i - 1]) : std::nullopt;
    place.section = ns.sections[i];
    place.EI = ns.EI[i];
    const pycurves::PyGeom g = detail::node_curve_geometry(in.setting, place, mat);

    mat = an::iso_mat(mat, L, place.row, z, ns.b[i], c.wt, c.gamma_w, c.units, c.z_tip);
    OptionalCurve cv;
    try {
        cv = soil_models::build_curve(mat->model_key, mat->params, g);
    } catch (const NotImplementedError&) {
        cv.reset();
    }
    if (an::boundary_null_spring(P, z)) return std::nullopt;
    if (cv && !in.pymods.empty()) {
        const detail::PyMultipliers k = detail::py_mult_at_sorted(in.pymods, detail::depth_pymod(c.depth_head[i], c.x_soil[i], c.free, c.cos_batter));
        if (auto newer = detail::apply_py_mult(*cv, k.pm, k.ym)) {
            if (soil_models::traits(mat->model_key).multipliers_keep_basis)
                newer->basis_pmym = std::make_shared<const pycurves::BasisPmym>(pycurves::BasisPmym{*cv, k.pm, k.ym});
            cv = std::move(*newer);
        }
    }
    return cv;
}

// The curves node by node; none above the ground and where there is no soil.
CurveList node_curves(const Project& proj, const BuildOptions& option, const BuildContext& c, const NodeSections& ns,
                      const layering::EqDepths& keq) {
    const std::vector<PyModifier> pymods = detail::by_depth(detail::active_pymods(proj));
    CurveList curves;
    curves.reserve(c.n_nodes);
    EiMemo massive_ei_cache;
    const an::LayerTablePtr select = first_rows(an::node_selection_table(c.layers), c.layers_node->size());
    const an::SoilLayers& L = *c.layers;
    const an::SoilLayers& P = *select;
    const detail::CurveSetting setting{.layers = L,
                                       .wt = c.wt,
                                       .gamma_w = c.gamma_w,
                                       .units = c.units,
                                       .loading = pycurves::loading_from(c.loading),
                                       .n_cycles = proj.options.n_cycles == 0 ? 100 : proj.options.n_cycles,
                                       .system = units::system_from(c.units),
                                       .theta = c.theta,
                                       .slope_in_load_dir = c.slope_in_load,
                                       .section_ei = option.section_ei,
                                       .massive_rock_memo = massive_ei_cache,
                                       .printed = false};
    const CurveInputs in{setting, P, keq, pymods};
    for (std::size_t i = 0; i < c.n_nodes; ++i) {
        double z = c.x_soil[i];
        if (z < -1e-09) {
            curves.emplace_back();
            continue;
        }
        z = std::max(z, 0.0);
        an::MatRef mat = node_material(L, P, z, c.cos_batter);
        if (!mat) {
            curves.emplace_back();
            continue;
        }
        curves.push_back(node_curve(in, c, ns, i, z, std::move(mat)));
    }
    return curves;
}

// Stress inertia where the section gives none: EI / E.
void fill_stress_inertia(NodeSections& ns) {
    if (!sp::stress_rules_2026()) return;
    for (std::size_t i = 0; i < ns.EI.size(); ++i) {
        const double q = ns.EI[i] / (ns.e_mod[i] > 0 ? ns.e_mod[i] : 1.0);
        if (ns.i_sec[i] == 0 && ns.c_fiber[i] > 0 && ns.e_mod[i] > 0) ns.i_sec[i] = q;
    }
}

PileModel assemble_model(BuildContext& c, NodeSections& ns, CurveList curves, const layering::EqDepths& keq) {
    PileModel m;
    m.h = c.h;
    m.length = c.length;
    m.n_nodes = static_cast<std::int64_t>(c.n_nodes);
    m.depth_below_head = std::move(c.depth_head);
    m.x_soil = std::move(c.x_soil);
    m.EI = std::move(ns.EI);
    m.b = std::move(ns.b);
    m.curves = std::move(curves);
    m.node_section = std::move(ns.node_section);
    m.c_fiber = std::move(ns.c_fiber);
    m.area_sec = std::move(ns.area_sec);
    m.e_mod = std::move(ns.e_mod);
    m.i_sec = std::move(ns.i_sec);
    m.zero_stress = std::move(ns.zero_stress);
    m.context = ModelContext{.loading = pycurves::loading_from(c.loading),
                             .use_layering = c.use_layering,
                             .units = c.units,
                             .eq_top = keq.eq_top,
                             .eq_apply = keq.eq_apply,
                             .free = c.free};
    m.layers = c.layers;
    return m;
}

}  // namespace

PileMesh pile_mesh(const Project& proj) {
    std::int64_t N = proj.options.n_increments;
    if (N == 0) N = 100;
    PileMesh m;
    m.length = proj.pile_total_length;
    if (m.length == 0.0) m.length = 1.0;
    m.h = m.length / static_cast<double>(N);
    m.n_nodes = static_cast<std::size_t>(N) + 1;
    return m;
}

PileModel build_model(const Project& proj, const BuildOptions& option, const ProjectAttributes& attrs) {
    detail::check_model_input(proj);
    BuildContext c = mesh_pile(proj, option, attrs);
    read_layers(proj, attrs, c);
    NodeSections ns = section_values(proj, c);
    const layering::EqDepths keq = equivalent_depths_of(proj, c);
    CurveList curves = node_curves(proj, option, c, ns, keq);
    // A two-sided slope takes its -y branches from the left side.
    if (!option.slope_deg && two_sided_slope(proj))
        detail::attach_left_branches(proj, curves, c.loading, c.use_layering, attrs, option.section_ei);
    fill_stress_inertia(ns);
    return assemble_model(c, ns, std::move(curves), keq);
}

}  // namespace kelvara::core::model

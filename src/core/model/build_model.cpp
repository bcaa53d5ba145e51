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

namespace an = analysis;
namespace sp = section_props;

namespace {

// The row of z: the first with top <= z < bottom, else the last (-1 for an
// empty table).
std::ptrdiff_t baris_di(const an::TabelLapisan& t, double z) {
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].z_top <= z && z < t[i].z_bot) return static_cast<std::ptrdiff_t>(i);
    return static_cast<std::ptrdiff_t>(t.size()) - 1;
}

void cek_lebar(double b, double d, const Section* sec) {
    if (std::isfinite(b) && b > 0.0) return;
    std::string s = "Pile width at depth " + repr_float(d) + " below the pile head";
    if (sec) s += " (section " + repr_text(sec->name) + ")";
    throw ValueError(s + " must be a finite number greater than zero (entered " + repr_float(b) + ").");
}

// The selection table cut to its first n rows.
an::Tabel potong(const an::Tabel& t, std::size_t n) {
    if (t->size() <= n) return t;
    return std::make_shared<const an::TabelLapisan>(
        an::TabelLapisan::polos(std::vector<an::BarisLapisan>(t->rows.begin(), t->rows.begin() + n)));
}

}  // namespace

an::PileModel build_model(const Project& proj, const OpsiBangun& opsi, const AtributProyek& atr) {
    periksa_masukan_model(proj);

    // 1. Regime and options.
    const std::string units = proj.options.units;
    const double gamma_w = gamma_w_of(units);
    std::string loading;
    if (!opsi.loading)
        loading = std::string(loading_of(proj));
    else
        loading = py::cek_loading(*opsi.loading, "build_model");
    const bool use_layering = opsi.use_layering.value_or(proj.options.use_layering_correction);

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
    const bool incl_slope = incl_slope_of(proj, atr);
    const double cos_batter = _cos_batter(proj, incl_slope);
    const bool sumbu = sumbu_of(atr);
    std::vector<double> x_soil(n_nodes);
    for (std::size_t i = 0; i < n_nodes; ++i) x_soil[i] = x_soil_of(depth_head[i], free, cos_batter, sumbu);

    // 4. Slope.
    const double theta = theta_eff(proj, incl_slope, opsi.slope_deg);
    const bool slope_in_load = _arah_lereng_pycurves(proj);

    // 5. Layer tables.
    an::Tabel layers = an::_layer_table(proj);
    const double z_tip = x_soil.empty() ? 0.0 : x_soil.back();
    an::Tabel layers_node = an::_layers_dalam_tiang(layers, z_tip);
    std::optional<double> wt;
    if (proj.water_table_depth) wt = static_cast<double>(*proj.water_table_depth);
    if (wt && !an::_pemanggil_mirtuska(atr.host)) {
        layers = an::_pecah_lapis_di_mat(layers, *wt);
        layers_node = an::_layers_dalam_tiang(layers, z_tip);
    }

    // 6. Section values node by node.
    std::vector<double> EI(n_nodes, 0.0), b(n_nodes, 0.0), c_fiber(n_nodes, 0.0), area_sec(n_nodes, 0.0),
        e_mod(n_nodes, 0.0), i_sec(n_nodes, 0.0);
    std::vector<bool> teg_nol(n_nodes, false);
    std::vector<std::optional<Section>> node_section;
    std::vector<const Section*> seksi_node;
    node_section.reserve(n_nodes);
    for (std::size_t i = 0; i < n_nodes; ++i) {
        const double d = depth_head[i];
        const sp::EIb eb = sp::ei_b_at_depth(proj, d, units);
        EI[i] = eb.EI;
        b[i] = eb.b;
        const Section* sec = sp::section_at_depth(proj, d);
        cek_lebar(b[i], d, sec);
        seksi_node.push_back(sec);
        node_section.push_back(sec ? std::optional<Section>(*sec) : std::nullopt);
        const auto g = sp::stress_geom_at_depth(proj, d, units);
        if (!g || g->c <= 0 || g->A <= 0 || !(g->E > 0)) continue;
        c_fiber[i] = g->c;
        area_sec[i] = g->A;
        e_mod[i] = g->E;
        const auto in = sp::inersia_tegangan_at_depth(proj, d, units);
        i_sec[i] = (in && *in != 0.0) ? *in : 0.0;
        teg_nol[i] = (g->E == sp::E_BETON_TEG) && (i == n_nodes - 1);
    }

    // 7. Width at a soil depth for the equivalent-depth integrals; a
    // prismatic section's width is found once per call.
    std::unordered_map<const Section*, double> b_seksi;
    auto b_of_z = [&](double z) -> double {
        const auto [sec, frac] = sp::section_and_frac(proj, z + free);
        (void)frac;
        if (auto it = b_seksi.find(sec); sec && it != b_seksi.end()) return it->second;
        const double bz = sp::ei_b_at_depth(proj, z + free, units).b;
        cek_lebar(bz, z + free, sec);
        if (sec && an::_B_SEKSI_MEMO.get() && an::_seksi_prismatis(*sec)) b_seksi.emplace(sec, bz);
        return bz;
    };

    // 8. Equivalent depths.
    const an::KedalamanEq keq =
        an::kedalaman_ekuivalen(proj, *layers, wt, gamma_w, an::FnRef(b_of_z), loading, z_tip, use_layering);

    // 9. Curves node by node.
    const std::vector<PyModifier> pymods = _pymods_berlaku(proj);
    DaftarKurva curves;
    curves.reserve(n_nodes);
    Map massive_ei_cache;
    const an::Tabel pilih = potong(an::_tabel_pilih_node(layers), layers_node->size());
    const an::TabelLapisan& L = *layers;
    const an::TabelLapisan& P = *pilih;
    const std::int64_t n_cycles = proj.options.n_cycles == 0 ? 100 : proj.options.n_cycles;
    const py::Loading rezim = py::loading_from(loading);
    const units::System sistem = units::system_from(units);
    for (std::size_t i = 0; i < n_nodes; ++i) {
        double z = x_soil[i];
        if (z < -1e-09) {
            curves.emplace_back();
            continue;
        }
        z = std::max(z, 0.0);
        an::MatRef mat = an::_mat_at(P, z).material;
        if (!mat) {
            curves.emplace_back();
            continue;
        }
        an::MatRef mb = an::_boundary_ulp_mat(P, z);
        if (!mb) mb = an::_boundary_avg_mat(P, z, 1e-09, true);
        if (mb) {
            mat = mb;
        } else if (an::model_of(mat) != "user_py" && !(cos_batter < 1.0)) {
            const std::ptrdiff_t lf = baris_di(L, z);
            const auto [i0, ik] = an::_run_sublapisan(L, lf);
            if (ik > i0 && L[i0].z_top < z && z < L[ik].z_bot && L[lf].material &&
                L[lf].material->model_key == an::model_of(mat)) {
                if (an::MatRef mk = an::_mat_kontinu(L, lf, z)) mat = mk;
            }
        } else {
            if (an::MatRef mk = an::_mat_kontinu(P, baris_di(P, z), z)) mat = mk;
        }
        mat = an::_batas_batuan_kekuatan_nol(P, z, mat);
        const auto li = static_cast<std::size_t>(baris_di(P, z));
        const double sv = an::_sigma_v_eff(L, z, wt, gamma_w);
        const double gavg = z > 0 ? sv / z : 0.0;
        const double x_eq = an::kedalaman_node(keq, L, li, z);
        const std::string mk_li(an::model_of(mat));
        std::size_t k0 = li;
        while (k0 > 0 && L[k0 - 1].material && L[k0 - 1].material->model_key == mk_li) --k0;
        const double stack_top = L[k0].z_top;
        const bool liq_bur = (mk_li == "liquefied_sand" || mk_li == "liquefied_sand_hybrid") &&
                             an::_puncak_liq(L, li, mk_li) > 1e-09;
        const double ep_ip = mk_li == "massive_rock"
                                 ? _massive_rock_initial_ei(seksi_node[i], units, EI[i], massive_ei_cache, false,
                                                            opsi.section_ei)
                                 : EI[i];
        const std::optional<double> zp = i > 0 ? std::optional<double>(x_soil[i - 1]) : std::nullopt;

        py::PyGeom g;
        g.b = b[i];
        g.x_act = z;
        g.x_eq = x_eq;
        g.sigma_v_eff = sv;
        g.gamma_eff_avg = gavg;
        g.loading = rezim;
        g.x_head = cos_batter < 1.0 ? depth_head[i] : z + free;
        g.n_cycles = n_cycles;
        g.cu_avg = an::_cu_avg(L, z);
        g.units = sistem;
        g.theta = theta;
        g.slope_in_load_dir = slope_in_load;
        g.x_layer = std::max(z - an::_top_xr(L, k0, mk_li, stack_top), 0.0);
        g.x_layer_axis = std::max((depth_head[i] - free) - stack_top, 0.0);
        g.liq_buried = liq_bur;
        g.gamma_layer = an::_gamma_eff(mat, z, wt, gamma_w);
        g.ep_ip = ep_ip;
        g.cu_wedge = cu_wedge_of(L, zp, static_cast<std::ptrdiff_t>(li), z, mat);

        mat = an::_iso_mat(mat, L, li, z, b[i], wt, gamma_w, units, z_tip);
        Kurva cv;
        try {
            cv = py::build_curve(mat->model_key, mat->params, g);
        } catch (const NotImplementedError&) {
            cv.reset();
        }
        if (an::_boundary_null_spring(P, z)) {
            curves.emplace_back();
            continue;
        }
        if (cv && !pymods.empty()) {
            const Pengali k = _py_mult_at(pymods, _depth_pymod(depth_head[i], x_soil[i], free, cos_batter));
            if (auto baru = _apply_py_mult(*cv, k.pm, k.ym)) {
                if (an::berisi(an::_PMYM_GERAK, mat->model_key))
                    baru->_basis_pmym = std::make_shared<const py::BasisPmym>(py::BasisPmym{*cv, k.pm, k.ym});
                cv = std::move(*baru);
            }
        }
        curves.push_back(std::move(cv));
    }

    // 10. Two-sided slope: the -y branches from the left side.
    if (!opsi.slope_deg && _lereng_dua_sisi(proj))
        _pasang_cabang_kiri(proj, curves, loading, use_layering, atr, opsi.section_ei);

    // 11. Stress inertia where the section gives none: EI / E.
    if (sp::teg_2026()) {
        for (std::size_t i = 0; i < n_nodes; ++i) {
            const double q = EI[i] / (e_mod[i] > 0 ? e_mod[i] : 1.0);
            if (i_sec[i] == 0 && c_fiber[i] > 0 && e_mod[i] > 0) i_sec[i] = q;
        }
    }

    // 12. The model.
    an::PileModel m;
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
    m.teg_nol = std::move(teg_nol);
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

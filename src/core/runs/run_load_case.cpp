#include <cmath>
#include <cstdint>
#include <vector>

#include "core/model/massive_rock.h"
#include "core/model/py_multipliers.h"
#include "core/runs/acceptance.h"
#include "core/runs/curvature_limit.h"
#include "core/runs/load_scope.h"
#include "core/runs/loads.h"
#include "core/runs/runs.h"
#include "core/runs/runs_ei.h"
#include "core/runs/shear_flex.h"
#include "core/solver/solver.h"

namespace kelvara::core::runs {

namespace {

List daftar(const std::vector<double>& v) {
    List l;
    l.reserve(v.size());
    for (const double x : v) l.emplace_back(x);
    return l;
}

// The values of a per-node list the solver stored in its info map; none
// when the entry is missing or not a list of numbers.
std::optional<std::vector<double>> larik(const Map& info, std::string_view key) {
    const Value* v = info.get(key);
    if (!v || !v->is_list()) return std::nullopt;
    std::vector<double> out;
    out.reserve(v->as_list().size());
    for (const Value& x : v->as_list()) {
        if (!x.is_number()) return std::nullopt;
        out.push_back(x.to_double());
    }
    return out;
}

bool ada_bukan_nol(const Vektor& v) {
    if (!v) return false;
    for (const double x : *v)
        if (x != 0.0) return true;
    return false;
}

// The concentrated forces shown as the line load the finite-difference
// equations apply for them.
void cetak_beban_terpusat(solver::SolveResult& res, const std::vector<solver::ConcLoad>& conc) {
    if (conc.empty() || !res.w_dist || res.depth.size() <= 1) return;
    const auto N = static_cast<std::int64_t>(res.depth.size()) - 1;
    const double h = res.h;
    const double h4 = std::pow(h, 4);
    const auto k = solver::_conc_rhs_urut(&conc, N, h);
    std::vector<double> w(*res.w_dist);
    for (std::size_t j = 0; j < k.ii.size(); ++j) w[static_cast<std::size_t>(k.ii[j] - 2)] += k.vv[j] / h4;
    res.w_dist = std::move(w);
}

void tegangan(solver::SolveResult& res, const analysis::PileModel& model, double P) {
    if (!model.c_fiber || !model.e_mod) return;
    const auto& c = *model.c_fiber;
    const auto& E = *model.e_mod;
    const std::size_t n = res.moment.size();
    std::vector<double> s(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double A = model.area_sec && i < model.area_sec->size() ? (*model.area_sec)[i] : 0.0;
        const bool valid = c[i] != 0 && A != 0 && E[i] != 0;
        double I = valid ? model.EI[i] / (E[i] != 0 ? E[i] : 1.0) : 1.0;
        if (model.i_sec && valid && (*model.i_sec)[i] != 0) I = (*model.i_sec)[i];
        const double si = std::fabs(res.moment[i]) * c[i] / (I != 0 ? I : 1.0) + std::fabs(P) / (A != 0 ? A : 1.0);
        s[i] = valid && std::isfinite(si) ? si : 0.0;
        if (model.teg_nol && i < model.teg_nol->size() && (*model.teg_nol)[i]) s[i] = 0.0;
    }
    res.stress = Value(daftar(s));
}

void kekakuan_terpakai(solver::SolveResult& res) {
    const auto R = larik(res.info, "R_matriks");
    if (!R || R->size() != res.moment.size()) return;
    std::vector<double> kappa(R->size(), 0.0);
    for (std::size_t i = 0; i < R->size(); ++i)
        if ((*R)[i] != 0) kappa[i] = res.moment[i] / (*R)[i];
    res.ei = Value(daftar(*R));
    res.curvature = Value(daftar(kappa));
}

}  // namespace

analysis::LoadCaseResult run_load_case(Project& proj, analysis::PileModel& model, const PileHeadLoad& load,
                                       std::int64_t idx, bool force_pdelta, const TandaKasus& tanda,
                                       const model::PembangunMphi& section_ei) {
    sinkron_flag_beban(proj);
    model::DaftarKurva kurva;
    kurva.reserve(model.curves.size());
    for (const auto& c : model.curves) kurva.push_back(c ? c : model::Kurva(analysis::_KURVA_NOL()));
    const auto& o = proj.options;
    const double P = load.axial;
    kurva = model::_kurva_massive_thrust(proj, model, kurva, P, section_ei);

    solver::SolveArgs a;
    a.Px = force_pdelta || o.use_pdelta ? P : 0.0;
    a.head_bc = {static_cast<int>(load.load_type), static_cast<double>(load.v1), static_cast<double>(load.v2)};

    if (o.use_dist_load_single || o.use_dist_load_separate || tanda.lrfd_dist)
        a.w_dist = _dist_load_vector(proj, model, &load, tanda.lrfd_dist);
    std::optional<std::vector<solver::ConcLoad>> conc;
    if ((o.use_conc_load_single || o.use_conc_load_separate) && !tanda.lrfd_kombinasi)
        conc = _conc_loads(proj, model, &load);
    Vektor smove;
    if (o.use_soil_move_single || o.use_soil_move_separate) smove = _soil_move_vector(proj, model, &load);
    a.soil_move_gaya = _soil_move_gaya(proj, smove, &model);
    kurva = model::_kurva_gerak_tanah(kurva, smove ? &*smove : nullptr);

    FiturBatas batas = _fitur_batas(proj, model);
    auto [ei_of_M, adaptif] = _build_ei_of_M(proj, model, P, section_ei);

    const auto maks = static_cast<std::int64_t>(o.max_iterations);
    a.max_iter = maks == 0 ? 500 : maks;
    a.tol = _conv_tol(proj, model);
    a.max_deflection = _deflection_limit(proj, model);
    const auto beta = _shear_flex(proj, model);
    const auto beta_elem = _shear_flex_elem(proj, model, beta);

    a.EI = model.EI;
    a.b = model.b;
    a.curves.reserve(kurva.size());
    for (auto& c : kurva) a.curves.push_back(c ? std::move(*c) : analysis::_KURVA_NOL());
    a.length = model.length;
    a.conc_loads = conc;
    a.soil_move = smove;
    a.tip_shear_curve = std::move(batas.tip_shear_curve);
    a.tip_moment_curve = std::move(batas.tip_moment_curve);
    a.side_resist = std::move(batas.side_resist);
    a.ei_of_M = ei_of_M;
    if (ei_of_M) a.mphi_adaptive = adaptif;
    a.shear_flex = beta;
    a.shear_flex_elem = beta_elem;

    analysis::LoadCaseResult lc;
    lc.solve = solver::solve_pile(a);
    solver::SolveResult& res = lc.solve;

    if (conc) cetak_beban_terpusat(res, *conc);
    tegangan(res, model, P);
    kekakuan_terpakai(res);
    if (auto w = curvature_limit_info(res, ei_of_M)) res.info.set("curvature_limit_warning", std::move(*w));
    const bool beban_lain = (conc && !conc->empty()) || ada_bukan_nol(a.w_dist) || ada_bukan_nol(smove);
    _tandai_tak_stabil(proj, load, res, beban_lain);

    lc.index = idx;
    lc.bc_type = load.load_type;
    lc.v1 = load.v1;
    lc.v2 = load.v2;
    lc.axial = P;
    analysis::ringkas_solusi(lc);
    return lc;
}

}  // namespace kelvara::core::runs

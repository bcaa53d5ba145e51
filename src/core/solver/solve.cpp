// Entry of the pile solve: the tests that end a solve before any iteration,
// the set-up of grid, arrays and first-iteration soil moduli, the choice of
// path, then the iteration and the recovery of the result.
#include <cmath>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/solver/evaluation.h"
#include "core/solver/iteration.h"
#include "core/solver/timoshenko.h"

namespace kelvara::core::solver {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

bool ada_ei_nol(const std::optional<std::vector<analysis::FungsiEIPtr>>& ei_of_M) {
    if (!ei_of_M) return false;
    for (const auto& f : *ei_of_M)
        if (f && f->_ei_nol()) return true;
    return false;
}

void cek_panjang(std::string_view nama, std::size_t n, std::size_t nn) {
    if (n != nn)
        throw ValueError("solve_pile: " + std::string(nama) + " has " + std::to_string(n) + " entries; the pile has " +
                         std::to_string(nn) + " nodes");
}

// Refuses arguments a solve cannot work with, before any work.
void periksa_argumen(const SolveArgs& a) {
    const std::size_t nn = a.EI.size();
    if (nn < 2)
        throw ValueError("solve_pile: the pile needs at least one element (EI has " + std::to_string(nn) +
                         " entries)");
    if (!std::isfinite(a.length) || !(a.length > 0.0))
        throw ValueError("solve_pile: the pile length must be a positive finite number");
    for (std::size_t i = 0; i < nn; ++i)
        if (!std::isfinite(a.EI[i]) || !(a.EI[i] > 0.0))
            throw ValueError("solve_pile: EI must be positive and finite at every node (node " + std::to_string(i) +
                             ")");
    cek_panjang("b", a.b.size(), nn);
    cek_panjang("curves", a.curves.size(), nn);
    if (a.w_dist) cek_panjang("w_dist", a.w_dist->size(), nn);
    if (a.soil_move) cek_panjang("soil_move", a.soil_move->size(), nn);
    if (a.soil_move_gaya) cek_panjang("soil_move_gaya", a.soil_move_gaya->size(), nn);
    if (a.ei_of_M) cek_panjang("ei_of_M", a.ei_of_M->size(), nn);
    if (a.es_awal && std::holds_alternative<std::vector<double>>(*a.es_awal))
        cek_panjang("es_awal", std::get<std::vector<double>>(*a.es_awal).size(), nn);
}

void pisah_xy(const std::optional<KurvaUjung>& k, std::vector<double>& xs, std::vector<double>& vs) {
    xs.clear();
    vs.clear();
    if (!k) return;
    for (const auto& [x, v] : *k) {
        xs.push_back(x);
        vs.push_back(v);
    }
}

}  // namespace

SolveResult _hasil_ei_nol(const std::vector<double>& EI, double length,
                          const std::vector<analysis::FungsiEIPtr>& ei_of_M, double tol,
                          std::optional<double> max_deflection, std::int64_t max_iter) {
    const std::size_t n = EI.size();
    const double h = length / static_cast<double>(std::max<std::size_t>(n > 0 ? n - 1 : 0, 1));
    const std::vector<double> nol(n, 0.0);
    List simpul, R;
    for (std::size_t i = 0; i < ei_of_M.size(); ++i)
        if (ei_of_M[i] && ei_of_M[i]->_ei_nol()) simpul.emplace_back(static_cast<std::int64_t>(i));
    for (double v : EI) R.emplace_back(v);

    SolveResult r;
    r.converged = false;
    r.iterations = 1;
    r.h = h;
    r.depth.resize(n);
    for (std::size_t i = 0; i < n; ++i) r.depth[i] = static_cast<double>(i) * h;
    r.y = r.slope = r.moment = r.shear = r.soil_p = r.es = nol;
    r.max_dy = NaN;
    r.abort_reason = "ei_nol";
    r.info.set("N", Value(static_cast<std::int64_t>(n) - 1));
    r.info.set("length", Value(length));
    r.info.set("R", Value(R));
    r.info.set("R_matriks", Value(R));
    r.info.set("convergence_tol", Value(tol));
    r.info.set("deflection_limit", max_deflection ? Value(*max_deflection) : Value());
    r.info.set("max_iter", Value(max_iter));
    r.info.set("iter_akhir", Value(List{}));
    r.info.set("singular_node", Value());
    r.info.set("singular_pivot", Value());
    r.info.set("ei_nol_simpul", Value(std::move(simpul)));
    return r;
}

std::vector<double> _es_awal_terap(const EsAwal& es_awal, const std::vector<py::PyCurve>& curves) {
    if (const auto* v = std::get_if<std::vector<double>>(&es_awal)) return *v;
    const double nilai = std::get<double>(es_awal);
    std::vector<double> out(curves.size(), 0.0);
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const double pu = curves[i].pu;
        const double ada = pu != 0.0 ? pu : curves[i].es_initial;
        out[i] = ada != 0.0 ? nilai : 0.0;
    }
    return out;
}

SolveResult solve_pile(const SolveArgs& args) { return _solve_pile(args); }

SolveResult _solve_pile(const SolveArgs& a) {
    if (BATAL.is_set()) throw Dibatalkan(PESAN_BATAL);
    if (ada_ei_nol(a.ei_of_M)) return _hasil_ei_nol(a.EI, a.length, *a.ei_of_M, a.tol, a.max_deflection, a.max_iter);
    periksa_argumen(a);
    if (a.shear_flex) return _solve_dgn_geser(a);

    detail::Solusi s;
    s.args = &a;
    const std::size_t nn = a.EI.size();
    const std::int64_t N = static_cast<std::int64_t>(nn) - 1;
    s.N = N;
    s.h = a.length / static_cast<double>(N);
    s.h2 = s.h * s.h;
    s.Px = a.Px;
    const Teks pegas_bawaan = _UJUNG_PEGAS.get();
    const std::string_view pegas =
        (a.pegas_ujung && !a.pegas_ujung->empty()) ? std::string_view(*a.pegas_ujung) : pegas_bawaan.view();
    s.pegas = pegas == "matriks" ? PEGAS_MATRIKS : pegas == "rhs_pusat" ? PEGAS_RHS_PUSAT : PEGAS_LAIN;

    s.R = a.EI;
    if (_EI_KEPALA_KEMBAR && s.R.size() > 1) s.R[1] = s.R[0];
    s.w_dist = a.w_dist ? *a.w_dist : std::vector<double>(nn, 0.0);
    s.soil_move = a.soil_move ? *a.soil_move : std::vector<double>(nn, 0.0);
    s.sm_gaya = a.soil_move_gaya ? *a.soil_move_gaya : s.soil_move;
    s.y_real.assign(nn, 0.0);
    if (a.y_init && a.y_init->size() == nn) s.y_real = *a.y_init;
    if (a.R_init && a.R_init->size() == nn) s.R = *a.R_init;

    const bool jalur_kernel = _snb();
    auto ev = detail::buat_evaluasi(a, N, jalur_kernel);
    s.ev = ev.get();
    s.yrel.resize(nn);
    for (std::size_t m = 0; m < nn; ++m) s.yrel[m] = s.y_real[m] - s.soil_move[m];
    s.Es.resize(nn);
    s.ev->es_all(s.yrel, s.Es);
    s.Es_kurva0 = s.Es;
    if (a.es_awal) {
        s.Es = _es_awal_terap(*a.es_awal, a.curves);
        s.es_awal_ada = true;
    }
    s.Es_matriks = s.Es;
    s.R_matriks = s.R;
    s.st.ei_relax = _EI_RELAX;
    s.st.riwayat.reserve(6);

    const std::size_t M = nn + 4;
    s.u.assign(M, 0.0);
    for (std::size_t m = 0; m < nn; ++m) s.u[m + 2] = s.y_real[m];
    s.trib.assign(nn, 1.0);
    s.trib[N] = _TRIB_UJUNG.get();
    s.trib[0] = _TRIB_KEPALA.get();
    s.conc = _conc_rhs_urut(a.conc_loads ? &*a.conc_loads : nullptr, N, s.h);
    pisah_xy(a.tip_shear_curve, s.tipv_x, s.tipv_v);
    pisah_xy(a.tip_moment_curve, s.tipm_x, s.tipm_v);

    s.ab.resize(M * LDAB);
    s.work_ab.resize(M * LDAB);
    s.rhs.resize(M);
    s.x.resize(M);
    s.u_prev = s.u;
    s.ipiv.resize(M);
    for (auto* v : {&s.w_eff, &s.km_sm, &s.y_new, &s.dy_abs, &s.dy_vec, &s.dy_prev_vec, &s.R_prev, &s.dR_vec,
                    &s.y_ext, &s.R_ext})
        v->assign(nn, 0.0);

    detail::iterasi(s);
    return detail::pulihkan(s);
}

}  // namespace kelvara::core::solver

#include "core/special/stiffness.h"

#include <cmath>

#include "core/base/numtext.h"
#include "core/runs/acceptance.h"
#include "core/runs/runs.h"
#include "core/solver/switches.h"
#include "core/special/disp_step.h"
#include "core/special/run_notes.h"

namespace kelvara::core::special {

Value StopIterasiKmat::ke_nilai() const {
    Map m;
    m.set("code", Value(std::int64_t{45}));
    m.set("series", Value(series));
    m.set("loading_step", Value(loading_step));
    m.set("iterations", Value(iterations));
    m.set("iteration_limit", Value(iteration_limit));
    return Value(std::move(m));
}

Value StopTanpaSolusiKmat::ke_nilai() const {
    Map m;
    m.set("series", Value(series));
    m.set("loading_step", Value(loading_step));
    m.set("reason", Value(reason));
    m.set("deflection_limit", deflection_limit);
    return Value(std::move(m));
}

std::vector<double> _k_fracs(double n_in, double dist) {
    const std::int64_t n = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::trunc(n_in)));
    if (n == 1) return {1.0};
    std::vector<double> u;
    u.reserve(static_cast<std::size_t>(n));
    const double nf = static_cast<double>(n);
    if (static_cast<std::int64_t>(std::trunc(dist)) == 0) {
        const double a = 1.0 / nf;
        const double b = 1.0 - 1.0 / nf;
        const double ln_n = std::log(nf);
        for (std::int64_t i = 1; i <= n; ++i) {
            const double bl = b * std::log(static_cast<double>(i));
            const double q = bl / ln_n;
            u.push_back(a + q);
        }
    } else {
        for (std::int64_t i = 1; i <= n; ++i) u.push_back(static_cast<double>(i) / nf);
    }
    return u;
}

std::optional<std::string> _kmat_pita(const Project&, const std::vector<BarisKhusus>& k22, double tol) {
    std::optional<double> terkecil;
    for (const auto& r : k22) {
        const double m = std::fabs(r[0].to_double());
        if (m > 0.0 && (!terkecil || m < *terkecil)) terkecil = m;
    }
    if (!terkecil || tol <= 0.0) return std::nullopt;
    const double ratio = tol / *terkecil;
    if (ratio <= KMAT_PITA_AMBANG) return std::nullopt;
    return "Convergence tolerance is " + printf_float("%.3g", 100.0 * ratio) +
           " % of the smallest pile-head deflection in this table. K[2,2] = V/y with V prescribed, so the "
           "leading rows carry iteration residual rather than stiffness. Tighten the convergence tolerance if "
           "you need them.";
}

namespace {

BarisKhusus baris3(double a, double b, double c) { return BarisKhusus(List{Value(a), Value(b), Value(c)}); }

Value catatan(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }

HasilKhusus hitung(Project& proj, std::optional<double> nsteps, const LayananPanjang& layanan) {
    const SpecialAnalyses& sp = proj.special;
    analysis::PileModel model = runs::pile_model(proj);
    const std::int64_t opsi = sp.stiffness_option;
    std::int64_t n = sp.stiffness_points == 0 ? 11 : sp.stiffness_points;
    if (nsteps && *nsteps != 0.0) n = static_cast<std::int64_t>(std::trunc(*nsteps));
    const std::vector<double> u =
        _k_fracs(static_cast<double>(n), static_cast<double>(sp.stiffness_distribution));
    const PileHeadLoad* lc1 = proj.pile_head_loads.empty() ? nullptr : &proj.pile_head_loads.front();

    HasilKhusus hasil;
    if (opsi != 2 && !lc1) {
        hasil.set("k22", std::vector<BarisKhusus>{});
        hasil.set("k23", std::vector<BarisKhusus>{});
        return hasil;
    }
    const double V_max = lc1 ? std::fabs(static_cast<double>(lc1->v1)) : 0.0;
    double M_max = lc1 ? std::fabs(static_cast<double>(lc1->v2)) : 0.0;
    if (opsi == 0 && M_max == 0.0) M_max = proj.options.units == "US" ? 1.0 : 0.00011298482902;
    const double Px = lc1 ? static_cast<double>(lc1->axial) : 0.0;

    MasukanKhusus m;
    m.curves = kurva_dasar(proj, model, Px);
    m.mi = batas_iterasi(proj);
    m.tol = runs::_conv_tol(proj, model);
    std::tie(m.ei_of_M, m.mphi_adaptive) = runs::_build_ei_of_M(proj, model, Px);
    siapkan_beban(proj, model, m, layanan);

    std::vector<BarisKhusus> k22, k23;
    std::optional<Value> stop_iter, stop_ns;
    auto solve = [&](int kind, double v1, double v2) {
        const double batas = runs::_deflection_limit(proj, model);
        return _solve_disp_step(model, m.curves, kind, v1, Px, m.mi, m.tol, m.ei_of_M, m.mphi_adaptive, m.beban,
                                m.geser, m.batas, batas, v2);
    };
    auto selesai = [&]() {
        hasil.set("k22", k22);
        hasil.set("k23", k23);
        hasil.set("catatan_pita", catatan(_kmat_pita(proj, k22, m.tol)));
        if (stop_iter) hasil.set("_stop_iteration_limit", std::move(*stop_iter));
        if (stop_ns) hasil.set("_stop_no_solution", std::move(*stop_ns));
        if (m.beban_sisa) hasil.set("_load_note", Value(std::string(CATATAN_BEBAN_SISA)));
        return hasil;
    };
    // True when the series must stop at this level; the stop is recorded.
    auto r45 = [&](const solver::SolveResult& r, const char* deret, std::int64_t langkah) {
        if (_KMAT_R45 && !r.converged && r.abort_reason.empty()) {
            stop_iter = StopIterasiKmat{deret, langkah, r.iterations, m.mi}.ke_nilai();
            return true;
        }
        if (!r.abort_reason.empty()) {
            const Value* dl = r.info.get("deflection_limit");
            stop_ns = StopTanpaSolusiKmat{deret, langkah, r.abort_reason, dl ? *dl : Value()}.ke_nilai();
            return true;
        }
        return false;
    };

    if (opsi != 1 && opsi != 2) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            const double V = V_max * u[i];
            const auto r = solve(solver::BC_SHEAR_SLOPE, V, 0.0);
            if (r45(r, "K22", static_cast<std::int64_t>(i + 1))) return selesai();
            const double y = r.y[0];
            if (std::fabs(y) > 1e-30) k22.push_back(baris3(y, V / std::fabs(y), std::fabs(r.moment[0]) / std::fabs(y)));
        }
        for (std::size_t i = 0; i < u.size(); ++i) {
            const double M = M_max * u[i];
            const auto r = solve(solver::BC_DEFL_MOMENT, 0.0, M);
            if (r45(r, "K23", static_cast<std::int64_t>(i + 1))) return selesai();
            const double t = r.slope[0];
            if (std::fabs(t) > 1e-30) k23.push_back(baris3(t, std::fabs(r.shear[0]) / std::fabs(t), M / std::fabs(t)));
        }
        return selesai();
    }
    double d_max = 0.0, r_max = 0.0;
    if (opsi == 1) {
        const analysis::LoadCaseResult lc = runs::run_load_case(proj, model, *lc1, 1);
        d_max = std::fabs(lc.top_deflection);
        r_max = std::fabs(lc.top_slope);
    } else {
        d_max = static_cast<double>(sp.stiffness_max_defl);
        r_max = static_cast<double>(sp.stiffness_max_rot);
    }
    if (d_max != 0.0) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            const auto r = solve(solver::BC_DEFL_SLOPE, u[i] * d_max, 0.0);
            if (r45(r, "K22", static_cast<std::int64_t>(i + 1))) return selesai();
            const double y = r.y[0];
            if (std::fabs(y) > 1e-30)
                k22.push_back(baris3(y, std::fabs(r.shear[0]) / std::fabs(y), std::fabs(r.moment[0]) / std::fabs(y)));
        }
    }
    if (r_max != 0.0) {
        for (std::size_t i = 0; i < u.size(); ++i) {
            const double t = u[i] * r_max;
            const auto r = solve(solver::BC_DEFL_SLOPE, 0.0, t);
            if (r45(r, "K23", static_cast<std::int64_t>(i + 1))) return selesai();
            k23.push_back(baris3(t, std::fabs(r.shear[0]) / std::fabs(t), std::fabs(r.moment[0]) / std::fabs(t)));
        }
    }
    return selesai();
}

}  // namespace

HasilKhusus pile_head_stiffness(const Project& proj, std::optional<double> nsteps, const LayananPanjang& layanan) {
    if (std::optional<Project> ctx = _after_length_variation(proj, layanan)) {
        HasilKhusus h = hitung(*ctx, nsteps, layanan);
        h.set("_analysis_length", Value(static_cast<double>(ctx->pile_total_length)));
        const bool vl = proj.special.var_len_shear != 0.0 || proj.special.var_len_moment != 0.0;
        h.set("_load_source", Value(std::string(vl ? "variable_length" : "first_load_case")));
        return h;
    }
    Project kerja = proj;
    return hitung(kerja, nsteps, layanan);
}

}  // namespace kelvara::core::special

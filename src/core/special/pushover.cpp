#include "core/special/pushover.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/runs/runs.h"
#include "core/runs/acceptance.h"
#include "core/runs/curvature_limit.h"
#include "core/section_services/section_mphi.h"
#include "core/solver/switches.h"
#include "core/special/disp_step.h"
#include "core/special/pushover_series.h"
#include "core/special/run_notes.h"

namespace kelvara::core::special {

Value StopIterasiPush::ke_nilai() const {
    Map m;
    m.set("code", Value(std::int64_t{248}));
    m.set("branch", Value(branch));
    m.set("attempted_step", Value(attempted_step));
    m.set("completed_steps", Value(completed_steps));
    m.set("iteration_limit", Value(iteration_limit));
    m.set("iterations", Value(iterations));
    return Value(std::move(m));
}

Value StopTanpaSolusiPush::ke_nilai() const {
    Map m;
    m.set("branch", Value(branch));
    m.set("attempted_step", Value(attempted_step));
    m.set("completed_steps", Value(completed_steps));
    m.set(nama_nilai, Value(nilai));
    m.set("reason", Value(reason));
    m.set("deflection_limit", deflection_limit);
    return Value(std::move(m));
}

Value PeringatanTakKonvergen::ke_nilai() const {
    Map m;
    m.set("branch", Value(branch));
    m.set("step", Value(step));
    m.set("iterations", Value(iterations));
    return Value(std::move(m));
}

std::int64_t _zona_engsel(const std::vector<double>& moment, std::optional<double> M_p, double tol) {
    if (!M_p || !(*M_p > 0.0)) return 0;
    const double ambang = *M_p * (1.0 - tol);
    std::int64_t zona = 0;
    bool sebelum = false;
    for (double m : moment) {
        const bool di = std::fabs(static_cast<double>(m)) >= ambang;
        if (di && !sebelum) ++zona;
        sebelum = di;
    }
    return zona;
}

namespace {

std::size_t indeks_maks_abs(const std::vector<double>& v) {
    std::size_t im = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        if (std::fabs(v[i]) > std::fabs(v[im])) im = i;
    return im;
}

}  // namespace

BarisKhusus _baris_pushover(const solver::SolveResult& res, const std::string& cabang, std::int64_t langkah,
                            std::optional<double> faktor, double defl_tertentu, std::optional<Value>& peringatan) {
    const std::size_t im = indeks_maks_abs(res.moment);
    const std::size_t iv = indeks_maks_abs(res.shear);
    const double nilai1 = faktor ? res.y[0] : defl_tertentu;
    Ekstra ekstra{{"vmax", Value(std::fabs(res.shear[iv]))}, {"z_vmax", Value(res.depth[iv])}};
    if (faktor) ekstra.emplace_back("faktor", Value(*faktor));
    // A solve that ended short of convergence is kept, but never passes for a
    // converged step: the row says so and the result warns.
    peringatan.reset();
    if (!res.converged) {
        ekstra.emplace_back("converged", Value(false));
        peringatan = PeringatanTakKonvergen{cabang, langkah, res.iterations}.ke_nilai();
    }
    return BarisKhusus(List{Value(nilai1), Value(res.shear[0]), Value(std::fabs(res.moment[im])), Value(res.depth[im])},
                       std::move(ekstra));
}

namespace {

HasilKhusus hitung(Project& proj, const FungsiPlateau& plateau) {
    const SpecialAnalyses& sp = proj.special;
    analysis::PileModel model = runs::pile_model(proj);
    const double Px = static_cast<double>(sp.pushover_axial);
    const std::int64_t metode = sp.pushover_method;
    const std::int64_t dist = sp.pushover_distribution;
    std::vector<double> seri =
        _gen_pushover_disps(static_cast<double>(sp.pushover_min_defl), static_cast<double>(sp.pushover_max_defl),
                            static_cast<double>(sp.pushover_increments == 0 ? 20 : sp.pushover_increments), dist,
                            &sp.pushover_disps);
    const double sign = (dist != 2 && sp.pushover_direction != 0) ? -1.0 : 1.0;

    MasukanKhusus m;
    m.curves = kurva_dasar(proj, model, Px);
    std::tie(m.ei_of_M, m.mphi_adaptive) = runs::_build_ei_of_M(proj, model, Px);
    m.mi = batas_iterasi(proj);
    m.tol = runs::_conv_tol(proj, model);

    const PileHeadLoad* lc1 = nullptr;
    std::vector<std::pair<std::string, int>> cabang;
    if (metode == 1) {
        if (proj.pile_head_loads.empty())
            throw ValueError("Pushover based on Load Case 1 requires at least one pile-head load case.");
        lc1 = &proj.pile_head_loads.front();
        seri = pushover_factors(sp);
        cabang.emplace_back("lc1", static_cast<int>(lc1->load_type));
    } else {
        const std::int64_t fix = sp.pushover_fixity;
        if (fix == 0 || fix == 2) cabang.emplace_back("pinned", solver::BC_DEFL_MOMENT);
        if (fix == 1 || fix == 2) cabang.emplace_back("fixed", solver::BC_DEFL_SLOPE);
    }

    std::optional<double> M_p;
    if (sp.pushover_stop_2nd_hinge && plateau) {
        const Value* u = model.info.get("units");
        const std::string units = u && u->is_text() ? u->as_text() : proj.options.units;
        for (const auto& sec : proj.sections) {
            const std::optional<double> mp = plateau(sec, units, Px);
            if (!mp || *mp == 0.0) continue;
            M_p = M_p ? std::min(*M_p, *mp) : *mp;
        }
    }

    siapkan_beban(proj, model, m);

    HasilKhusus hasil;
    Map berhenti;
    std::optional<Value> stop_iter, stop_ns, peringatan_kurv;
    List tak_konvergen;
    for (const auto& [nama, kode] : cabang) {
        std::vector<BarisKhusus> baris;
        for (std::size_t i = 0; i < seri.size(); ++i) {
            const double d = seri[i];
            const auto k = static_cast<std::int64_t>(i + 1);
            const auto n_baris = static_cast<std::int64_t>(baris.size());
            const double batas = runs::_deflection_limit(proj, model);
            if (!lc1 && batas != 0.0 && std::fabs(d) >= batas * 0.999999999) {
                stop_ns = StopTanpaSolusiPush{nama, k, n_baris, "displacement", d, "excessive_deflection", Value(batas)}
                              .ke_nilai();
                break;
            }
            const double v1 = lc1 ? static_cast<double>(lc1->v1) * d : sign * d;
            const double v2 = lc1 ? static_cast<double>(lc1->v2) * d : 0.0;
            const solver::SolveResult res = _solve_disp_step(model, m.curves, kode, v1, Px, m.mi, m.tol, m.ei_of_M,
                                                             m.mphi_adaptive, m.beban, m.geser, m.batas, batas, v2);
            if (auto det = runs::curvature_limit_info(res, m.ei_of_M)) {
                const Value* lama = peringatan_kurv ? peringatan_kurv->as_map().get("ratio") : nullptr;
                if (!lama || (*det)["ratio"].to_double() > lama->to_double()) {
                    Map w = det->as_map();
                    w.set("branch", Value(nama));
                    w.set("step", Value(k));
                    peringatan_kurv = Value(std::move(w));
                }
            }
            const bool habis = res.iterations >= m.mi;
            if (!res.converged && res.abort_reason.empty() && habis) {
                stop_iter = StopIterasiPush{nama, k, n_baris, m.mi, res.iterations}.ke_nilai();
                break;
            }
            if (!res.abort_reason.empty()) {
                const Value* dl = res.info.get("deflection_limit");
                stop_ns = StopTanpaSolusiPush{nama, k, n_baris, lc1 ? "factor" : "displacement", d,
                                              res.abort_reason, dl ? *dl : Value()}
                              .ke_nilai();
                break;
            }
            std::optional<Value> peringatan;
            baris.push_back(_baris_pushover(res, nama, k, lc1 ? std::optional<double>(d) : std::nullopt,
                                            sign * d, peringatan));
            if (peringatan) tak_konvergen.push_back(std::move(*peringatan));
            if (M_p && _zona_engsel(res.moment, M_p) >= 2) {
                berhenti.set(nama, Value(static_cast<std::int64_t>(baris.size())));
                break;
            }
        }
        hasil.set(nama, std::move(baris));
        if (stop_iter || stop_ns) break;
    }
    if (!berhenti.empty()) hasil.set("_stop_2nd_hinge", Value(std::move(berhenti)));
    if (stop_iter) hasil.set("_stop_iteration_limit", std::move(*stop_iter));
    if (stop_ns) hasil.set("_stop_no_solution", std::move(*stop_ns));
    if (peringatan_kurv) hasil.set("_curvature_warning", std::move(*peringatan_kurv));
    if (!tak_konvergen.empty()) hasil.set("_unconverged_steps", Value(std::move(tak_konvergen)));
    if (m.beban_sisa) hasil.set("_load_note", Value(std::string(CATATAN_BEBAN_SISA)));
    return hasil;
}

}  // namespace

std::optional<double> section_plateau(const Section& section, std::string_view units, double P) {
    return section_services::caltrans_plateau(section, units, P);
}

HasilKhusus pushover(const Project& proj, const FungsiPlateau& plateau) {
    if (std::optional<Project> ctx = _after_length_variation(proj)) {
        if (proj.special.pushover_method == 1) ctx->pile_head_loads = proj.pile_head_loads;
        HasilKhusus h = hitung(*ctx, plateau);
        h.set("_analysis_length", Value(static_cast<double>(ctx->pile_total_length)));
        return h;
    }
    Project kerja = proj;
    return hitung(kerja, plateau);
}

}  // namespace kelvara::core::special

#include "core/special/disp_step.h"

#include "core/model/massive_rock.h"
#include "core/model/py_multipliers.h"
#include "core/runs/acceptance.h"
#include "core/runs/shear_flex.h"
#include "core/section_services/section_mphi.h"
#include "core/solver/solver.h"

namespace kelvara::core::special {

std::int64_t batas_iterasi(const Project& proj) {
    const auto mi = static_cast<std::int64_t>(proj.options.max_iterations);
    return mi == 0 ? 500 : mi;
}

std::vector<py::PyCurve> kurva_dasar(const Project& proj, analysis::PileModel& model, double Px) {
    model::DaftarKurva kurva;
    kurva.reserve(model.curves.size());
    for (const auto& c : model.curves) kurva.push_back(c ? c : model::Kurva(analysis::_KURVA_NOL()));
    kurva = model::_kurva_massive_thrust(proj, model, kurva, Px, section_services::section_ei_for_model);
    std::vector<py::PyCurve> hasil;
    hasil.reserve(kurva.size());
    for (auto& c : kurva) hasil.push_back(c ? std::move(*c) : analysis::_KURVA_NOL());
    return hasil;
}

void siapkan_beban(Project& proj, analysis::PileModel& model, MasukanKhusus& m, const LayananPanjang& layanan) {
    const std::optional<PembawaDist> pembawa = _beban_dist_khusus(proj);
    const PileHeadLoad beban_pembawa = pembawa ? pembawa->sebagai_beban() : PileHeadLoad{};
    const BebanSepanjang bs = _beban_sepanjang(proj, model, pembawa ? &beban_pembawa : nullptr);
    m.beban = _beban_sisa_yvsl(proj, model, bs, &m.beban_sisa, layanan);

    model::DaftarKurva kurva(m.curves.begin(), m.curves.end());
    kurva = model::_kurva_gerak_tanah(kurva, m.beban.soil_move ? &*m.beban.soil_move : nullptr);
    m.curves.clear();
    for (auto& c : kurva) m.curves.push_back(c ? std::move(*c) : analysis::_KURVA_NOL());

    m.geser.shear_flex = runs::_shear_flex(proj, model);
    m.geser.shear_flex_elem = runs::_shear_flex_elem(proj, model, m.geser.shear_flex);
    if (_KHUSUS_FITUR_BATAS.get()) m.batas = _fitur_batas(proj, model);
}

solver::SolveResult _solve_disp_step(const analysis::PileModel& model, const std::vector<py::PyCurve>& curves,
                                     int kind, double yt, double Px, std::int64_t mi, double tol,
                                     const runs::EIPerSimpul& ei_of_M, bool mphi_adaptive,
                                     const BebanSepanjang& beban, const GeserPush& geser, const FiturBatas& batas,
                                     std::optional<double> maks_defl, double v2) {
    solver::SolveArgs a;
    a.EI = model.EI;
    a.b = model.b;
    a.curves = curves;
    a.length = model.length;
    a.head_bc = {kind, yt, v2};
    a.Px = Px;
    a.w_dist = beban.w_dist;
    a.conc_loads = beban.conc;
    a.soil_move = beban.soil_move;
    a.soil_move_gaya = beban.soil_move_gaya;
    a.max_iter = mi;
    a.tol = tol;
    a.ei_of_M = ei_of_M;
    a.y_init = std::vector<double>(model.EI.size(), 0.0);
    a.R_init = std::nullopt;
    a.mphi_adaptive = mphi_adaptive;
    a.shear_flex = geser.shear_flex;
    a.shear_flex_elem = geser.shear_flex_elem;
    a.tip_shear_curve = batas.tip_shear_curve;
    a.tip_moment_curve = batas.tip_moment_curve;
    a.side_resist = batas.side_resist;
    a.max_deflection = maks_defl;
    a.pegas_ujung = "rhs_pusat";
    a.es_awal = solver::EsAwal(_es_awal_pushover(model));
    a.rem_stagnasi = false;
    a.syarat_r = false;
    return solver::solve_pile(a);
}

}  // namespace kelvara::core::special

// Layer boundaries on the pile axis, the rock strength of a node lying on a
// massive-rock boundary, and the effective vertical stress at a depth.
#include <cmath>

#include "config/constants.h"
#include "core/base/lenient.h"
#include "core/model_check/soil_check.h"
#include "core/soil_profile/strength.h"

namespace kelvara::core::model_check {

std::optional<double> _batas_di_sumbu_tiang(const Project& proj, const ProgramOptions& o, double z,
                                            const PenandaHost& penanda) {
    // The project record carries no batter switch of its own: the options decide.
    const bool incl = o.incl_batter_slope;
    const double c = _cos_batter(proj, incl);
    if (c <= 1e-12) return std::nullopt;
    const double free = proj.pile_head_above_ground;
    const bool sepanjang_sumbu =
        penanda._tonjolan_sepanjang_sumbu && truthy(*penanda._tonjolan_sepanjang_sumbu);
    if (sepanjang_sumbu) return z / c + free;
    return (z + free) / c;
}

std::optional<double> _sci_node_batas(const Project& proj, const TabelLapisan& lap, const MatRef& mat,
                                      const ProgramOptions& o, const PenandaHost& penanda) {
    const double L_tiang = proj.pile_total_length;
    const int n_inc = _n_inc_node(o);
    if (!(L_tiang > 0)) return std::nullopt;
    const double h_node = L_tiang / n_inc;

    const SoilMaterial* atas = nullptr;
    double zb = 0.0;
    for (std::size_t i = 0; i + 1 < lap.size(); ++i) {
        if (lap[i].material && lap[i + 1].material == mat) {
            atas = lap[i].material.get();
            zb = lap[i].z_bot;
            break;
        }
    }
    if (!atas || !mat) return std::nullopt;

    const auto x = _batas_di_sumbu_tiang(proj, o, zb, penanda);
    if (!x) return std::nullopt;
    const double k = std::nearbyint(*x / h_node);  // ties to even
    if (!(0 < k && k <= n_inc) || !(std::fabs(*x - k * h_node) <= 1e-6 * h_node)) return std::nullopt;

    const double sci = float_blank_zero_or(mat->params, "sci", 0.0);
    const std::string& mu = atas->model_key;
    if (mu == "weak_rock" || mu == "strong_rock") return 0.5 * sci;
    if (mu == "massive_rock") return std::nullopt;
    const auto c_up = analysis::_cohesive_strength(atas);
    if (!c_up) return std::nullopt;
    return 0.5 * (sci + 2.0 * *c_up);
}

double _tegangan_vertikal_efektif(const Project& proj, const TabelLapisan& lap, double z, std::string_view units) {
    // No water table: every stretch lies above it.
    const bool ada_wt = proj.water_table_depth.has_value();
    const double wt = ada_wt ? static_cast<double>(*proj.water_table_depth) : 0.0;
    const double gw = units == "SI" ? config::GAMMA_W_SI : 0.0361;
    double s = 0.0;
    for (const auto& r : lap) {
        const SoilMaterial* m = r.material.get();
        const double za = r.z_top;
        if (!m || z <= za) continue;
        const double end = std::min(z, r.z_bot);
        if (end <= za) continue;
        const double gu = m->gamma_unsat;
        const double gs = m->gamma_sat;
        if (!ada_wt || end <= wt) {
            s += gu * (end - za);
        } else if (za >= wt) {
            s += (gs - gw) * (end - za);
        } else {
            s += gu * (wt - za);
            s += (gs - gw) * (end - wt);
        }
        if (end >= z) break;
    }
    return s;
}

}  // namespace kelvara::core::model_check

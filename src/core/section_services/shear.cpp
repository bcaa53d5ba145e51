// Nominal shear capacity after ACI 318-14.
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/readers.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/reinforcement.h"
#include "core/section_props/switches.h"
#include "core/section_services/capacity.h"

namespace kelvara::core::section_services {

namespace {

// 10000 psi in kPa: the cap on f'c of the concrete term.
constexpr double FC_BATAS_SI = 68947.57293168361;
constexpr double FC_BATAS_US = 10000.0;

double akar(double x) {
    if (x < 0.0) throw ValueError("math domain error");
    return std::sqrt(x);
}

}  // namespace

std::optional<KapasitasGeser> shear_capacity(const Section& section, std::string_view units) {
    namespace fb = fiber_builders;
    namespace sp = section_props;
    const std::string& t = section.type_key;
    const Map& p = section.params;
    const bool bulat = t == "round_concrete";
    if (!bulat && t != "rect_concrete") return std::nullopt;
    if (truthy_at(p, "confined")) return std::nullopt;
    const bool si = units == "SI";
    const double s = sp::_len_to_base(fb::_pf_ada(p, "tr_spacing", 0.0), units);
    const double fc = fb::_pf_ada(p, "fc", si ? 30000.0 : 4000.0);
    const double fyt = fb::_pf_ada(p, "tr_fy", si ? 414000.0 : 60000.0);
    double b, D;
    if (bulat) {
        b = D = sp::_len_to_base(fb::_pf_ada(p, "diameter", 0.0), units);
    } else {
        b = sp::_len_to_base(fb::_pf_ada(p, "width", 0.0), units);
        D = sp::_len_to_base(fb::_pf_ada(p, "depth", 0.0), units);
    }
    const long long n = std::max<long long>(fb::trunc_int(fb::_pf_ada(p, "n_trans", 1.0)), 0);
    auto [d_tr, a_1] = fb::_trans_dim(p, units);
    const Value* dia_file = p.get("tr_dia_file");
    const Value* n_stored = p.get("n_trans");
    const bool n_diisi = n_stored && !n_stored->is_none() && !(n_stored->is_text() && n_stored->as_text().empty());
    if ((!dia_file || dia_file->is_none()) && n_diisi && n <= 0) d_tr = 0.0;
    const double cover = sp::_len_to_base(fb::_pf_ada(p, "cover", 0.0), units);
    const std::string pattern = fb::text_of(p, "pattern", "circle");
    const bool manual = pattern == "manual";
    const double d_eff = manual ? 0.85 * D : ((D - cover) - d_tr) - sp::_bar_dia_base(p, units) / 2.0;
    const double d_v = bulat ? 0.8 * D : d_eff;
    const bool aci2026 = sp::geser_aci_2026();
    double fc_v = fc;
    if (aci2026) fc_v = std::min(fc, si ? FC_BATAS_SI : FC_BATAS_US);
    double Vc;
    if (si)
        Vc = (((sp::_KOEF_VC_SI() * akar(fc_v / 1000.0)) * (b * 1000.0)) * (d_v * 1000.0)) / 1000.0;
    else
        Vc = ((2.0 * akar(fc_v)) * b) * d_v;
    const double a_sp = static_cast<double>(n) * a_1;
    double Vs = (s > 0.0 && n > 0) ? ((a_sp * fyt) * d_eff) / s : 0.0;
    if (aci2026 && s > 0.0 && n > 0) {
        const double d_s = bulat ? (manual ? 0.85 * D : 0.8 * D) : d_eff;
        Vs = (((2.0 * a_sp) * fyt) * d_s) / s;
    }
    const double Vs_maks = 4.0 * Vc;
    if (Vs > Vs_maks) Vs = Vs_maks;
    return KapasitasGeser{Vc, Vs, Vc + Vs};
}

}  // namespace kelvara::core::section_services

// Nominal shear capacity after ACI 318-14.
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/fiber_builders/readers.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/reinforcement.h"
#include "core/section_props/switches.h"
#include "core/section_services/capacity.h"

namespace kelvara::core::section_services {

namespace {

// 10000 psi in kPa: the cap on f'c of the concrete term.
constexpr double FC_LIMIT_SI = 68947.57293168361;
constexpr double FC_LIMIT_US = 10000.0;

// The root of the concrete term; fc is the strength the root is of, named
// when it is below zero.
double square_root(double x, double fc) {
    // Zero passes and gives zero strength. The message names fc because x may already be scaled to
    // MPa.
    if (x < 0.0)
        throw ValueError("fc is below zero: " + repr_float(fc) +
                         "; the concrete's shear strength needs fc of zero or more.");
    return std::sqrt(x);
}

}  // namespace

// Covers round and rectangular concrete sections that are not confined; others get none. The
// concrete part comes first because it also limits the steel part.
std::optional<ShearStrength> shear_capacity(const Section& section, std::string_view units) {
    namespace fb = fiber_builders;
    namespace sp = section_props;
    const std::string& t = section.type_key;
    const Map& p = section.params;
    const bool round_section = t == "round_concrete";
    if (!round_section && t != "rect_concrete") return std::nullopt;
    if (truthy_at(p, "confined")) return std::nullopt;
    const bool si = units == "SI";
    const double s = sp::len_to_base(fb::present_number_or(p, "tr_spacing", 0.0), units);
    const double fc = fb::present_number_or(p, "fc", si ? 30000.0 : 4000.0);
    const double fyt = fb::present_number_or(p, "tr_fy", si ? 414000.0 : 60000.0);
    double b, D;
    if (round_section) {
        b = D = sp::len_to_base(fb::present_number_or(p, "diameter", 0.0), units);
    } else {
        b = sp::len_to_base(fb::present_number_or(p, "width", 0.0), units);
        D = sp::len_to_base(fb::present_number_or(p, "depth", 0.0), units);
    }
    // Fractions are cut off and negative counts become 0, which removes the steel term.
    const long long n = std::max<long long>(fb::trunc_int(fb::present_number_or(p, "n_trans", 1.0)), 0);
    auto [d_tr, a_1] = fb::transverse_bar_dims(p, units);
    const Value* dia_file = p.get("tr_dia_file");
    const Value* n_stored = p.get("n_trans");
    const bool n_entered = n_stored && !n_stored->is_none() && !(n_stored->is_text() && n_stored->as_text().empty());
    // An entered count of zero with no tr_dia_file means no ties, so the depth below is not
    // reduced by a tie diameter.
    if ((!dia_file || dia_file->is_none()) && n_entered && n <= 0) d_tr = 0.0;
    const double cover = sp::len_to_base(fb::present_number_or(p, "cover", 0.0), units);
    const std::string pattern = fb::text_of(p, "pattern", "circle");
    const bool manual = pattern == "manual";
    // Depth 24, cover 2, tie 0.5 and bar diameter 1 give 24 - 2 - 0.5 - 0.5 = 21. The manual
    // pattern takes a fixed share of D instead.
    const double d_eff = manual ? 0.85 * D : ((D - cover) - d_tr) - sp::bar_dia_base(p, units) / 2.0;
    // Round sections use 0.8 D in the concrete term, while the first form of Vs below keeps d_eff.
    const double d_v = round_section ? 0.8 * D : d_eff;
    const bool aci2026 = sp::aci_shear_2026();
    double fc_v = fc;
    if (aci2026) fc_v = std::min(fc, si ? FC_LIMIT_SI : FC_LIMIT_US);
    double Vc;
    // The SI form works in MPa and mm, which gives N, and the last division makes it kN. The US
    // form stays in psi, inches and pounds.
    if (si)
        Vc = (((sp::VC_COEF_SI() * square_root(fc_v / 1000.0, fc_v)) * (b * 1000.0)) * (d_v * 1000.0)) / 1000.0;
    else
        Vc = ((2.0 * square_root(fc_v, fc_v)) * b) * d_v;
    const double a_sp = static_cast<double>(n) * a_1;
    // Zero spacing or no ties gives no steel term and avoids dividing by zero. Area 0.22, fyt
    // 60000, depth 20 and spacing 6 give 44000.
    double Vs = (s > 0.0 && n > 0) ? ((a_sp * fyt) * d_eff) / s : 0.0;
    // Under this switch the value above is replaced, not added to: the tie area counts twice and
    // round sections take their own depth.
    if (aci2026 && s > 0.0 && n > 0) {
        const double d_s = round_section ? (manual ? 0.85 * D : 0.8 * D) : d_eff;
        Vs = (((2.0 * a_sp) * fyt) * d_s) / s;
    }
    const double Vs_max = 4.0 * Vc;
    // Since the cap follows Vc, a concrete strength of zero brings the total to zero however many
    // ties there are.
    if (Vs > Vs_max) Vs = Vs_max;
    return ShearStrength{Vc, Vs, Vc + Vs};
}

}  // namespace kelvara::core::section_services

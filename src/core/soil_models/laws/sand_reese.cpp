/*
 * Defines the Reese sand law with its optional enhanced inputs. The curve has two forms, chosen by
 * the "enhanced" flag: the classic one from φ and k, and one that adds K0, a wedge angle, an
 * initial modulus and a y scale. The pu path reads just the part of this that affects resistance,
 * once per material in material_pu() or at each call in pu(), and both end in reese_pu_of().
 */
#include "core/soil_models/laws/sand_reese.h"

#include <optional>

#include "core/base/lenient.h"
#include "core/pycurves/sand_enhanced.h"
#include "core/pycurves/sand_numerik.h"
#include "core/pycurves/sand_reese.h"
#include "core/pycurves/sand_wedge.h"
#include "core/soil_models/laws/enhanced_sand.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/read_once.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/georgiadis.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

namespace {
// The diameter exponent n of the enhanced initial modulus when n is zero.
constexpr double N_DEFAULT = 0.33;
}  // namespace

// N_DEFAULT goes both to the enhanced fields and to the base class, so the n shown to the user and
// the n used by the curve stay the same.
SandReeseLaw::SandReeseLaw()
    : EnhancedSandLaw(
          law_spec("sand_reese", "Sand (Reese)", SAND, "sand",
                   join({phi_field(), k_field()}, enhanced_fields(N_DEFAULT))),
          LawTraits{.pu_curve_at_actual_depth = true,
                    .equivalent_depth_vectorised = true,
                    .is_frictional = true,
                    .sand_friction_family = true,
                    .wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true,
                    .default_k_soil_words = "sand",
                    .default_k_phi_code = "SAND-KPHI"},
          StrengthRules{.required = {"phi"},
                        .default_zeros = {"k", "alpha", "K0", "m", "n"},
                        .unit_weight_defaults = {"k"},
                        .zero_is_error = true},
          N_DEFAULT,
          {sand_phi_range("The friction angle of a sand layer is outside the usual range of 20° to 48°.", "SAND-PHI")}) {}

pycurves::PyCurve SandReeseLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const auto [phi, k] = sand_input(p, g);
    // Without the flag the enhanced values are ignored, even if the map still holds them.
    if (!truthy_at(p, "enhanced")) return pycurves::sand_reese(g, phi, k);
    const double K0 = pycurves::enh_k0(p);
    // k is already resolved by sand_input(), so a zero entry has become the default before the
    // enhanced modulus is formed from it.
    const double es0 = pycurves::epy_enhanced(g, k, p, enhanced_n_default());
    const std::optional<double> alpha = pycurves::enh_alpha(p);
    const double yscale = pycurves::yscale_enhanced(g, p, enhanced_n_default());
    return pycurves::sand_reese(g, phi, k, K0, es0, alpha, yscale);
}

namespace {

// The friction angle and the wedge's K0 and angle.
struct ReeseRead {
    // Neither k, the modulus nor the y scale is kept, because reese_pu_of() needs none of them.
    double phi, K0;
    std::optional<double> alpha;
};

ReeseRead read_reese(const Map& p) {
    // The classic wedge uses K0 = 0.4 and no angle of its own; an empty alpha leaves that choice
    // to the wedge functions.
    ReeseRead r{float_or(p, "phi", 30.0), 0.4, std::nullopt};
    if (truthy_at(p, "enhanced")) {
        r.K0 = pycurves::enh_k0(p);
        r.alpha = pycurves::enh_alpha(p);
    }
    return r;
}

// Takes the smaller of the wedge resistance pst and the deep resistance psd, then scales it by A.
// With z = 4 and b = 0.5, A is read at z / b = 8 for the given loading. b must not be zero.
double reese_pu_of(const ReeseRead& r, const PuInput& in) {
    using pycurves::sand_num::min2;
    const double b = in.b, z = in.z, gam = in.gamma;
    const double pst = pycurves::sand_wedge_pst(b, z, gam, r.phi, r.K0, r.alpha);
    // The deep term uses the actual depth when the input has one, while the wedge term and A stay
    // on z. The two depths may differ under layering, so they must not be merged.
    const double psd = pycurves::sand_wedge_psd(b, in.actual_depth_or_z(), gam, r.phi, r.K0, r.alpha);
    const double A = soil_physics::reese_A_georgiadis(z / b, in.loading);
    return A * min2(pst, psd);
}

}  // namespace

double SandReeseLaw::pu(const Map& p, const PuInput& in) const { return reese_pu_of(read_reese(p), in); }

// The reading depends on the map alone, so the object serves any loading or units. If it throws,
// pu() is called at each input instead.
std::unique_ptr<const MaterialPu> SandReeseLaw::material_pu(const Map& p, const PuInput&) const {
    return read_once(*this, p, [&] { return read_reese(p); }, reese_pu_of);
}

}  // namespace kelvara::core::soil_models::law_classes

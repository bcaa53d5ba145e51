/*
 * Sets up the cemented silt law, whose strength takes both cohesion and friction. The constructor
 * declares the fields, traits and strength rules, and default_values supplies the k to show for a
 * zero entry. The curve and the level branch of pu both read their inputs through read_silt, so
 * they work on the same k. When the actual depth differs from z, pu leaves that path and evaluates
 * a closed form on phi alone.
 */
#include "core/soil_models/laws/silt_cemented.h"

#include <cmath>

#include "core/base/lenient.h"
#include "core/pycurves/sand_numerik.h"
#include "core/pycurves/silt_cemented.h"
#include "core/pycurves/silt_friction.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/defaults.h"
#include "core/soil_physics/georgiadis.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

SiltCementedLaw::SiltCementedLaw()
    : SoilLaw(
          law_spec("silt_cemented", "Silt (Cemented Soils)", SPECIAL, "soil",
                   {cu_field(), phi_field(), eps50_field(), k_field()}),
          LawTraits{.is_frictional = true,
                    .friction_with_cohesion = true,
                    .wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true,
                    .is_layering_proxy = true},
          StrengthRules{.required = {"cu", "phi"},
                        .default_zeros = {"k"},
                        .unit_weight_defaults = {"k"},
                        .zero_is_error = true}) {}

Map SiltCementedLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    const double cu = float_blank_zero_or(params, "cu", 0.0);
    const double phi = float_blank_zero_or(params, "phi", 30.0);
    Map out;
    // Only k is filled in. read_silt calls the same default_k_silt for a zero k, so the two calls
    // must change together or the shown k departs from the one the curve uses.
    if (counts_as_zero(params, "k")) out.set("k", soil_physics::default_k_silt(cu, phi, g.units, defaults_gamma(g), g.loading));
    return out;
}

namespace {

// The curve's inputs, read in the order the curve reads them.
struct SiltInput {
    double cu, phi, k, eps50;
};
SiltInput read_silt(const Map& p, const pycurves::PyGeom& g) {
    SiltInput in{};
    in.cu = float_or(p, "cu", 0.0);
    in.phi = float_or(p, "phi", 30.0);
    in.k = float_or(p, "k", 0.0);
    if (in.k == 0.0)
        in.k = soil_physics::default_k_silt(in.cu, in.phi, units::system_name(g.units), gamma_default(g),
                                            loading_name(g.loading));
    in.eps50 = float_or(p, "eps50", 0.005);
    return in;
}

}  // namespace

pycurves::PyCurve SiltCementedLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const SiltInput in = read_silt(p, g);
    return pycurves::silt_cemented(g, in.cu, in.phi, in.eps50, in.k);
}

double SiltCementedLaw::pu(const Map& p, const PuInput& in) const {
    // Without an actual depth apart from z the curve's own pu holds, reckoned
    // without building the curve (a width the factory refuses is refused by
    // it).
    if (!(in.z_act && std::fabs(*in.z_act - in.z) > 1e-12)) {
        // The negated test also sends a NaN width to the base law.
        if (!(in.b > 0)) return SoilLaw::pu(p, in);
        const pycurves::PyGeom g = pu_geom(key(), in);
        const SiltInput read = read_silt(p, g);
        return pycurves::silt_cemented_level_pu(g, read.cu, read.phi, read.k);
    }
    using pycurves::sand_num::min2;
    const double b = in.b, z = in.z, gam = in.gamma, z_act = *in.z_act;
    const double phi = float_blank_zero_or(p, "phi", 0.0);
    // silt_C123 is reached only with phi above zero.
    if (phi <= 0) return 0.0;
    const pycurves::SiltC123 C = pycurves::silt_C123(phi);
    const double pst = (gam * z) * ((C.C1 * z) + (C.C2 * b));
    // The actual depth enters psd only; pst and A keep z. With gamma 8, z 2, z_act 3 and b 0.5,
    // pst is 16 · (2 · C1 + 0.5 · C2), psd is 24 · C3 · 0.5 = 12 · C3, and A is taken at z / b =
    // 4.
    const double psd = ((gam * z_act) * C.C3) * b;
    const double A = soil_physics::reese_AB(z / b, in.loading).first;
    return A * min2(pst, psd);
}

}  // namespace kelvara::core::soil_models::law_classes

/*
 * Sets up the stiff clay law without free water and a closed form of pu that is also offered to
 * other laws as free functions. The curve is built from cohesion, eps50 and k, whereas pu needs
 * the floored cohesion alone. The class methods simply forward to the free functions, so a change
 * to the formula reaches every caller of them.
 */
#include "core/soil_models/laws/stiff_clay_nfw.h"

#include "core/base/lenient.h"
#include "core/pycurves/clay_stiff_nfw.h"
#include "core/pycurves/sand_numerik.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/read_once.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/defaults.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

StiffClayNoFreeWaterLaw::StiffClayNoFreeWaterLaw()
    : SoilLaw(
          law_spec("stiff_clay_nfw", "Stiff Clay without Free Water (Reese)", CLAY, "clay",
                   {cu_field(), eps50_field()}),
          LawTraits{.wedge_reads_mean_unit_weight = true, .averages_at_boundary = true},
          StrengthRules{.required = {"cu"}, .default_zeros = {"eps50"}, .zero_is_error = true},
          {stiff_clay_cu_range("stiff clay without free water", {23.94, 383.04}, "STIFF-NFW-CU")}) {}

Map StiffClayNoFreeWaterLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    const double cu = float_blank_zero_or(params, "cu", 0.0);
    Map out;
    // Only a zero eps50 gets a default, and it is derived from the cohesion, so it changes when cu
    // does.
    if (counts_as_zero(params, "eps50")) out.set("eps50", soil_physics::default_eps50_clay(cu, g.units));
    return out;
}

pycurves::PyCurve StiffClayNoFreeWaterLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double cu = float_or(p, "cu", 0.0);
    const double eps50 = eps50_stiff(float_or(p, "eps50", 0.0), cu, g);
    // A positive k selects the modified form; the plain form takes k as read.
    const double k = float_or(p, "k", 0.0);
    // The law offers no k field, yet a k present in the map still counts: k = 0 gives the plain
    // form, any k above zero the modified one.
    return pycurves::stiff_clay_no_free_water(g, cu, eps50, k, k > 0);
}

namespace {

double stiff_clay_nfw_pu_of(const double& cu, const PuInput& in) {
    using pycurves::sand_num::min2;
    const double b = in.b;
    // With cu 50, b 1, z 2 and sigma_v 40 the first term is (3 + 0.8 + 1) · 50 = 240, below the
    // limit 9 · 50 = 450, so pu is 240. The loading is not read, so static and cyclic give the
    // same value.
    return min2((((3.0 + in.sigma_v / cu) + (0.5 * in.z) / b) * cu) * b, (9.0 * cu) * b);
}

// The cohesion the closed form reads, floored.
double read_cu(const Map& p) { return pycurves::sand_num::max2(float_or(p, "cu", 0.0), 1e-9); }

}  // namespace

double stiff_clay_nfw_pu(const Map& p, const PuInput& in) { return stiff_clay_nfw_pu_of(read_cu(p), in); }

std::unique_ptr<const MaterialPu> stiff_clay_nfw_material_pu(const SoilLaw& law, const Map& p) {
    return read_once(law, p, [&] { return read_cu(p); }, stiff_clay_nfw_pu_of);
}

double StiffClayNoFreeWaterLaw::pu(const Map& p, const PuInput& in) const { return stiff_clay_nfw_pu(p, in); }

std::unique_ptr<const MaterialPu> StiffClayNoFreeWaterLaw::material_pu(const Map& p, const PuInput&) const {
    return stiff_clay_nfw_material_pu(*this, p);
}

}  // namespace kelvara::core::soil_models::law_classes

/*
 * Sets up Matlock's soft clay law and the closed form of its ultimate resistance. The curve goes
 * to its builder, while pu first reduces the map to cohesion and J and then evaluates the formula
 * on them. The material_pu route splits those two steps, so that many depths can be evaluated
 * after one reading of the map.
 */
#include "core/soil_models/laws/soft_clay.h"

#include "core/base/lenient.h"
#include "core/pycurves/clay_soft.h"
#include "core/pycurves/sand_numerik.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/read_once.h"
#include "core/soil_models/registry.h"
#include "core/soil_models/shared_fields.h"
#include "core/soil_physics/defaults.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::soil_models::law_classes {

using namespace detail;

SoftClayLaw::SoftClayLaw()
    : SoilLaw(
          law_spec("soft_clay", "Soft Clay (Matlock)", CLAY, "clay",
                   {cu_field(), eps50_field()}),
          LawTraits{.wedge_reads_mean_unit_weight = true,
                    .averages_at_boundary = true,
                    .soft_clay_cu_maximum = LimitBySystem{.si = 59.850323725, .us = 8.680555555555555}},
          StrengthRules{.required = {"cu"}, .default_zeros = {"eps50"}, .zero_is_error = true}) {}

Map SoftClayLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    Map out;
    if (counts_as_zero(params, "eps50"))
        out.set("eps50", soil_physics::default_eps50_soft_clay(float_blank_zero_or(params, "cu", 0.0), g.units));
    return out;
}

pycurves::PyCurve SoftClayLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    // The plain model keeps Matlock's J whatever the map holds.
    const double J = 0.5;
    const double cu = float_or(p, "cu", 0.0);
    // eps50 goes into the curve only; the closed form of pu does not read it.
    const double eps50 = eps50_soft(float_or(p, "eps50", 0.0), cu, g);
    return pycurves::soft_clay_matlock(g, cu, eps50, J);
}

namespace {

// What the closed form reads of the material.
struct SoftClayRead {
    double cu, J;
};

SoftClayRead read_soft_clay(const Map& p, bool reads_J) {
    using pycurves::sand_num::max2;
    // The floor keeps sigma_v / cu finite when the cohesion is zero or negative.
    const double cu = max2(float_or(p, "cu", 0.0), 1e-9);
    const double J = reads_J ? float_or(p, "J", 0.5) : 0.5;
    return {cu, J};
}

double soft_clay_pu_of(const SoftClayRead& r, const PuInput& in) {
    using pycurves::sand_num::min2;
    const double b = in.b, z = in.z, cu = r.cu, J = r.J;
    // The lesser of a term growing with depth and a constant one holds. With cu 20, b 1, z 3,
    // sigma_v 30 and J 0.5 that is min(6 · 20, 9 · 20) = 120.
    double pu = min2((((3.0 + in.sigma_v / cu) + (J * z) / b) * cu) * b, (9.0 * cu) * b);
    if (in.loading == soil_physics::STATIC) return pu;
    pu = pu * 0.7211247851537042;
    const double D = in.gamma * b + J * cu;
    // Without a positive D there is no usable x_r, and only the fixed factor above applies.
    if (D > 0) {
        const double x_r = ((6.0 * cu) * b) / D;
        const double r = z / x_r;
        // With gamma 10 the example gives x_r = 120 / 20 = 6 and r = 0.5, so pu is halved. Below
        // x_r the factor stops at 1, except in the inverse mode, where it goes on growing with z.
        pu = in.inverse ? pu * r : pu * min2(r, 1.0);
    }
    return pu;
}

}  // namespace

double soft_clay_pu(const Map& p, bool reads_J, const PuInput& in) {
    return soft_clay_pu_of(read_soft_clay(p, reads_J), in);
}

std::unique_ptr<const MaterialPu> soft_clay_material_pu(const SoilLaw& law, const Map& p, bool reads_J) {
    return read_once(law, p, [&] { return read_soft_clay(p, reads_J); }, soft_clay_pu_of);
}

double SoftClayLaw::pu(const Map& p, const PuInput& in) const { return soft_clay_pu(p, false, in); }

std::unique_ptr<const MaterialPu> SoftClayLaw::material_pu(const Map& p, const PuInput&) const {
    return soft_clay_material_pu(*this, p, false);
}

}  // namespace kelvara::core::soil_models::law_classes

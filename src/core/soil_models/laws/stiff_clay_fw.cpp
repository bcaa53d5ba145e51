#include "core/soil_models/laws/stiff_clay_fw.h"

#include "core/base/lenient.h"
#include "core/base/real_memo.h"
#include "core/pycurves/clay_stiff_fw.h"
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

namespace {
// kPa per psi and per psf as the cohesion limits of this clay were set with;
// the SI ends of its usual range differ from the rounded ones of the clays
// without free water.
constexpr double PSI_TO_KPA = 6.894757293168361;
constexpr double PSF_TO_KPA = PSI_TO_KPA / 144.0;
}  // namespace

StiffClayFreeWaterLaw::StiffClayFreeWaterLaw()
    : SoilLaw(
          law_spec("stiff_clay_fw", "Stiff Clay with Free Water (Reese)", CLAY, "clay",
                   {cu_field(), eps50_field(), k_field()}),
          LawTraits{.wedge_reads_mean_unit_weight = true,
                    .takes_wedge_cohesion = true,
                    .averages_at_boundary = true,
                    .strong_cu_draws_soft_clay_warning = LimitBySystem{.si = 200.0, .us = 200.0 / PSI_TO_KPA}},
          StrengthRules{.required = {"cu"}, .default_zeros = {"eps50", "k"}, .zero_is_error = true},
          {stiff_clay_cu_range("stiff clay with free water", {500.0 * PSF_TO_KPA, 8000.0 * PSF_TO_KPA},
                               "STIFF-FW-CU")}) {}

Map StiffClayFreeWaterLaw::default_values(const Map& params, const DefaultsGeom& g) const {
    return stiff_clay_defaults(params, g);
}

pycurves::PyCurve StiffClayFreeWaterLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const double cu = float_or(p, "cu", 0.0);
    const double eps50 = eps50_stiff(float_or(p, "eps50", 0.0), cu, g);
    double k = float_or(p, "k", 0.0);
    if (k == 0.0) k = soil_physics::default_k_clay(cu, units::system_name(g.units), loading_name(g.loading));
    return pycurves::stiff_clay_free_water(g, cu, eps50, k);
}

namespace {

// The cohesion of the flow around, floored, and of the wedge.
struct FreeWaterRead {
    double cu, cu_w;
};

FreeWaterRead read_free_water(const Map& p, bool inverse) {
    using pycurves::sand_num::max2;
    const double cu = max2(float_or(p, "cu", 0.0), 1e-9);
    const double cu_w = inverse ? float_or(p, "_cu_wedge_atas", cu) : cu;
    return {cu, cu_w};
}

// The residual factor of the node's depth over its width, u = z / b.
double free_water_factor(double u, std::string_view loading) {
    const double As = pycurves::stiff_fw_As(u);
    if (loading == soil_physics::STATIC) return pycurves::stiff_fw_fres(As);
    const double Ac = pycurves::stiff_fw_Ac(u);
    return pycurves::stiff_fw_fres(As, Ac, true);
}

// pu of the wedge and flow around with the residual factor f.
double free_water_pu_with(const FreeWaterRead& r, const PuInput& in, double f) {
    using pycurves::sand_num::max2;
    using pycurves::sand_num::min2;
    const double b = in.b, z = in.z, cu = r.cu, cu_w = r.cu_w;
    const double pc = min2(((2.0 * cu_w) * b + in.sigma_v * b) + (2.83 * cu_w) * z, (11.0 * cu) * b);
    if (soil_physics::py_2026()) return pc * f;
    return pc * max2(f, 0.0);
}

double free_water_pu_of(const FreeWaterRead& r, const PuInput& in) {
    return free_water_pu_with(r, in, free_water_factor(in.z / in.b, in.loading));
}

// The same with the factor of the search's grid depths kept: it reads the
// depth and width alone. The depths of a finer pass are its own: kept, they
// would only push the shared grid's out.
double free_water_pu_kept(const FreeWaterRead& r, const PuInput& in) {
    if (!in.inverse || !in.on_shared_grid) return free_water_pu_of(r, in);
    thread_local RealMemo kept;
    const bool is_static = in.loading == soil_physics::STATIC;
    const std::uint32_t mode = (is_static ? 1u : 0u) | (soil_physics::py_2026() ? 2u : 0u);
    const double f = kept(in.z / in.b, mode, [is_static](double u) {
        return free_water_factor(u, is_static ? soil_physics::STATIC : soil_physics::CYCLIC);
    });
    return free_water_pu_with(r, in, f);
}

}  // namespace

double StiffClayFreeWaterLaw::pu(const Map& p, const PuInput& in) const {
    return free_water_pu_of(read_free_water(p, in.inverse), in);
}

std::unique_ptr<const MaterialPu> StiffClayFreeWaterLaw::material_pu(const Map& p, const PuInput& fixed) const {
    return read_once(*this, p, [&] { return read_free_water(p, fixed.inverse); }, free_water_pu_kept);
}

}  // namespace kelvara::core::soil_models::law_classes

#include "core/soil_models/laws/silt_cemented.h"

#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "core/base/lenient.h"
#include "core/pycurves/sand_numerik.h"
#include "core/pycurves/silt_cemented.h"
#include "core/pycurves/silt_friction.h"
#include "core/soil_models/displayed_defaults.h"
#include "core/soil_models/laws/law_helpers.h"
#include "core/soil_models/laws/read_once.h"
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
    if (counts_as_zero(params, "k")) out.set("k", soil_physics::default_k_silt(cu, phi, g.units, defaults_gamma(g), g.loading));
    return out;
}

namespace {

// The curve's inputs, read in the order the curve reads them.
struct SiltInput {
    double cu, phi, k, eps50;
};
// The default k at the node.
double default_k(const SiltInput& in, const pycurves::PyGeom& g) {
    return soil_physics::default_k_silt(in.cu, in.phi, units::system_name(g.units), gamma_default(g),
                                        loading_name(g.loading));
}

// with_default_k false leaves a zero k zero.
SiltInput read_silt(const Map& p, const pycurves::PyGeom& g, bool with_default_k = true) {
    SiltInput in{};
    in.cu = float_or(p, "cu", 0.0);
    in.phi = float_or(p, "phi", 30.0);
    in.k = float_or(p, "k", 0.0);
    if (in.k == 0.0 && with_default_k) in.k = default_k(in, g);
    in.eps50 = float_or(p, "eps50", 0.005);
    return in;
}

}  // namespace

pycurves::PyCurve SiltCementedLaw::curve(const Map& p, const pycurves::PyGeom& g) const {
    const SiltInput in = read_silt(p, g);
    return pycurves::silt_cemented(g, in.cu, in.phi, in.eps50, in.k);
}

namespace {

// The law's pu at an actual depth apart from z: the friction's wedge at z
// and flow around at the actual depth, scaled by A.
double pu_apart(double phi, const pycurves::SiltC123& C, const PuInput& in) {
    using pycurves::sand_num::min2;
    if (phi <= 0) return 0.0;
    const double b = in.b, z = in.z, gam = in.gamma, z_act = *in.z_act;
    const double pst = (gam * z) * ((C.C1 * z) + (C.C2 * b));
    const double psd = ((gam * z_act) * C.C3) * b;
    const double A = soil_physics::reese_AB(z / b, in.loading).first;
    return A * min2(pst, psd);
}

// Without an actual depth apart from z the curve's own pu holds, reckoned
// without building the curve.
double pu_level(const SiltInput& read, const pycurves::PyGeom& g) {
    return pycurves::silt_cemented_level_pu(g, read.cu, read.phi, read.k);
}

bool apart(const PuInput& in) { return in.z_act && std::fabs(*in.z_act - in.z) > 1e-12; }

// The cemented silt of one material: each of the two forms reads its own
// fields, once; one that cannot read them is pu() at each input.
class SiltPu final : public MaterialPu {
public:
    SiltPu(const SiltCementedLaw& law, const Map& p, const PuInput& fixed)
        : law_(law), p_(p), nodes_(law.traits(), fixed) {
        try {
            phi_apart_ = float_blank_zero_or(p, "phi", 0.0);
            if (*phi_apart_ > 0) C_ = pycurves::silt_C123(*phi_apart_);
        } catch (const std::exception&) {
            phi_apart_.reset();
        }
        try {
            // The default k, which reads the node's unit weight, is made at each node.
            level_ = read_silt(p, pu_geom(law.traits(), fixed), false);
        } catch (const std::exception&) {
            level_.reset();
        }
    }

    double operator()(const PuInput& in) const override {
        if (apart(in)) return phi_apart_ ? pu_apart(*phi_apart_, C_, in) : law_.pu(p_, in);
        if (!(in.b > 0) || !level_) return law_.pu(p_, in);
        const pycurves::PyGeom& g = nodes_.at(in);
        SiltInput read = *level_;
        if (read.k == 0.0) read.k = default_k(read, g);
        return pu_level(read, g);
    }

private:
    const SiltCementedLaw& law_;
    const Map& p_;
    std::optional<double> phi_apart_;
    pycurves::SiltC123 C_{};
    std::optional<SiltInput> level_;
    mutable PuNodes nodes_;
};

}  // namespace

double SiltCementedLaw::pu(const Map& p, const PuInput& in) const {
    if (!apart(in)) {
        // A width the factory refuses is refused by it.
        if (!(in.b > 0)) return SoilLaw::pu(p, in);
        const pycurves::PyGeom g = pu_geom(key(), in);
        return pu_level(read_silt(p, g), g);
    }
    const double phi = float_blank_zero_or(p, "phi", 0.0);
    if (phi <= 0) return 0.0;
    return pu_apart(phi, pycurves::silt_C123(phi), in);
}

std::unique_ptr<const MaterialPu> SiltCementedLaw::material_pu(const Map& p, const PuInput& fixed) const {
    return std::make_unique<SiltPu>(*this, p, fixed);
}

}  // namespace kelvara::core::soil_models::law_classes

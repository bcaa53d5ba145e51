// The Stiff Clay without Free Water (Reese) p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class StiffClayNoFreeWaterLaw final : public SoilLaw {
public:
    StiffClayNoFreeWaterLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    double pu(const Map& p, const PuInput& in) const override;
    std::unique_ptr<const MaterialPu> material_pu(const Map& p, const PuInput& fixed) const override;
    Map default_values(const Map& params, const DefaultsGeom& g) const override;
};

// The closed form of pu of the stiff clays without free water.
double stiff_clay_nfw_pu(const Map& p, const PuInput& in);
// That closed form on the cohesion, read once.
std::unique_ptr<const MaterialPu> stiff_clay_nfw_material_pu(const SoilLaw& law, const Map& p);

}  // namespace kelvara::core::soil_models::law_classes

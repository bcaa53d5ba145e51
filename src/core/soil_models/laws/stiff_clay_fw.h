// The Stiff Clay with Free Water (Reese) p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class StiffClayFreeWaterLaw final : public SoilLaw {
public:
    StiffClayFreeWaterLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    double pu(const Map& p, const PuInput& in) const override;
    // The wedge cohesion is read once, by the inverse flag of fixed, so the result suits only
    // later inputs that have the same flag.
    std::unique_ptr<const MaterialPu> material_pu(const Map& p, const PuInput& fixed) const override;
    Map default_values(const Map& params, const DefaultsGeom& g) const override;
};

}  // namespace kelvara::core::soil_models::law_classes

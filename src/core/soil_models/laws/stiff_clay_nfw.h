// The Stiff Clay without Free Water (Reese) p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class StiffClayNoFreeWaterLaw final : public SoilLaw {
public:
    StiffClayNoFreeWaterLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    Map default_values(const Map& params, const DefaultsGeom& g) const override;
};

}  // namespace kelvara::core::soil_models::law_classes

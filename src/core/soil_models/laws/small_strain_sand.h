// The Small Strain Sand p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class SmallStrainSandLaw final : public SoilLaw {
public:
    SmallStrainSandLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    double pu(const Map& p, const PuInput& in) const override;
};

}  // namespace kelvara::core::soil_models::law_classes

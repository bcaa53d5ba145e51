// The Soft Clay (Matlock) p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class SoftClayLaw final : public SoilLaw {
public:
    SoftClayLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    double pu(const Map& p, const PuInput& in) const override;
    std::unique_ptr<const MaterialPu> material_pu(const Map& p, const PuInput& fixed) const override;
    Map default_values(const Map& params, const DefaultsGeom& g) const override;
};

// The soft-clay closed form of pu, shared with the API soft clay: reads_J
// takes J from the params (default 0.5), else Matlock's 0.5.
double soft_clay_pu(const Map& p, bool reads_J, const PuInput& in);
// That closed form on what it reads of the material, read once.
std::unique_ptr<const MaterialPu> soft_clay_material_pu(const SoilLaw& law, const Map& p, bool reads_J);

}  // namespace kelvara::core::soil_models::law_classes

// The ISO Clay (ISO 19901-4) p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

// The law overrides material_pu() but not pu(), so a single pu comes from the base class while
// repeated ones use the material read once.
class IsoClayLaw final : public SoilLaw {
public:
    // Fixes the fields, traits and strength rules, which the const methods then rely on.
    IsoClayLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    std::unique_ptr<const MaterialPu> material_pu(const Map& p, const PuInput& fixed) const override;
    Map default_values(const Map& params, const DefaultsGeom& g) const override;
};

}  // namespace kelvara::core::soil_models::law_classes

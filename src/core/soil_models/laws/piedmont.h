// The Piedmont Residual p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

// Unlike laws that list required strength fields, this one overrides zero_strength_findings(),
// since the field that must be filled depends on the chosen test.
class PiedmontLaw final : public SoilLaw {
public:
    PiedmontLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    std::vector<Finding> zero_strength_findings(const Map& params, std::string_view units) const override;
};

}  // namespace kelvara::core::soil_models::law_classes

// The Elastic Subgrade p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

// Models a linear elastic soil from one modulus, Es, with pu zero for a positive width and an Es
// not below zero.
class ElasticSubgradeLaw final : public SoilLaw {
public:
    ElasticSubgradeLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    double pu(const Map& p, const PuInput& in) const override;
};

}  // namespace kelvara::core::soil_models::law_classes

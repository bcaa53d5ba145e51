// The Elastic Subgrade p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class ElasticSubgradeLaw final : public SoilLaw {
public:
    ElasticSubgradeLaw();
};

}  // namespace kelvara::core::soil_models::law_classes

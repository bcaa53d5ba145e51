// The Massive rock p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class MassiveRockLaw final : public SoilLaw {
public:
    MassiveRockLaw();
};

}  // namespace kelvara::core::soil_models::law_classes

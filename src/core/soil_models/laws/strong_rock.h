// The Strong Rock (Vuggy Limestone) p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class StrongRockLaw final : public SoilLaw {
public:
    StrongRockLaw();
};

}  // namespace kelvara::core::soil_models::law_classes

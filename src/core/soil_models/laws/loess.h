// The Loess p-y law.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class LoessLaw final : public SoilLaw {
public:
    LoessLaw();
};

}  // namespace kelvara::core::soil_models::law_classes

// The sands of the classic friction family with the enhanced options: their
// displayed defaults differ only in the diameter exponent n.
#pragma once

#include "core/soil_models/soil_law.h"

namespace kelvara::core::soil_models::law_classes {

class EnhancedSandLaw : public SoilLaw {
public:
    // The diameter exponent n of the enhanced initial modulus when n is zero.
    double enhanced_n_default() const noexcept { return n_default_; }
    Map default_values(const Map& params, const DefaultsGeom& g) const override;

protected:
    EnhancedSandLaw(fieldspec::TypeSpec spec, LawTraits traits, StrengthRules strength, double n_default,
                    std::vector<UsualRange> usual_ranges);

private:
    double n_default_;
};

}  // namespace kelvara::core::soil_models::law_classes

// The API Sand (O'Neill) p-y law.
#pragma once

#include <optional>
#include <string_view>

#include "core/soil_models/laws/enhanced_sand.h"

namespace kelvara::core::soil_models::law_classes {

class ApiSandLaw final : public EnhancedSandLaw {
public:
    ApiSandLaw();
    pycurves::PyCurve curve(const Map& p, const pycurves::PyGeom& g) const override;
    double pu(const Map& p, const PuInput& in) const override;
    std::unique_ptr<const MaterialPu> material_pu(const Map& p, const PuInput& fixed) const override;
    // The ultimate resistance of the curve without building it, with the
    // coefficients from their memo; none when b is not positive.
    static std::optional<double> pu_closed_form(const Map& p, double b, double z, double sigma_v,
                                                std::string_view loading, std::optional<double> za);
};

}  // namespace kelvara::core::soil_models::law_classes

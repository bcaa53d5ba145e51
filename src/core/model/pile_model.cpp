#include "core/model/pile_model.h"

#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::model {

std::vector<pycurves::PyCurve> curves_for_solve(const PileModel& model) {
    std::vector<pycurves::PyCurve> out;
    out.reserve(model.curves.size());
    for (const auto& c : model.curves) out.push_back(c ? *c : soil_profile::ZERO_CURVE());
    return out;
}

std::string unit_system(const Project& proj, const PileModel& model) {
    if (model.context) return model.context->units;
    return proj.options.units;
}

}  // namespace kelvara::core::model

/*
 * Turns a model's optional curves into the full list a solve reads, and keeps that list on the
 * model for reuse while it still matches.
 */
#include "core/model/pile_model.h"

#include "core/soil_profile/analysis_records.h"

namespace kelvara::core::model {

std::vector<pycurves::PyCurve> curves_for_solve(const PileModel& model) {
    std::vector<pycurves::PyCurve> out;
    out.reserve(model.curves.size());
    for (const auto& c : model.curves) out.push_back(c ? *c : soil_profile::ZERO_CURVE());
    return out;
}

namespace {

bool still_copies(const std::vector<pycurves::PyCurve>& kept, const PileModel& model) {
    if (kept.size() != model.curves.size()) return false;
    // Asked once: every case of a run checks every node.
    const pycurves::PyCurve& zero = soil_profile::ZERO_CURVE();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto& c = model.curves[i];
        // Absent curves are compared as the zero curve, just as the list was filled, so nodes
        // without soil do not force a rebuild.
        if (!pycurves::is_copy_of(c ? *c : zero, kept[i])) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const std::vector<pycurves::PyCurve>> shared_curves_for_solve(PileModel& model) {
    // The kept list is replaced, never edited, so a holder of the earlier pointer goes on reading
    // the curves it was given.
    if (!model.solve_curves || !still_copies(*model.solve_curves, model))
        model.solve_curves = std::make_shared<const std::vector<pycurves::PyCurve>>(curves_for_solve(model));
    return model.solve_curves;
}

std::string unit_system(const Project& proj, const PileModel& model) {
    if (model.context) return model.context->units;
    return proj.options.units;
}

}  // namespace kelvara::core::model

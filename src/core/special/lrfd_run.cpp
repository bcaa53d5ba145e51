/*
 * Solves the factored combinations one after another on a shared model and turns each solve into a
 * record. One flexure factor is chosen for the whole pile, then the lowest factored capacities
 * over the sections are found and the per-section rows built. The rows decide the pass flags; the
 * pile-wide capacities are reported and decide only when there are no rows. record_map lays the
 * record's results over the combination's own map.
 */
#include "core/special/lrfd_run.h"

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/model/mphi_service.h"
#include "core/runs/load_scope.h"
#include "core/runs/runs.h"
#include "core/section_services/section_mphi.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::special {

CombinationRecord::CombinationRecord() = default;
CombinationRecord::CombinationRecord(const CombinationRecord&) = default;
CombinationRecord::CombinationRecord(CombinationRecord&&) noexcept = default;
CombinationRecord& CombinationRecord::operator=(const CombinationRecord&) = default;
CombinationRecord& CombinationRecord::operator=(CombinationRecord&&) noexcept = default;
CombinationRecord::~CombinationRecord() = default;

using lrfd::combination_map;
using lrfd::lrfd_combinations;

namespace {

// An empty accumulator means that no section has set a limit yet, so the first value seeds the
// minimum.
void take_min(std::optional<double>& acc, double x) { acc = acc ? std::min(*acc, x) : x; }

Value value_of_optional(const std::optional<double>& x) { return x ? Value(*x) : Value(); }

}  // namespace

std::vector<CombinationRecord> run_lrfd(Project& proj, bool include_profiles) {
    // Comes first so that the combinations and the model are both derived from the project with
    // its flags updated.
    runs::sync_load_flags(proj);
    const std::vector<FactoredCombination> combination = lrfd_combinations(proj);
    model::PileModel model = runs::pile_model(proj);
    model.is_lrfd = true;
    const std::string units = model::unit_system(proj, model);

    std::vector<CombinationRecord> records;
    std::int64_t k = 0;
    for (const FactoredCombination& cb : combination) {
        ++k;
        PileHeadLoad applied_load;
        applied_load.load_type = 1;
        applied_load.v1 = cb.V;
        applied_load.v2 = cb.M;
        applied_load.axial = cb.axial;
        runs::CaseFlags mark_flag;
        mark_flag.lrfd_combination = true;
        if (!cb.dist.empty()) {
            applied_load.dist_segments = cb.dist;
            mark_flag.lrfd_dist = true;
        }
        auto res = std::make_shared<runs::LoadCaseResult>(
            runs::run_load_case(proj, model, applied_load, k, false, mark_flag));

        CombinationRecord r;
        r.combination = cb;
        // k counts named combinations too, so an unnamed third one is shown as "Combination 3".
        r.display_name = cb.name.empty() ? "Combination " + std::to_string(k) : cb.name;
        res->display_name = r.display_name;
        r.converged = res->solve.converged;
        // A failed solve without a reason is reported as an iteration limit. The combination is
        // still checked and recorded, so readers must look at converged as well as the pass flags.
        r.abort_reason = r.converged ? "" : (res->solve.abort_reason.empty() ? "iteration_limit" : res->solve.abort_reason);

        // The first section that yields an ACI factor sets phi for the whole pile; the
        // combination's phi_flexure holds only when none does.
        double phi = cb.phi_flexure;
        for (const Section& s : proj.sections) {
            if (const auto f = resistance_factor_aci(s, units, cb.axial)) {
                phi = f->first;
                break;
            }
        }

        std::optional<double> Mn;
        for (const Section& s : proj.sections) {
            if (s.type_key == "elastic_mcap") {
                const double m = num_or(s.params, "plas_mom_cap", 0.0);
                if (m > 0.0) take_min(Mn, m);
            } else if (s.type_key == "user_nonlinear" && soil_profile::LRFD_USERMPHI_ZERO.get()) {
                // Plain assignment is enough: take_min keeps the smaller value, so a later
                // positive capacity cannot raise the zero.
                Mn = 0.0;
            } else if (model::is_nonlinear_section(s)) {
                const double P = phi != 0.0 ? cb.axial / phi : cb.axial;
                const auto h = section_services::build_section_mphi(s, units, P);
                if (h && h->Mn != 0.0) take_min(Mn, h->Mn);
            }
        }
        if (Mn) r.phiMn = phi * *Mn;

        r.per_section = detail::lrfd_per_section(proj, *res, units, cb, phi);
        for (const Section& s : proj.sections) {
            const auto [Vn, phiv] = detail::lrfd_shear_capacity(s, units, cb.phi_shear);
            // The minimum is taken after factoring because phiv can differ between sections: 0.75
            // times 400 gives 300 and governs over 0.9 times 350, which gives 315. Moment
            // capacities share one phi and can be compared before factoring.
            if (Vn) take_min(r.phiVn, phiv * *Vn);
        }

        // Each section is judged by the demand in its own range, so a peak in a strong section is
        // not held against the weakest capacity elsewhere. Without sections there are no rows and
        // no capacities, and both checks pass.
        if (!r.per_section.empty()) {
            r.moment_pass = std::all_of(r.per_section.begin(), r.per_section.end(),
                                        [](const LrfdSectionRow& b) { return b.moment_pass; });
            r.shear_pass = std::all_of(r.per_section.begin(), r.per_section.end(),
                                       [](const LrfdSectionRow& b) { return b.shear_pass; });
        } else {
            r.moment_pass = !r.phiMn || std::fabs(res->max_moment) <= *r.phiMn;
            r.shear_pass = !r.phiVn || std::fabs(res->max_shear) <= *r.phiVn;
        }
        // Stored as the solve gives it, whereas the section rows hold magnitudes.
        r.dev_moment = res->max_moment;
        r.dev_shear = res->max_shear;
        r.phi_moment = phi;
        r.top_deflection = res->top_deflection;
        r.top_slope = res->top_slope;
        // Without this shared reference the solve result is released at the end of the pass.
        if (include_profiles) r.case_result = res;
        records.push_back(std::move(r));
    }
    return records;
}

Map record_map(const CombinationRecord& r) {
    Map m = combination_map(r.combination);
    m.set("dev_moment", r.dev_moment);
    m.set("dev_shear", r.dev_shear);
    m.set("phiMn", value_of_optional(r.phiMn));
    m.set("phiVn", value_of_optional(r.phiVn));
    List rows;
    for (const auto& b : r.per_section) rows.emplace_back(section_row_map(b));
    m.set("per_section", std::move(rows));
    m.set("phi_moment", r.phi_moment);
    m.set("top_deflection", r.top_deflection);
    m.set("top_slope", r.top_slope);
    m.set("moment_pass", r.moment_pass);
    m.set("shear_pass", r.shear_pass);
    m.set("converged", r.converged);
    m.set("abort_reason", r.abort_reason);
    return m;
}

}  // namespace kelvara::core::special

/*
 * Works out what an accepted check run leaves behind, then writes it into the document's results.
 * accept_check fills an AcceptedCheck without touching the document, so an exception there changes
 * nothing; store_check then makes the changes in one update. The pile solutions and the model are
 * moved out on the way, while the maps, checks and findings stay usable for the boxes shown
 * afterwards.
 */
#include "ui/dialogs/lrfd_results/lrfd_accepted.h"

#include <utility>

#include "config/constants.h"
#include "core/model_check/check_model.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/special_findings.h"
#include "core/runs/runs.h"
#include "ui/dialogs/lrfd_results/lrfd_check_run.h"
#include "ui/document/project_document.h"

namespace kelvara::ui::dialogs::lrfd_results {

using core::model_check::CheckFinding;
using core::special::CombinationRecord;

// Declaring the moves leaves the type without copy operations.
AcceptedCheck::AcceptedCheck() = default;
AcceptedCheck::AcceptedCheck(AcceptedCheck&&) noexcept = default;
AcceptedCheck& AcceptedCheck::operator=(AcceptedCheck&&) noexcept = default;
AcceptedCheck::~AcceptedCheck() = default;

// maps, checks and the records share one index. cases does not: a record without a pile solution
// is skipped, so it can be shorter.
AcceptedCheck accept_check(const core::Project& project, const std::vector<CombinationRecord>& records,
                           const LrfdCheckEngine& engine) {
    AcceptedCheck a;
    a.maps = record_maps(records);
    for (const core::Value& r : a.maps) a.checks.push_back(checks_of(r.as_map()));
    std::vector<core::Map> plain;
    for (const core::Value& r : a.maps) plain.push_back(r.as_map());
    a.findings = core::model_check::check_lrfd(plain);
    const runs::Findings quick =
        engine.quick_check ? engine.quick_check(project) : core::model_check::check_model(project, true);
    a.warning_text = core::model_check::dialog_warning_vorda(quick);
    if (project.options.mode == config::MODE_LRFD) {
        for (const CombinationRecord& r : records)
            if (r.case_result) a.cases.push_back(*r.case_result);
        a.model = core::runs::pile_model(project);
    }
    return a;
}

void store_check(document::ProjectDocument& doc, std::vector<CombinationRecord> records, AcceptedCheck& a,
                 bool lrfd_mode) {
    doc.update_results([&](document::Results& r) {
        // The stored entry goes last, as a new run's would.
        core::special::drop_outcome(r.run.special, "lrfd");
        // The outcome takes the records before they are moved into the run's lrfd list below.
        core::special::set_outcome(r.run.special, "lrfd", records);
        if (!lrfd_mode) return;
        r.run.load_cases = std::move(a.cases);
        r.run.model = std::move(a.model);
        r.run.lrfd = std::move(records);
        // Copied, not moved, because the caller still needs the findings for the verdict. The
        // run's own list is then rebuilt with the findings from before the run first.
        r.on_results = a.findings;
        r.run.findings.clear();
        for (const CheckFinding& f : r.before_run) r.run.findings.push_back(api::FindingRecord::of(f));
        for (const CheckFinding& f : a.findings) r.run.findings.push_back(api::FindingRecord::of(f));
    });
}

}  // namespace kelvara::ui::dialogs::lrfd_results

// What the LRFD capacity check keeps once its run is accepted, all of it
// worked out before anything is stored, and how the window's results take
// it. Made, moved and destroyed in lrfd_accepted.cpp: the records and the
// pile model it holds cost each source that handles them seconds of
// compile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/value.h"
#include "core/model/pile_model.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "core/special/lrfd_run.h"
#include "ui/dialogs/lrfd_results/lrfd_check.h"
#include "ui/dialogs/lrfd_results/lrfd_table.h"

namespace kelvara::ui::document {
class ProjectDocument;
}

namespace kelvara::ui::dialogs::lrfd_results {

struct AcceptedCheck {
    AcceptedCheck();
    AcceptedCheck(AcceptedCheck&&) noexcept;
    AcceptedCheck& operator=(AcceptedCheck&&) noexcept;
    ~AcceptedCheck();

    // The records as maps, each one's two checks, the findings on them.
    core::List maps;
    std::vector<CheckPair> checks;
    std::vector<core::model_check::CheckFinding> findings;
    // The quick model check's warning box, if it has one.
    std::optional<std::string> warning_text;
    // In the LRFD mode: the combinations' pile solutions and the pile model.
    std::vector<core::runs::LoadCaseResult> cases;
    std::optional<core::model::PileModel> model;
};

// Everything that can fail after the run, for records of project.
AcceptedCheck accept_check(const core::Project& project, const std::vector<core::special::CombinationRecord>& records,
                           const LrfdCheckEngine& engine);
// Stores the records as the "lrfd" outcome (last), and in the LRFD mode the
// solutions, the model and the findings as the window's results.
void store_check(document::ProjectDocument& doc, std::vector<core::special::CombinationRecord> records, AcceptedCheck& a,
                 bool lrfd_mode);

}  // namespace kelvara::ui::dialogs::lrfd_results

// The model check that every run from the window passes first: it runs on
// the background worker over a copy of the project, keeps its findings for
// the run notes and for the warning box after the run, and shows before the
// run what must be corrected (invalid data, errors) or only noted
// (warnings). A soil profile that ends above the pile tip can be extended
// from the error box as an ordinary undoable edit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "ui/common/steps.h"
#include "ui/runs/run_engine.h"
#include "ui/runs/run_host.h"

namespace kelvara::ui::runs {

// The check of proj on the background worker (over its own copy, its
// load-scope flags in step with its tables as the run has them), or
// nothing when the user cancelled it or another run is active; the status
// bar then says which. Other failures of the check reach the caller.
std::optional<Findings> check_model_in_background(RunHost& host, const core::Project& proj,
                                                  const RunEngine& engine = engine_run());

// The gate: true when the run may start. Shows its own boxes, stores the
// check's findings in the document, and may extend the lowest layer of
// proj (always the document's project) as an edit and check again; proj is
// read, never written otherwise.
bool pass_model_check(RunHost& host, const core::Project& proj, const RunEngine& engine = engine_run());

// The text of the invalid-data box and the step its Open goes to (the step
// of the first listed value whose field has one).
struct InvalidDataText {
    QString text;
    std::optional<common::Step> step;
};
// At most the first 20 messages are listed; a line then says how many more
// values are invalid.
InvalidDataText invalid_data_text(const std::vector<std::string>& messages);

// Shows the invalid-data box for the INPUT-DATA messages; Open makes the
// step of the first known field active. Always false.
bool refuse_invalid_data(RunHost& host, const std::vector<std::string>& messages);

// Extends the lowest soil layer of proj down to the pile tip when the
// profile ends above it: an undo step, the change, the modified mark, the
// refill, a status text. True when proj changed; false (and nothing done)
// when proj is not the document's project, has no layer or already reaches
// the tip.
bool extend_lowest_layer(RunHost& host, const core::Project& proj);

// One entry of the model-check box: the level's mark, two spaces and the
// message, then the hint on its own indented line when there is one.
QString model_check_entry(const core::model_check::CheckFinding& f);

}  // namespace kelvara::ui::runs

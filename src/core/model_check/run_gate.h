// What becomes of the model check's findings around a run: the gate that
// stops a run on errors, the warnings shown after the run instead of
// before it, the one "Warning" box after a run, and the number format of
// the texts that report runtime errors.
//
// All of these are pure functions of their arguments (the gate runs the
// pre-run check when it is given no findings); any thread may call them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model_check/check_finding.h"
#include "core/project/records.h"

namespace kelvara::core::model_check {

// The errors that stop a run; empty when it may go ahead. finding_list: the
// findings of a check already run on proj; without them the full pre-run
// check runs (its failures reach the caller). The given errors come first,
// then PILE-NO-SECTIONS (unless given), LAYER-NO-MATERIAL and
// MODEL-UNAVAILABLE.
std::vector<CheckFinding> prerun_errors(const Project& proj,
                                  const std::optional<std::vector<CheckFinding>>& finding_list = std::nullopt);

// The warnings the window shows after the run instead of before it, in
// their order: those with the report hint, those of PLAIN_POSTRUN_CODES and
// the input conditions of DATA_CONDITION_CODES (whatever their hint).
std::vector<CheckFinding> postrun_findings(const std::vector<CheckFinding>& findings);

// The form of the after-run box: "MULTI" (no finding), "KURVATUR",
// "KALIMAT", "KONDISI" or "POLOS" with the finding it shows.
struct DialogLayout {
    std::string form;
    std::optional<CheckFinding> finding;
};

// nullopt when no box is shown. result_findings: the findings on the results of the run.
std::optional<DialogLayout> build_warning_dialog(const std::vector<CheckFinding>& findings,
                                                  const std::vector<CheckFinding>& result_findings = {});

// The text of the after-run "Warning" box, or nullopt when none is shown.
// A curvature box names, by their hints, the load cases, special analyses
// or sections of result_findings whose curvature passed the curve's end; it
// speaks of load cases only when they are all load cases.
std::optional<std::string> dialog_warning_vorda(const std::vector<CheckFinding>& findings,
                                                const std::vector<CheckFinding>& result_findings = {});

// v in scientific notation with an upper-case E and decimals digits after
// the point ("7.9315E+00", "-0.0000E+00", "1.0000E+100", "INF", "NAN").
std::string e_vorda(double v, int decimals = 4);

}  // namespace kelvara::core::model_check

// The processor run notes of the latest analysis: the settings the run
// worked under, the model-check findings, and how every load case ended,
// as one plain text. The window's text view and the notes command show the
// same text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/pile_model.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"

namespace kelvara::api {

// What the notes read. Only the project is required; absent results, model
// and findings are nullptr or empty. The record only points at its sources.
struct RunNotesInput {
    const core::Project* project = nullptr;
    // The load-case results of the run, in load-case order.
    const std::vector<core::runs::LoadCaseResult>* results = nullptr;
    // The pile model the run solved on.
    const core::model::PileModel* model = nullptr;
    // The findings of the check before the run, then those on its results.
    std::vector<core::model_check::CheckFinding> prerun_findings;
    std::vector<core::model_check::CheckFinding> result_findings;
};

// The notes, every line ended by a line feed. Without results (none or an
// empty list) a short notice that there is nothing to show yet. Numbers of
// the general format use decimal_point; the scientific ones always a point.
std::string run_notes_text(const RunNotesInput& input, std::string_view decimal_point);

// The same with the system locale's decimal separator.
std::string run_notes_text(const RunNotesInput& input);

}  // namespace kelvara::api

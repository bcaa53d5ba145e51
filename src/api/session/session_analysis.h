// The steps the session's analysis run and its special analyses share: the
// model check with the run gate, the refusal on input errors, one special
// analysis, the switched-on specials of a run, and the special outcomes in
// the form the result rules read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/session/project_run.h"
#include "api/session/session_types.h"
#include "core/model_check/check_finding.h"
#include "core/model_check/special_findings.h"
#include "core/project/records.h"

namespace kelvara::api {

namespace detail {

using core::model_check::CheckFinding;
using core::special::SpecialOutcomes;
using core::model_check::results_by_kind;

using ModelCheck = PreRunCheck;

// How many model checks the session's check has made in this process: a
// check asked again of an unchanged project is answered from the last one.
std::uint64_t model_checks_made();

// The pre-run check and its gate (check_before_run).
inline ModelCheck check_with_gate(const core::Project& proj) { return check_before_run(proj); }

// The project an analysis or check reads: `proj` itself when its
// load-scope flags follow its tables, as every edit leaves them; else (a
// window's project read from an older file) a copy that has them in step,
// held in `copy`. The project is never changed for a run.
const core::Project& analysed_project(const core::Project& proj, std::optional<core::Project>& copy);

// The refusal of a run in the Nonlinear EI Only mode, which analyses no
// load case.
inline constexpr std::string_view NO_LOAD_CASE_ANALYSIS =
    "Nonlinear EI mode has no load-case analysis: use 'mphi' or 'interaction'.";

// Refuses with "Input errors — the analysis was not run:" and one line per
// error finding (the errors as data); returns when there is none.
void refuse_input_errors(const std::vector<CheckFinding>& findings);

// The canonical kind a typed special-analysis word names, in any letter
// case; empty for a word that names none.
std::string_view kind_of_word(std::string_view typed);

// The usage refusal of the special analyses.
[[noreturn]] void refuse_special_usage();

// One special analysis of proj by its canonical kind word, after its input
// tests (CommandError on input errors); engine failures pass through.
// "lrfd" also replaces the LRFD records of stored.
SpecialOutcome special_analysis(core::Project& proj, std::string_view kind, SessionResults& stored);

// The analyses switched on in proj, in their fixed order, each outcome or
// its failure text, with the top-deflection sweeps first when a load case
// asks for them. An iteration-limit stop of the stiffness or pushover
// analysis ends the sequence.
SpecialOutcomes run_enabled_specials(core::Project& proj, SessionResults& stored);

// The stored special results as one JSON map by kind word; a table with
// extra columns keeps them in a companion "<kind>_extra" after all
// ordinary entries.
core::Value special_results_json(const SpecialOutcomes& stored);

}  // namespace detail
}  // namespace kelvara::api

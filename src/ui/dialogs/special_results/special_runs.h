// The window's compute entries of the special analyses and the chain that
// runs every ticked one after a conventional Run. Each entry checks the
// settings its analysis needs (a warning names what is missing), then runs
// the engine's analysis on the background worker over its own deep copy of
// the project, so that nothing the analysis does (trial pile lengths, load
// flags) reaches the caller's project. A run ends in one of the states
// below; only a finished run on a project that is still current gives a
// value. The entries store nothing: the chain returns the new store.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "api/session/session_types.h"
#include "core/project/records.h"

class QWidget;

namespace kelvara::ui::dialogs::special_results {

using SpecialOutcomes = core::special::SpecialOutcomes;

// Runs work on the background worker under a title and returns when it
// has; throws runs::RunInProgress when another run is active,
// runs::Cancelled when the user cancelled, else whatever work threw.
using Runner = std::function<void(const QString& title, const std::function<void()>& work)>;
// The window's worker (runs::run_in_background) with parent's progress dialog.
Runner background_runner(QWidget* parent);

// Where the entries tell the user: warning and critical boxes, the status line.
struct Reporter {
    std::function<void(const QString& title, const QString& text)> warning;
    std::function<void(const QString& title, const QString& text)> critical;
    std::function<void(const QString& text)> status;
};
// Message boxes over parent; status texts to status (may be empty).
Reporter message_box_reporter(QWidget* parent, std::function<void(const QString&)> status = {});

struct RunContext {
    Runner run;
    // Asked once a run has returned: false throws its result away (the
    // project changed meanwhile). Empty: always current.
    std::function<bool()> still_current;
    Reporter report;
};

enum class RunState {
    done,       // a result (which may itself be an empty table)
    empty,      // nothing to compute: no load case asks for the sweep
    refused,    // the settings cannot give a result (a warning said why)
    busy,       // another background run is active
    cancelled,  // the user cancelled
    failed,     // the analysis raised an error (shown and logged)
    discarded,  // the project changed while it ran
    skipped     // not run: an earlier analysis of the chain was cancelled or stopped
};

struct RunOutcome {
    RunState state = RunState::failed;
    std::optional<api::SpecialOutcome> value;
};

// The labels under which the runs are shown and reported.
inline constexpr const char* TOPY_LC_LABEL = "Top y vs Length (load cases)";
inline constexpr const char* VARLEN_LABEL = "Top y vs Length";
inline constexpr const char* STIFFNESS_LABEL = "Stiffness Matrix";
inline constexpr const char* PUSHOVER_LABEL = "Pushover";
inline constexpr const char* BUCKLING_LABEL = "Buckling";
inline constexpr const char* SHEAR_DEMAND_LABEL = "Shear Demand";

// One analysis of project on the worker, by label; fn works on the copy.
RunOutcome run_special(const QString& label, const core::Project& project,
                       const std::function<api::SpecialOutcome(core::Project&)>& fn, const RunContext& context);

RunOutcome compute_topy_lc(const core::Project& project, const RunContext& context);
RunOutcome compute_varlen(const core::Project& project, const RunContext& context);
RunOutcome compute_stiffness(const core::Project& project, const RunContext& context);
RunOutcome compute_pushover(const core::Project& project, const RunContext& context);
RunOutcome compute_buckling(const core::Project& project, const RunContext& context);
RunOutcome compute_sheardemand(const core::Project& project, const RunContext& context);
// The entry of a key ("topy_lc", "varlen", "stiffness", "pushover",
// "buckling", "sheardemand"); any other key is refused.
RunOutcome compute_special(std::string_view key, const core::Project& project, const RunContext& context);

// The keys of the ticked analyses in card order: pushover, buckling,
// stiffness, varlen, sheardemand.
std::vector<std::string> ticked_analyses(const core::Project& project);

// Whether an outcome carries the stop record of an iteration limit reached
// by the stiffness matrix (code 45) or the pushover (code 248).
bool stopped_at_iteration_limit(const api::SpecialOutcome& outcome);

using ComputeEntry = std::function<RunOutcome(std::string_view key, const core::Project&, const RunContext&)>;

struct ChainOutcome {
    // The new store: the carried-over entries that are no analysis of the
    // chain (the LRFD check's), then what this chain computed.
    SpecialOutcomes store;
    // Every analysis the chain took up, in its order, with how it ended.
    std::vector<std::pair<std::string, RunState>> runs;
    // A busy worker, a cancel or a changed project stopped the chain.
    bool interrupted = false;
};

// Every ticked analysis after a conventional Run, in the order topy_lc
// (when a load case asks for it), varlen, stiffness, pushover, buckling,
// sheardemand. Entries of analyses not ticked go; a busy worker, a cancel
// or a changed project skips the rest and drops their entries, as does an
// iteration-limit stop of the stiffness matrix or the pushover; a failure
// or a refusal leaves the others running.
ChainOutcome run_special_chain(const core::Project& project, const SpecialOutcomes& current,
                               const RunContext& context, const ComputeEntry& compute = compute_special);

}  // namespace kelvara::ui::dialogs::special_results

// The LRFD capacity check from the window: every combination solved on the
// background worker over a copy of the project (progress dialog, Cancel),
// its records kept only when the project is still the one the run started
// from. The window then shows them in LrfdResultsDialog and keeps the
// per-combination pile solutions as its results.
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/special/lrfd_run.h"

class QWidget;

namespace kelvara::ui::dialogs::lrfd_results {

inline constexpr const char* LRFD_CHECK_TITLE = "LRFD Capacity Check";

struct LrfdCheckOutcome {
    enum class State { done, cancelled, refused, discarded };
    State state = State::done;
    // The run's records with their pile solutions; empty unless done.
    std::vector<core::special::CombinationRecord> records;
    // What to tell the user when not done (a status text).
    QString message;
};

struct LrfdCheckOptions {
    // Asked once the run has returned; false throws the records away.
    std::function<bool()> still_current;
    // The run itself; the engine's run_lrfd with profiles when empty. It
    // works on the copy and runs on the worker thread.
    std::function<std::vector<core::special::CombinationRecord>(core::Project&)> run;
};

// Runs the check for project (copied first). Errors of the run other than
// cancellation and a busy worker propagate to the caller.
LrfdCheckOutcome run_lrfd_check(QWidget* parent, const core::Project& project, LrfdCheckOptions options = {});

// The records as the results dialog and the report read them.
core::List record_maps(const std::vector<core::special::CombinationRecord>& records);

}  // namespace kelvara::ui::dialogs::lrfd_results

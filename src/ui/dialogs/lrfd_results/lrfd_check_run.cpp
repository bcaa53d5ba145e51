/*
 * Solves the combinations on the background worker and reduces the ways a run can end to one
 * outcome state. The currency test comes last, after the run has returned, and a run that fails it
 * loses its records.
 */
#include "ui/dialogs/lrfd_results/lrfd_check_run.h"

#include "core/base/errors.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::lrfd_results {

LrfdCheckOutcome run_lrfd_check(QWidget* parent, const core::Project& project, LrfdCheckOptions options) {
    const QString title = QString::fromUtf8(LRFD_CHECK_TITLE);
    const auto run = options.run ? options.run : [](core::Project& p) { return core::special::run_lrfd(p, true); };
    // The run takes a project it may change, so it gets this copy and the caller's project stays
    // as it was.
    core::Project work = project;
    LrfdCheckOutcome out;
    try {
        out.records = runs::run_in_background(parent, title, [&] { return run(work); });
    } catch (const runs::RunInProgress&) {
        // Both kinds of busy error end in this one state and share the message set below.
        out.state = LrfdCheckOutcome::State::refused;
    } catch (const core::AlreadyRunning&) {
        out.state = LrfdCheckOutcome::State::refused;
    } catch (const runs::Cancelled&) {
        out.state = LrfdCheckOutcome::State::cancelled;
        out.message = title + QStringLiteral(" cancelled.");
        return out;
    }
    if (out.state == LrfdCheckOutcome::State::refused) {
        out.message = QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it.");
        return out;
    }
    // Without a still_current callback the result is accepted as it is.
    if (options.still_current && !options.still_current()) {
        out.records.clear();
        out.state = LrfdCheckOutcome::State::discarded;
        out.message = QStringLiteral("The project changed while ") + title +
                      QStringLiteral(" was running \u2014 result discarded; run again.");
    }
    return out;
}

// Keeps the order, so map i belongs to record i.
core::List record_maps(const std::vector<core::special::CombinationRecord>& records) {
    core::List out;
    out.reserve(records.size());
    for (const core::special::CombinationRecord& r : records) out.emplace_back(core::special::record_map(r));
    return out;
}

}  // namespace kelvara::ui::dialogs::lrfd_results

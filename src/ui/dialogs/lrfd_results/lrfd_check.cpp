/*
 * Runs the capacity check from start to finish: preconditions, a snapshot of the project, the
 * background run, storing and then the result boxes. The snapshot is what the run is judged
 * against, so edits made meanwhile lead to a discarded result. Each early return before the store
 * leaves the window's results alone. After the store, the boxes read from the AcceptedCheck, since
 * the records themselves have been moved into the document.
 */
#include "ui/dialogs/lrfd_results/lrfd_check.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "config/constants.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "core/runs/load_scope.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/lrfd_results/lrfd_accepted.h"
#include "ui/dialogs/lrfd_results/lrfd_check_run.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/document/project_document.h"
#include "ui/runs/analysis_run.h"

namespace kelvara::ui::dialogs::lrfd_results {

namespace {

using core::special::CombinationRecord;

QString title() { return QString::fromUtf8(LRFD_CHECK_TITLE); }

// A combination that fails in both flexure and shear counts once. With 4 combinations, 3 of them
// solved and one failing both checks, the text is "3 of 4 combination(s) converged, 1 over
// capacity".
QString history_output(std::size_t count, std::size_t solved, const std::vector<CheckPair>& checks) {
    const auto over = std::count_if(checks.begin(), checks.end(), [](const CheckPair& c) {
        return c.flexure.status == "FAIL" || c.shear.status == "FAIL";
    });
    return QStringLiteral("%1 of %2 combination(s) converged, %3 over capacity").arg(solved).arg(count).arg(over);
}

// The engine's own errors describe themselves; others get a prefix, so a std::runtime_error("bad")
// reads "Exception: bad".
QString error_text(const std::exception& e) {
    if (const auto* k = dynamic_cast<const core::Error*>(&e)) return QString::fromStdString(k->describe());
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

}  // namespace

void lrfd_check(runs::RunHost& host, const LrfdCheckEngine& engine) {
    document::ProjectDocument& doc = host.document();
    QWidget* parent = host.dialog_parent();
    if (doc.project().lrfd_cases.empty()) {
        common::warning(parent, title(), QString::fromUtf8(NO_COMBINATIONS_TEXT));
        return;
    }
    if (!runs::pre_run_gate(host, engine.gate != nullptr ? *engine.gate : runs::engine_run())) return;
    // Typed on across the check: the check is of the project with it.
    host.commit_typing();

    const core::Project snapshot = doc.project();
    // Checked with the load-scope flags its tables call for, the snapshot
    // itself unless they lag (see with_flags_in_step).
    std::optional<core::Project> in_step;
    // This may refer to snapshot or to the project held in in_step, so both must outlive it.
    const core::Project& analysed = core::runs::with_flags_in_step(snapshot, in_step);
    const std::uint64_t replacements_at_start = doc.replacements();
    LrfdCheckOptions options;
    options.run = engine.run;
    // Typing still open in a field is committed first, so that it counts as a change. The
    // comparison is with snapshot and not with analysed, because flags brought into step for the
    // run are no edit by the user. The replacement count also catches a project that was replaced
    // by one with the same content. The references stay valid because run_lrfd_check asks this
    // before it returns.
    options.still_current = [&host, &doc, &snapshot, replacements_at_start] {
        host.commit_typing();
        return doc.replacements() == replacements_at_start && !runs::project_changed(doc.project(), snapshot);
    };
    LrfdCheckOutcome outcome;
    // Stays empty when the run is done but returned no records, which leads to the "nothing to
    // check" box below.
    std::optional<AcceptedCheck> accepted;
    try {
        outcome = run_lrfd_check(parent, analysed, options);
        if (outcome.state == LrfdCheckOutcome::State::done && !outcome.records.empty())
            accepted = accept_check(analysed, outcome.records, engine);
    } catch (const std::exception& e) {
        // The failure box says all there is to say: nothing was stored.
        core::log::get("kelvara.ui.lrfd")->error("{} failed: {}", LRFD_CHECK_TITLE, e.what());
        common::critical(parent, title() + QStringLiteral(" failed"), error_text(e));
        return;
    }
    if (outcome.state != LrfdCheckOutcome::State::done) {
        host.set_status(outcome.message);
        return;
    }
    if (!accepted) {
        common::information(parent, title(), QString::fromUtf8(NOTHING_TO_CHECK_TEXT));
        return;
    }

    host.close_step_popups_at_end();
    const bool lrfd_mode = snapshot.options.mode == config::MODE_LRFD;
    // The counts are taken before store_check, which receives the records by move.
    const std::size_t count = accepted->maps.size();
    std::size_t solved = 0;
    for (const CombinationRecord& r : outcome.records) solved += r.converged ? 1 : 0;
    store_check(doc, std::move(outcome.records), *accepted, lrfd_mode);
    // Recorded as the console command that makes the same results, so that
    // a replay of the history runs the check as well.
    doc.history().record(QString::fromUtf8(history_command(lrfd_mode)), true,
                         history_output(count, solved, accepted->checks));
    // Outside the LRFD mode only the special outcome was stored, so the window has no new load
    // cases to show.
    if (lrfd_mode) {
        host.refresh_results();
        host.redraw();
        host.set_results_status(QStringLiteral("LRFD capacity check complete \u2014 %1 combination(s), %2 converged")
                                    .arg(count)
                                    .arg(solved));
    }

    // The dialog gets its own copy of the maps, as the verdict below reads the same list.
    common::run_modal(new LrfdResultsDialog(accepted->maps, snapshot.options.units, parent));

    if (const auto verdict = verdict_box(accepted->maps, accepted->checks, accepted->findings)) {
        if (verdict->warning)
            common::warning(parent, verdict->title, verdict->text);
        else
            common::information(parent, verdict->title, verdict->text);
    }
    if (const QString unchecked = unchecked_text(accepted->maps, accepted->checks); !unchecked.isEmpty())
        common::warning(parent, title(), unchecked);
    if (accepted->warning_text)
        common::warning(parent, QStringLiteral("Warning"), QString::fromStdString(*accepted->warning_text));
}

}  // namespace kelvara::ui::dialogs::lrfd_results

/*
 * Checks a copy of the project on the background worker and turns a cancelled or refused run into
 * a status text and no findings.
 */
#include "ui/dialogs/report_builder/report_builder_host.h"

#include "core/model_check/check_model.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::dialogs::report_builder {

// Pure virtual in the header, so a derived class must still override it, but can call this body by
// its qualified name.
std::optional<Findings> ReportBuilderHost::check_model(QWidget* parent, const core::Project& project) {
    return run_model_check(*this, parent, project);
}

std::optional<Findings> run_model_check(ReportBuilderHost& host, QWidget* parent, const core::Project& project) {
    // The worker checks a copy: the window may change its project while
    // the check runs.
    const core::Project copy = project;
    // Only these two exceptions become an empty optional; others leave the function.
    try {
        return runs::run_in_background(parent, QStringLiteral("Model check"),
                                       [&copy] { return core::model_check::check_model(copy); });
    } catch (const runs::Cancelled&) {
        host.set_status(QStringLiteral("Model check cancelled — the analysis was not run."));
    } catch (const runs::RunInProgress&) {
        host.set_status(QStringLiteral("An analysis is already running — wait for it to finish or cancel it."));
    }
    // Reached only through the handlers: a finished check returns a list, even an empty one.
    return std::nullopt;
}

}  // namespace kelvara::ui::dialogs::report_builder

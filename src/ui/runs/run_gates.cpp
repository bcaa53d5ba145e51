/*
 * Decides whether an analysis may start, from the findings of a check worked on a copy of the
 * project. pass_model_check drives the rest: it gets the findings, stores them in the document,
 * filters out those not shown before a run, and then refuses, informs or asks. Invalid input comes
 * first and hides the other findings; errors come next, and notes alone let the run go on. The one
 * repair offered, extending the lowest layer, edits the document's project and sends control back
 * through the whole gate.
 */
#include "ui/runs/run_gates.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "core/model_check/check_model.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/tables.h"
#include "core/runs/load_scope.h"
#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "ui/common/steps.h"
#include "ui/document/project_document.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::runs {

namespace {

using core::model_check::CheckFinding;

constexpr std::size_t MAX_LISTED = 20;
const QString BUSY_TEXT = QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it.");



}  // namespace

const RunEngine& engine_run() {
    // Built once, on the first call, so the reference returned stays valid as a default argument.
    // Only two members are given; special stays an empty std::function, which selects the window's
    // own compute entries.
    static const RunEngine engine{
        [](const core::Project& p) { return core::model_check::check_model(p); },
        [](core::Project& p) { return core::runs::run_all(p); },
    };
    return engine;
}

std::optional<Findings> check_model_in_background(RunHost& host, const core::Project& proj,
                                                  const RunEngine& engine) {
    // The worker reads its own copy: the window thread keeps serving the
    // pipe, whose edits must not reach a check under way. The copy's flags
    // follow its tables, as the run's copy has them (a project read from an
    // older file may lag); the project itself stays as it is.
    core::Project copy = proj;
    core::runs::sync_load_flags(copy);
    try {
        return run_in_background(host.dialog_parent(), QStringLiteral("Model check"), [&] { return engine.check(copy); });
    } catch (const RunInProgress&) {
        host.set_status(BUSY_TEXT);
    } catch (const Cancelled&) {
        host.set_status(QStringLiteral("Model check cancelled \u2014 the analysis was not run."));
    }
    // Reached only after a busy worker or a cancel. Nothing is not the same as an empty list,
    // which means that the check ran and found no problem.
    return std::nullopt;
}

QString model_check_entry(const CheckFinding& f) {
    QString entry = (f.is_error() ? QStringLiteral("\u2716") : QStringLiteral("\u26A0")) + QStringLiteral("  ") +
                    QString::fromStdString(f.message());
    if (!f.advice().empty()) entry += QStringLiteral("\n     \u2192 ") + QString::fromStdString(f.advice());
    return entry;
}

// Each return of true lets the run start: nothing left to show, or notes only. A check that did
// not finish counts as a refusal.
bool pass_model_check(RunHost& host, const core::Project& proj, const RunEngine& engine) {
    const std::optional<Findings> found = check_model_in_background(host, proj, engine);
    if (!found) return false;
    document::ProjectDocument& doc = host.document();
    // Stored before any box opens, so the findings are in the document even when the run is then
    // refused.
    doc.update_results([&found](document::Results& r) {
        r.before_run = *found;
        r.after_run = core::model_check::postrun_findings(*found);
    });

    Findings kept;
    for (const CheckFinding& f : *found) {
        // A finding that is also in the after-run list is held back here, as are codes marked as
        // having no dialog. If all findings are of these kinds, the run starts without a box.
        const auto& after = doc.results().after_run;
        if (std::find(after.begin(), after.end(), f) != after.end()) continue;
        if (core::model_check::is_code_without_dialog(f.code())) continue;
        kept.push_back(f);
    }
    if (kept.empty()) return true;

    std::vector<std::string> invalid;
    for (const CheckFinding& f : kept)
        if (f.code() == "INPUT-DATA") invalid.push_back(f.message());
    if (!invalid.empty()) return refuse_invalid_data(host, invalid);

    bool any_error = false;
    bool profile_above_tip = false;
    QStringList entries;
    for (const CheckFinding& f : kept) {
        any_error = any_error || f.is_error();
        // The level counts as well as the code: the same code on a finding that is not an error
        // offers no extension.
        profile_above_tip = profile_above_tip || (f.is_error() && f.code() == "PROFILE-ABOVE-TIP");
        entries << model_check_entry(f);
    }

    auto* box = new QMessageBox(host.dialog_parent());
    box->setWindowTitle(QStringLiteral("Model check"));
    box->setInformativeText(entries.join(QStringLiteral("\n\n")));
    if (!any_error) {
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("The model check notes these items:"));
        box->setStandardButtons(QMessageBox::Ok);
        common::run_modal(box);
        return true;
    }
    box->setIcon(QMessageBox::Warning);
    box->setText(QStringLiteral("The model check found these problems. Correct them before running the analysis:"));
    QPushButton* extend = nullptr;
    if (profile_above_tip)
        extend = box->addButton(QStringLiteral("Extend Lowest Layer to Pile Tip"), QMessageBox::ActionRole);
    QPushButton* back = box->addButton(QStringLiteral("Back to Input"), QMessageBox::RejectRole);
    // Back is both the default and the escape button, so neither Return nor Escape can change the
    // project.
    box->setDefaultButton(back);
    box->setEscapeButton(back);
    common::run_modal(box);
    // The second check sees the thicker layer because extend_lowest_layer succeeds only when proj
    // is the document's own project. It is a full check, so other errors still stop the run. If
    // nothing was extended, the gate refuses.
    if (extend != nullptr && box->clickedButton() == extend && extend_lowest_layer(host, proj))
        return pass_model_check(host, proj, engine);
    return false;
}

InvalidDataText invalid_data_text(const std::vector<std::string>& messages) {
    InvalidDataText out;
    QStringList lines;
    const std::size_t listed = std::min(messages.size(), MAX_LISTED);
    for (std::size_t i = 0; i < listed; ++i) {
        const common::ValidationLine line = common::validation_line(messages[i]);
        // The first step found wins, and only among the listed messages: with 23 messages, a step
        // known only from the 21st is not used, and the last line reports 3 more.
        if (line.step && !out.step) out.step = line.step;
        lines << QString::fromStdString(line.text);
    }
    // The list is cut at 20; say so, or the user takes the list for all of it.
    const std::size_t more = messages.size() - listed;
    if (more > 0) lines << QStringLiteral("\u2026 and %1 more invalid value(s).").arg(more);
    out.text = QStringLiteral("Some values cannot be used:\n\n") + lines.join(QLatin1Char('\n')) +
               QStringLiteral("\n\nCorrect these fields before analysis.");
    return out;
}

bool refuse_invalid_data(RunHost& host, const std::vector<std::string>& messages) {
    const InvalidDataText found = invalid_data_text(messages);
    const QString title = QStringLiteral("Invalid project data");
    // With no step to go to, an Open button would lead nowhere, so the box only warns.
    if (!found.step) {
        common::warning(host.dialog_parent(), title, found.text);
        return false;
    }
    common::MessageRequest request;
    request.kind = common::MessageKind::Warning;
    request.parent = host.dialog_parent();
    request.title = title;
    request.text = found.text + QStringLiteral("\nClick Open to go to the ") + common::step_label(*found.step) +
                   QStringLiteral(" step.");
    request.buttons = QMessageBox::Open | QMessageBox::Close;
    request.default_button = QMessageBox::Open;
    if (common::show_message(request) == QMessageBox::Open) host.open_step(*found.step);
    return false;
}

bool extend_lowest_layer(RunHost& host, const core::Project& proj) {
    document::ProjectDocument& doc = host.document();
    // Compared by address, not by content: the edit below goes to the document, so an equal copy
    // would be left unchanged.
    if (&proj != &doc.project() || proj.layers.empty()) return false;
    // The tip's depth below ground. A 20 long pile with 2 above ground has its tip at 18; layers
    // of 5 and 10 end at 15, so 3 is added and the last layer becomes 13.
    const double tip = proj.pile_total_length.value() - proj.pile_head_above_ground.value();
    double bottom = 0.0;
    for (const core::Layer& layer : proj.layers) bottom += layer.thickness.value();
    const double addition = tip - bottom;
    // Written as a negation so that a NaN difference is turned away too, along with a profile that
    // already reaches the tip.
    if (!(addition > 0.0)) return false;
    doc.edit([addition](core::Project& p) {
        core::Layer& last = p.layers.back();
        last.thickness = last.thickness.value() + addition;
    });
    host.refill(false);
    const std::string& units = proj.options.units;
    const QString unit = QString::fromStdString(core::units::u(units, "depth"));
    const auto shown = [&proj](double v) { return drawing::common::field_value_text(core::Value(v), proj.is_blank_project); };
    // The amounts were computed before the edit and are converted to the project's display units
    // only for this text.
    host.set_status(QStringLiteral("Lowest soil layer extended by ") +
                    shown(core::units::to_display(units, "depth", addition)) + QLatin1Char(' ') + unit +
                    QStringLiteral(" to the pile tip (") + shown(core::units::to_display(units, "depth", tip)) +
                    QLatin1Char(' ') + unit + QStringLiteral(")."));
    return true;
}

}  // namespace kelvara::ui::runs

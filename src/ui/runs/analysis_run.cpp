#include "ui/runs/analysis_run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "config/constants.h"
#include "core/base/log.h"
#include "core/model_check/result_findings.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/solver_findings.h"
#include "core/model_check/special_findings.h"
#include "core/model_check/tables.h"
#include "core/project/project_file.h"
#include "core/soil_models/curve_factory.h"
#include "core/soil_models/registry.h"
#include "ui/common/dialogs.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/step_table.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_gates.h"
#include "ui/runs/safety_questions.h"

namespace kelvara::ui::runs {

namespace {

using core::model_check::CheckFinding;
using core::runs::LoadCaseResult;

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto lg = core::log::get("kelvara.ui.runs");
    return lg;
}

const QString RUN_TITLE = QStringLiteral("Run Analysis");

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// "• message" and, when hint_always or the hint is not empty, "  → hint".
QString finding_entry(const CheckFinding& f, bool hint_always) {
    QString entry = QStringLiteral("\u2022 ") + QString::fromStdString(f.message());
    if (hint_always || !f.advice().empty()) entry += QStringLiteral("\n  \u2192 ") + QString::fromStdString(f.advice());
    return entry;
}

QString entries(const Findings& findings, bool hint_always) {
    QStringList out;
    for (const CheckFinding& f : findings) out << finding_entry(f, hint_always);
    return out.join(QStringLiteral("\n\n"));
}

bool is_failed(const LoadCaseResult& r) { return !r.solve.abort_reason.empty() && r.solve.abort_reason != "not_run"; }
bool is_nonconverged(const LoadCaseResult& r) { return !r.solve.converged && r.solve.abort_reason.empty(); }

// Whether the project differs from the run's snapshot. A stored NaN never
// equals itself, so an unequal pair is compared once more by its saved text,
// or a project holding a NaN would throw away every run.
bool project_changed(const core::Project& now, const core::Project& snapshot) {
    if (now == snapshot) return false;
    return core::project::project_to_text(now) != core::project::project_to_text(snapshot);
}

}  // namespace

QString layers_without_soil_text(const core::Project& proj) {
    QStringList names;
    const auto soil_count = static_cast<std::int64_t>(proj.soils.size());
    for (std::size_t i = 0; i < proj.layers.size(); ++i) {
        const core::Layer& layer = proj.layers[i];
        const bool valid = layer.soil_idx && *layer.soil_idx >= 0 && *layer.soil_idx < soil_count;
        if (valid) continue;
        names << (layer.name.empty() ? QStringLiteral("Layer %1").arg(i + 1) : QString::fromStdString(layer.name));
    }
    if (names.isEmpty()) return {};
    return QStringLiteral("These layers have NO soil material assigned and would provide zero soil resistance:\n\n") +
           names.join(QStringLiteral(", ")) + QStringLiteral("\n\nAssign materials in the Assign step, or run anyway?");
}

QString unimplemented_models_text(const core::Project& proj) {
    std::set<std::string> keys;
    for (const core::SoilMaterial& soil : proj.soils)
        if (!core::soil_models::ALL_MODELS().contains(soil.model_key)) keys.insert(soil.model_key);
    if (keys.empty()) return {};
    QStringList labels;
    for (const std::string& key : keys) labels << QString::fromStdString(core::soil_models::get(key).label);
    return QStringLiteral("These p-y models are not yet implemented:\n\n") + labels.join(QStringLiteral(", ")) +
           QStringLiteral("\n\nRun anyway (those layers treated as no soil resistance)?");
}

bool pre_run_gate(MainWindow& win, const RunEngine& engine) {
    if (!win.validate_open_drafts()) return false;
    if (!pass_model_check(win, win.proj, engine)) return false;
    for (const QString& text : {layers_without_soil_text(win.proj), unimplemented_models_text(win.proj)}) {
        if (text.isEmpty()) continue;
        if (ask_safety_question(&win, RUN_TITLE, text) != QMessageBox::Ok) return false;
    }
    return true;
}

void run_analysis(MainWindow& win, const RunEngine& engine) {
    const std::string& mode = win.proj.options.mode;
    if (mode == config::MODE_LRFD) {
        // The LRFD capacity check belongs to the LRFD panel, not built yet.
        main_window::not_yet_available(win, QStringLiteral("LRFD Capacity Check"));
        return;
    }
    if (mode != config::MODE_CONVENTIONAL) {
        win.set_status(QStringLiteral("Nonlinear EI only \u2014 moment-curvature and interaction diagrams are listed in "
                                      "Results / Graphics."));
        return;
    }
    if (win.proj.is_blank_project || win.proj.pile_head_loads.empty()) {
        common::information(&win, RUN_TITLE,
                            QStringLiteral("Define pile sections, soil layers, and at least one pile-head load before "
                                           "running."));
        return;
    }
    win.sync_load_flags();
    if (!pre_run_gate(win, engine)) return;

    // The worker runs its own copy; the window thread keeps serving the
    // pipe, whose edits are judged against this snapshot afterwards.
    const core::Project snapshot = win.proj;
    const std::uint64_t replacements_at_start = win.project_replacements;
    core::Project work = snapshot;
    core::runs::RunAllResult ran;
    try {
        ran = run_in_background(&win, RUN_TITLE, [&] { return engine.run_all(work); });
    } catch (const RunInProgress&) {
        win.set_status(QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it."));
        return;
    } catch (const Cancelled&) {
        win.set_status(QStringLiteral("Analysis cancelled \u2014 previous results kept."));
        return;
    } catch (const std::exception& e) {
        logger()->error("Run Analysis gagal\n{}", e.what());
        common::critical(&win, RUN_TITLE, QStringLiteral("Analysis failed:\n") + QString::fromUtf8(e.what()));
        return;
    }
    if (win.project_replacements != replacements_at_start || project_changed(win.proj, snapshot)) {
        win.set_status(
            QStringLiteral("The project changed while the analysis was running \u2014 results discarded; run again."));
        return;
    }
    finish_run(win, std::move(ran.results), std::move(ran.model));
}

void finish_run(MainWindow& win, std::vector<LoadCaseResult> results, core::model::PileModel model) {
    auto stored = std::make_shared<const MainWindow::LoadResults>(std::move(results));
    win.results = stored;
    win.model = std::make_shared<const core::model::PileModel>(std::move(model));
    const MainWindow::LoadResults& cases = *stored;

    std::vector<LoadCaseResult> failed;
    std::vector<LoadCaseResult> nonconverged;
    std::size_t converged = 0;
    for (const LoadCaseResult& r : cases) {
        converged += r.solve.converged ? 1 : 0;
        if (is_failed(r)) failed.push_back(r);
        if (is_nonconverged(r)) nonconverged.push_back(r);
    }
    win.history_action(QStringLiteral("run"), true,
                       QStringLiteral("%1 of %2 load case(s) converged").arg(converged).arg(cases.size()));
    // No special analysis runs from the window yet: none has a result.
    win.special_results = core::Map();

    win.close_step_dialogs(false);
    win.set_active(main_window::STEP_RESULTS);
    win.draw();
    if (const auto& summary = win.hooks().update_result_summary) summary(win);
    if (!failed.empty() || !nonconverged.empty()) warn_load_cases(win, failed, nonconverged);

    Findings found = core::model_check::check_results(win.proj, cases, win.model.get());
    for (CheckFinding& f : core::model_check::check_special_results({})) found.push_back(std::move(f));
    win.result_findings = found;
    Findings shown;
    for (const CheckFinding& f : found)
        if (f.code() != "CURVATURE-LIMIT") shown.push_back(f);
    if (!shown.empty()) warn_result_findings(win, shown);
    if (const std::optional<std::string> text = core::model_check::dialog_warning_vorda(win.findings_after_run, found))
        common::warning(&win, QStringLiteral("Warning"), QString::fromStdString(*text));

    QString tail;
    const auto notes = std::count_if(win.findings_before_run.begin(), win.findings_before_run.end(),
                                     [](const CheckFinding& f) {
                                         return core::model_check::is_code_without_dialog(f.code());
                                     });
    if (notes > 0) tail = QStringLiteral(", %1 note(s) in Processor Run Notes").arg(notes);
    if (!failed.empty() || !nonconverged.empty())
        tail = QStringLiteral(", %1 with no solution (Runtime Error)").arg(failed.size() + nonconverged.size()) + tail;
    win.set_results_status(
        QStringLiteral("Analysis complete \u2014 %1 load case(s), %2 converged").arg(cases.size()).arg(converged) + tail);
}

void warn_load_cases(MainWindow& win, const std::vector<LoadCaseResult>& failed,
                     const std::vector<LoadCaseResult>& nonconverged) {
    std::vector<LoadCaseResult> cases = failed;
    cases.insert(cases.end(), nonconverged.begin(), nonconverged.end());
    const Findings runtime = core::model_check::check_runtime(cases, win.proj.options.units, &win.proj);
    const bool singular = std::any_of(failed.begin(), failed.end(),
                                      [](const LoadCaseResult& r) { return r.solve.abort_reason == "singular"; });
    std::string_view head = core::model_check::VORDA_DIALOG_NO_SOLUTION;
    if (singular)
        head = core::model_check::VORDA_DIALOG_R11;
    else if (!failed.empty() && win.special_results.contains("pushover"))
        head = core::model_check::VORDA_DIALOG_PLOT_OUTPUT;
    common::warning(&win, QStringLiteral("Error"), qs(head) + QStringLiteral("\n\n") + entries(runtime, true));
}

void warn_result_findings(MainWindow& win, const Findings& findings) {
    Findings stops;
    Findings ordinary;
    for (const CheckFinding& f : findings)
        (f.code() == "RUN00045" || f.code() == "RUN00048" ? stops : ordinary).push_back(f);
    if (!stops.empty()) {
        QStringList head;
        for (const CheckFinding& f : stops)
            head << qs(f.code() == "RUN00045" ? core::model_check::VORDA_DIALOG_R45 : core::model_check::VORDA_DIALOG_R48);
        common::warning(&win, QStringLiteral("Error"),
                        head.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") + entries(stops, false));
    }
    if (!ordinary.empty())
        common::warning(&win, QStringLiteral("Analysis result warnings"),
                        QStringLiteral("The analysis reports these warnings for the computed result:\n\n") +
                            entries(ordinary, false));
}

}  // namespace kelvara::ui::runs

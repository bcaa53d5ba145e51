#include "ui/runs/analysis_run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <QProgressDialog>
#include <QStringList>

#include "config/constants.h"
#include "core/base/log.h"
#include "core/base/work_steps.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/special_findings.h"
#include "core/model_check/tables.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "core/runs/load_case_result.h"
#include "core/runs/load_scope.h"
#include "drawing/canvas/result_panels.h"
#include "ui/common/dialogs.h"
#include "ui/document/project_document.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_gates.h"
#include "ui/runs/safety_questions.h"

namespace kelvara::ui::runs {

namespace {

using core::model_check::CheckFinding;
using core::runs::LoadCaseResult;

const QString RUN_TITLE = QStringLiteral("Run Analysis");

bool is_failed(const LoadCaseResult& r) { return !r.solve.abort_reason.empty() && r.solve.abort_reason != "not_run"; }
bool is_nonconverged(const LoadCaseResult& r) { return !r.solve.converged && r.solve.abort_reason.empty(); }

// What stops a run at the console, in a command file and through the
// assistant's tools stops it here too. An error is not the user's to wave
// through, and a question would hold an assistant's call that no one can
// answer. Errors the model check's own box refused are not named again.
bool refuse_run_errors(RunHost& host, const core::Project& proj) {
    const Findings& checked = host.document().results().before_run;
    QStringList texts;
    for (const CheckFinding& f : core::model_check::prerun_errors(proj, checked)) {
        if (std::find(checked.begin(), checked.end(), f) != checked.end()) continue;
        if (f.code() == "LAYER-NO-MATERIAL")
            texts << layers_without_soil_text(proj);
        else if (f.code() == "MODEL-UNAVAILABLE")
            texts << unimplemented_models_text(proj, ModelUse::by_layers);
        else
            texts << model_check_entry(f);
    }
    if (texts.isEmpty()) return true;
    open_outcome_boxes(host, {{common::MessageKind::Warning, host.dialog_parent(), RUN_TITLE,
                               texts.join(QStringLiteral("\n\n"))}});
    return false;
}

// The load cases of a run, counted as it is stored: what its end tells of
// them comes from these, whatever drops the results later.
struct CaseCounts {
    std::vector<LoadCaseResult> failed;
    std::vector<LoadCaseResult> nonconverged;
    std::size_t converged = 0;
    std::size_t total = 0;
    bool any_unsolved() const { return !failed.empty() || !nonconverged.empty(); }
};

CaseCounts count_cases(const document::LoadResults& cases) {
    CaseCounts counts;
    counts.total = cases.size();
    for (const LoadCaseResult& r : cases) {
        counts.converged += r.solve.converged ? 1 : 0;
        if (is_failed(r)) counts.failed.push_back(r);
        if (is_nonconverged(r)) counts.nonconverged.push_back(r);
    }
    return counts;
}

// The status line of a finished run, told of its stored results.
QString complete_status(const document::ProjectDocument& doc, const CaseCounts& counts) {
    QString tail;
    const Findings& before = doc.results().before_run;
    const auto notes = std::count_if(before.begin(), before.end(), [](const CheckFinding& f) {
        return core::model_check::is_code_without_dialog(f.code());
    });
    if (notes > 0) tail = QStringLiteral(", %1 note(s) in Processor Run Notes").arg(notes);
    if (counts.any_unsolved())
        tail = QStringLiteral(", %1 with no solution (Runtime Error)").arg(counts.failed.size() + counts.nonconverged.size()) +
               tail;
    // The cases a stopped run left out have no result: the stop names them.
    if (const auto left_out = core::runs::left_out_sentence(doc.project(), *doc.load_cases()))
        tail += QStringLiteral(". ") + QString::fromStdString(*left_out);
    return QStringLiteral("Analysis complete \u2014 %1 load case(s), %2 converged").arg(counts.total).arg(counts.converged) +
           tail;
}

// The boxes about a finished run, in the order they open: its load cases
// without a solution, its result findings, the warning of what it passed.
std::vector<common::MessageRequest> end_boxes(RunHost& host, const CaseCounts& counts) {
    const document::ProjectDocument& doc = host.document();
    std::vector<common::MessageRequest> boxes;
    if (counts.any_unsolved()) boxes.push_back(load_cases_box(host, counts.failed, counts.nonconverged));
    Findings shown;
    for (const CheckFinding& f : doc.results().on_results)
        if (f.code() != "CURVATURE-LIMIT") shown.push_back(f);
    if (!shown.empty()) {
        std::vector<common::MessageRequest> findings = result_finding_boxes(host, shown);
        boxes.insert(boxes.end(), findings.begin(), findings.end());
    }
    // Curvature limits reach the user through this box alone.
    if (const std::optional<std::string> text =
            core::model_check::dialog_warning_vorda(doc.results().after_run, doc.results().on_results))
        boxes.push_back({common::MessageKind::Warning, host.dialog_parent(), QStringLiteral("Warning"),
                         QString::fromStdString(*text)});
    return boxes;
}

}  // namespace

void RunSteps::tell(const std::string& step) {
    const std::lock_guard lock(mutex_);
    step_ = step;
    fresh_ = true;
}

void RunSteps::show(QProgressDialog* dialog) {
    if (dialog == nullptr) return;
    std::string step;
    {
        const std::lock_guard lock(mutex_);
        if (!fresh_) return;
        fresh_ = false;
        step = step_;
    }
    dialog->setLabelText(RUN_TITLE + QStringLiteral(" \u2014 computing\u2026 ") + QString::fromStdString(step));
}

// As the file would hold them: the projects' own comparison takes 0.0 for
// -0.0 and 12 for 12.0, which the file tells apart, and a stored NaN never
// equals itself, which would throw away every run of a project holding one.
// Field by field, since writing a large project's text twice would hold the
// window for seconds.
bool project_changed(const core::Project& now, const core::Project& snapshot) {
    return !core::project::same_saved(now, snapshot);
}

bool pre_run_gate(RunHost& host, const RunEngine& engine) {
    if (!host.validate_open_drafts()) return false;
    const core::Project& proj = host.document().project();
    if (!pass_model_check(host, proj, engine)) return false;
    if (!refuse_run_errors(host, proj)) return false;
    const QString text = unimplemented_models_text(proj, ModelUse::by_no_layer);
    return text.isEmpty() || ask_safety_question(host.dialog_parent(), RUN_TITLE, text) == QMessageBox::Ok;
}

api::RunOptions window_run_options(const RunEngine& engine) {
    api::RunOptions options;
    options.special_analyses = false;
    options.run_all = engine.run_all;
    return options;
}

void run_analysis(RunHost& host, const RunEngine& engine) {
    document::ProjectDocument& doc = host.document();
    const std::string& mode = doc.project().options.mode;
    if (mode == config::MODE_LRFD) {
        // In the LRFD mode the capacity check of every combination is the run.
        host.run_lrfd_check();
        return;
    }
    if (mode != config::MODE_CONVENTIONAL) {
        host.set_status(QStringLiteral("Nonlinear EI only \u2014 moment-curvature and interaction diagrams are listed in "
                                       "Results / Graphics."));
        return;
    }
    if (doc.project().is_blank_project || doc.project().pile_head_loads.empty()) {
        common::information(host.dialog_parent(), RUN_TITLE,
                            QStringLiteral("Define pile sections, soil layers, and at least one pile-head load before "
                                           "running."));
        return;
    }
    if (!pre_run_gate(host, engine)) return;
    // Typed on across the check: the run is of the project with it.
    host.commit_typing();

    // The worker runs its own copy; the window thread keeps serving the
    // pipe, whose edits are judged against this snapshot afterwards.
    const core::Project snapshot = doc.project();
    // Run with the load-scope flags its tables call for, the snapshot
    // itself unless they lag (see with_flags_in_step).
    std::optional<core::Project> in_step;
    const core::Project& analysed = core::runs::with_flags_in_step(snapshot, in_step);
    const std::uint64_t replacements_at_start = doc.replacements();
    const Findings checked = doc.results().before_run;
    const api::RunOptions options = window_run_options(engine);
    api::RunOutcome ran;
    RunSteps steps;
    try {
        ran = run_in_background(host.dialog_parent(), RUN_TITLE, [&] {
            const core::ScopedWorkSteps told([&steps](const std::string& step) { steps.tell(step); });
            api::RunOutcome out = api::run_project(analysed, api::gate_of_check(analysed, checked), options);
            // The Results step the run ends on draws the load test's
            // measured rows of every level; made here, they cost the
            // window's thread nothing when the project is still this one.
            drawing::canvas::prepare_load_test_profiles(snapshot);
            return out;
        }, [&steps](QProgressDialog* dialog) { steps.show(dialog); });
    } catch (const RunInProgress&) {
        host.set_status(QStringLiteral("An analysis is already running \u2014 wait for it to finish or cancel it."));
        return;
    } catch (const Cancelled&) {
        host.set_status(QStringLiteral("Analysis cancelled \u2014 previous results kept."));
        return;
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.runs")->error("Run Analysis gagal\n{}", e.what());
        open_outcome_boxes(host, {{common::MessageKind::Critical, host.dialog_parent(), RUN_TITLE,
                                   QStringLiteral("Analysis failed:\n") + QString::fromUtf8(e.what())}});
        return;
    }
    // Typed on across the run: the results are of the project without it.
    host.commit_typing();
    if (doc.replacements() != replacements_at_start || project_changed(doc.project(), snapshot)) {
        host.set_status(
            QStringLiteral("The project changed while the analysis was running \u2014 results discarded; run again."));
        return;
    }
    finish_run(host, std::move(ran), engine);
}

void finish_run(RunHost& host, api::RunOutcome outcome, const RunEngine& engine) {
    document::ProjectDocument& doc = host.document();
    doc.update_results([&outcome](document::Results& r) {
        r.run = std::move(outcome.results);
        r.on_results = outcome.result_findings;
    });
    const CaseCounts counts = count_cases(*doc.load_cases());
    doc.history().record(QStringLiteral("run"), true,
                         QStringLiteral("%1 of %2 load case(s) converged").arg(counts.converged).arg(counts.total));

    // The window thread serves the pipe while each analysis of the chain
    // runs; outcomes for a project that changed meanwhile are thrown away,
    // as an edit may already have dropped the results they belong to.
    const core::Project snapshot = doc.project();
    const std::uint64_t replacements_at_start = doc.replacements();
    const auto still_current = [&host, &doc, &snapshot, replacements_at_start] {
        host.commit_typing();
        return doc.replacements() == replacements_at_start && !project_changed(doc.project(), snapshot);
    };
    SpecialChainRun chain = host.run_special_chain(snapshot, doc.results().run.special, still_current, engine);
    std::vector<common::MessageRequest> boxes = std::move(chain.boxes);
    if (!still_current()) {
        if (chain.status.isEmpty())
            chain.status = QStringLiteral(
                "The project changed while the analysis was running \u2014 results discarded; run again.");
        host.set_status(chain.status);
        if (!doc.has_results()) {
            open_outcome_boxes(host, std::move(boxes));
            return;
        }
    } else {
        doc.update_results([&chain, &snapshot](document::Results& r) {
            Findings special = core::model_check::check_special_results(core::model_check::results_by_kind(chain.store),
                                                                        snapshot.options.units);
            for (const CheckFinding& f : special) r.run.findings.push_back(api::FindingRecord::of(f));
            r.on_results.insert(r.on_results.end(), special.begin(), special.end());
            r.run.special = std::move(chain.store);
        });
    }

    // The Results step holds the new results before its pop-up opens, so
    // that the pop-up is sized and placed for them, as from the sidebar,
    // and does not grow past its place once they fill it.
    host.open_results();
    host.redraw();
    // Every word of the boxes and of the status line is made now, while
    // the results are the run's: what is done while a box stands (an edit
    // typed on, which drops them) finds the run's end over.
    std::vector<common::MessageRequest> own = end_boxes(host, counts);
    boxes.insert(boxes.end(), own.begin(), own.end());
    host.set_results_status(complete_status(doc, counts));
    // What stopped the chain stays on show.
    if (!chain.status.isEmpty()) host.set_status(chain.status);
    open_outcome_boxes(host, std::move(boxes));
}

}  // namespace kelvara::ui::runs

/*
 * Opens the window's dialogs and carries their outcome back into the project document. Two routes
 * lead back: the options dialog acts on the window while it runs, through OptionsLink, whereas the
 * load and thrust tools return an optional value that take_tool_change lays onto the project. An
 * empty optional means there is nothing to apply, and the launcher returns early. The catalogue
 * and batch launchers touch the history and the status bar instead of making an undo step here.
 * The text views only read the document and show a string built beforehand.
 */
#include "ui/main_window/tool_launchers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>

#include "api/session/custom_bars.h"
#include "api/session/run_notes.h"
#include "core/project/same_saved.h"
#include "reports/text/plain_text.h"
#include "ui/common/dialogs.h"
#include "ui/common/save_names.h"
#include "ui/dialogs/axial_thrust/axial_thrust_dialog.h"
#include "ui/dialogs/batch_run/batch_run_dialog.h"
#include "ui/dialogs/batter_loads/batter_loads_dialog.h"
#include "ui/dialogs/calculator/simple_calculator.h"
#include "ui/dialogs/custom_rebar/custom_rebar_dialog.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

// The options dialog's face of the window.
class OptionsLink final : public dialogs::options::OptionsHost {
public:
    explicit OptionsLink(MainWindow& win) : win_(win) {}
    document::ProjectDocument& document() override { return win_.document(); }
    void push_undo() override { win_.file_actions().push_undo(); }
    void mark_modified(bool flag) override { win_.file_actions().mark_modified(flag); }
    void options_changed() override {
        win_.rebuild_toolbar();
        win_.status_bar().update_mode();
        win_.step_popups().apply_gating();
        win_.view().draw();
    }
    void refill(bool fit) override { win_.refresh_all_from_project(fit); }
    void restore(const core::Project& snapshot, bool fit) override { win_.restore(snapshot, fit); }
    QString results_status() const override { return win_.status_bar().results_message(); }
    void results_restored(const QString& status) override {
        win_.services().refresh_results();
        win_.status_bar().restore_results_message(status);
        win_.view().draw();
    }
    void update_title() override { win_.file_actions().update_title(); }

private:
    // Borrowed, not owned: the link must not outlive the window.
    MainWindow& win_;
};

// One undo step for a change a tool handed back, laid onto the project as
// it is now: what else changed meanwhile (a typed command, a call through
// the pipe) stays.
template <typename Change>
void take_tool_change(MainWindow& win, Change change, bool refill) {
    document::ProjectDocument& doc = win.document();
    // A trial copy: the change is tried here first, so that one with no effect leaves neither an
    // undo step nor a modified mark.
    core::Project next = doc.project();
    change(next);
    if (core::project::same_saved(next, doc.project())) return;
    // The undo step has to be taken before the live project is touched, or it would hold the
    // changed state.
    win.file_actions().push_undo();
    // The change runs a second time, now on the live project, so it must give the same result
    // twice: a callable that moved its captured value out on the trial copy would have nothing
    // left here.
    change(doc.project_for_change());
    win.file_actions().mark_modified(true);
    if (refill) {
        win.refresh_all_from_project(false);
    }
    win.file_actions().update_title();
}

dialogs::text_viewer::CompleteSaveName save_name_completion() {
    return [](QWidget* parent, const QString& path, const QString& suffix, const QString& title) {
        return common::complete_save_name(parent, path, suffix, title);
    };
}

// The input echo and the run notes open as windows of their own, with no
// parent, modal while open.
void show_text(const QString& title, const QString& text) {
    common::run_modal(new dialogs::text_viewer::TextViewerDialog(title, text, save_name_completion()));
}

}  // namespace

void open_options_dialog(MainWindow& win) {
    OptionsLink link(win);
    const bool accepted = dialogs::options::run_options_dialog(link, &win);
    // Only pop-ups on screen take a new snapshot; hidden ones are left as they are.
    if (accepted) {
        // A later Cancel of a step pop-up keeps the new options.
        for (const auto& [step, popup] : win.step_popups().registry()) {
            if (popup->isVisible()) popup->take_snapshot();
        }
    }
    // Runs after Cancel as well as OK, so the window matches whichever options the project ends up
    // with.
    win.rebuild_toolbar();
    win.status_bar().update_mode();
    win.step_popups().apply_gating();
}

void open_calculator(MainWindow& win) { dialogs::calculator::open_calculator(&win); }

void open_battered(MainWindow& win) {
    const core::Project& p = win.document().project();
    // The calculator gets a pointer to this copy, so the project's own list is out of its reach.
    const std::vector<core::PileHeadLoad> loads = p.pile_head_loads;
    const std::optional<std::vector<core::PileHeadLoad>> changed = dialogs::batter_loads::run_batter_calculator(
        &win, p.pile_batter_angle, p.options.units, &loads, win.batter_memory());
    if (!changed) return;
    // Only the load list is replaced, as a whole: loads edited elsewhere while the calculator was
    // open give way to its list, while other fields keep their present values.
    take_tool_change(win, [&changed](core::Project& proj) { proj.pile_head_loads = *changed; }, true);
}

void open_custom_rebar(MainWindow& win) {
    const std::optional<dialogs::custom_rebar::CatalogueSaved> saved = dialogs::custom_rebar::edit_custom_rebar(&win);
    if (!saved) return;
    document::ProjectDocument& doc = win.document();
    doc.history().record(QString::fromStdString(saved->history_command));
    // Both conditions are needed: results of a project without custom bars do not depend on the
    // catalogue and stay.
    if (doc.has_results() && api::project_uses_custom_bars(doc.project())) {
        doc.clear_results();
        win.view().draw();
        win.status_bar().set_message(QString::fromUtf8(dialogs::custom_rebar::STALE_RESULTS_TEXT));
    }
}

void open_batch(MainWindow& win) {
    dialogs::batch_run::BatchHooks hooks;
    hooks.record_history = [&win](const QString& cmd, bool ok, const QString& output) {
        win.document().history().record(cmd, ok, output);
    };
    hooks.set_status = [&win](const QString& text) { win.status_bar().set_message(text); };
    dialogs::batch_run::run_batch_dialog(&win, std::move(hooks));
}

void open_axial_thrust(MainWindow& win, bool factored, QWidget* parent) {
    // The dialog sits over the given parent, or over the window when there is none.
    const std::optional<core::NonlinearEI> edited = dialogs::axial_thrust::edit_axial_thrusts(
        parent != nullptr ? parent : &win, win.document().project(), factored);
    if (!edited) return;
    // The captured reference is used only during this call, while edited is still alive. No refill
    // is asked for, unlike after the battered pile loads.
    take_tool_change(win, [&edited](core::Project& proj) { proj.nonlinear_ei = *edited; }, false);
}

void open_input_text(MainWindow& win) {
    show_text(QString::fromUtf8(INPUT_TEXT_TITLE),
              QString::fromStdString(reports::input_text(win.document().project())));
}

void open_run_notes(MainWindow& win) {
    const document::ProjectDocument& doc = win.document();
    api::RunNotesInput in;
    // A pointer into the document, not a copy; the notes are turned into text before this function
    // returns.
    in.project = &doc.project();
    in.results = doc.load_cases();
    in.model = doc.model();
    in.prerun_findings = doc.results().before_run;
    in.result_findings = doc.results().on_results;
    show_text(QString::fromUtf8(RUN_NOTES_TITLE), QString::fromStdString(api::run_notes_text(in)));
}

void open_text_viewer(MainWindow& win, const QString& given) {
    QString path = given;
    if (path.isEmpty()) {
        const std::optional<QString>& file = win.document().file();
        // With no project file the folder is empty, and Qt then starts the dialog in the current
        // working directory.
        const QString folder = file && !file->isEmpty() ? QFileInfo(*file).absolutePath() : QString();
        auto* dialog = new QFileDialog(&win, QStringLiteral("Open text file"), folder,
                                       QString::fromUtf8(TEXT_FILE_FILTER));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        // The dialog's selection is read after run_modal returns, so the dialog must still exist
        // at that point.
        if (common::run_modal(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
        path = dialog->selectedFiles().first();
    }
    const dialogs::text_viewer::TextFile file = dialogs::text_viewer::read_text_file(path);
    if (!file.text) {
        common::warning(&win, QString::fromUtf8(TEXT_VIEWER_TITLE), file.problem);
        return;
    }
    QString text = *file.text;
    // The pairs go first: if lone carriage returns were replaced before them, "a\r\nb" would
    // become "a\n\nb" and gain a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    auto* viewer = new dialogs::text_viewer::TextViewerDialog(QFileInfo(path).fileName(), text, save_name_completion(), &win);
    common::run_modal(viewer);
}

}  // namespace kelvara::ui::main_window

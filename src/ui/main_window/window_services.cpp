/*
 * Answers the panels, the runs and the command line by handing their calls to the parts of the
 * main window that do the work, such as the status bar, the view, the step pop-ups and the file
 * actions. More happens at the end of a run: typing_in_popup() decides whether the Results pop-up
 * and the closing of the step pop-ups go ahead at once or are left with ResultsAfterTyping. A
 * chain of special analyses is run here too, its message boxes gathered for the caller. The object
 * holds only a reference to the window, which must outlive it.
 */
#include "ui/main_window/window_services.h"

#include <string_view>
#include <utility>

#include <QApplication>

#include "ui/command_line/command_window.h"
#include "ui/dialogs/lrfd_results/lrfd_check.h"
#include "ui/dialogs/special_results/special_runs.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/table_fit.h"
#include "ui/main_window/tool_launchers.h"
#include "ui/panels/base/step_panel.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/run_end_keys.h"
#include "ui/main_window/results_after_typing.h"

namespace kelvara::ui::main_window {

namespace {

namespace sr = dialogs::special_results;

// The label a special analysis is shown and reported under, by key.
QString special_label(std::string_view key) {
    // The last label is also the fallback: a key that matches none of the five tests is reported
    // as SHEAR_DEMAND_LABEL, so a new analysis needs its own test here.
    const char* label = key == "topy_lc"     ? sr::TOPY_LC_LABEL
                        : key == "varlen"    ? sr::VARLEN_LABEL
                        : key == "stiffness" ? sr::STIFFNESS_LABEL
                        : key == "pushover"  ? sr::PUSHOVER_LABEL
                        : key == "buckling"  ? sr::BUCKLING_LABEL
                                             : sr::SHEAR_DEMAND_LABEL;
    return QString::fromUtf8(label);
}

}  // namespace

document::ProjectDocument& WindowServices::document() { return win_.document(); }
const document::ProjectDocument& WindowServices::document() const { return win_.document(); }
void WindowServices::set_status(const QString& text) { win_.status_bar().set_message(text); }
void WindowServices::withdraw_status(const QString& text) { win_.status_bar().withdraw_message(text); }
void WindowServices::refill(bool fit) { win_.refresh_all_from_project(fit); }
void WindowServices::redraw() { win_.view().draw(); }

void WindowServices::redraw_result_kinds() { win_.view().draw_result_kinds(); }
void WindowServices::open_step(common::Step step) { win_.step_popups().set_active(step); }

// Uses the same 2D builder as the canvas, but on the caller's scene. The output goes back to the
// caller and is not applied to the view, so its fit and section items are the caller's to use.
drawing::canvas::DrawOutput WindowServices::draw_model(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
    return win_.view().drawings().model_2d(scene, in);
}
panels::UnitLabels& WindowServices::unit_labels() { return win_.unit_labels(); }
QWidget* WindowServices::dialog_parent() { return &win_; }
void WindowServices::fit_table(QTableView* table) { fit_table_h(table); }
void WindowServices::edit_program_options() { open_options_dialog(win_); }

bool WindowServices::validate_open_drafts() { return win_.step_popups().validate_open_drafts(); }
void WindowServices::set_results_status(const QString& text) { win_.status_bar().set_results_message(text); }
void WindowServices::not_yet_available(const QString& entry) { main_window::not_yet_available(win_, entry); }
void WindowServices::close_step_popups() { win_.step_popups().close_all(false); }
namespace {

// Whether the person types in an open step pop-up: the keyboard is in a
// field there (a table's cell a key starts editing too), or a key was typed
// there within the pause that ends a typing.
bool typing_in_popup(StepPopups& popups) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        // A progress dialog that held the keyboard while the keys went on to
        // a pop-up's field leaves no focus as it closes, until the window
        // system hands the pop-up its activation back: the person is in the
        // field the keys were typed for.
        QWidget* typed = runs::ArrivingWindows::instance().typed_at();
        // The null test must come first, as the later ones use the widget. A field that is hidden
        // by now, or whose pop-up has closed, does not count as being typed in.
        return typed != nullptr && typed->isVisible() && popups.in_open_popup(typed) && runs::takes_text(typed);
    }
    if (!popups.in_open_popup(focus)) return false;
    // The second test covers focus that sits on something other than a text field, such as a
    // button, in a pop-up window where a key was typed a moment ago.
    return runs::takes_text(focus) || runs::ArrivingWindows::instance().typed_lately_in(focus->window());
}

}  // namespace

void WindowServices::open_results() {
    if (!typing_in_popup(win_.step_popups())) {
        open_results_now();
        return;
    }
    // Only the pop-up waits. The panels take the new results now, so the person typing does not
    // have old figures beside the field until the pause.
    refresh_results();
    ResultsAfterTyping::wait(*this, &win_, [this] {
        // Asked again when the wait ends, because the typing that held the pop-up back may have
        // changed the project and left no results to open.
        if (document().has_results()) open_results_now();
    });
}

void WindowServices::close_step_popups_at_end() {
    if (!typing_in_popup(win_.step_popups())) {
        close_step_popups();
        return;
    }
    ResultsAfterTyping::wait(*this, &win_, [this] { close_step_popups(); });
}

// The qualified name calls the base class's own version. A plain open_results() would dispatch to
// the override above, which calls this method again, without end.
void WindowServices::open_results_now() { runs::RunHost::open_results(); }

void WindowServices::commit_typing() {
    StepPopups& popups = win_.step_popups();
    // Comes before the commit: keys kept back for a widget in an open pop-up have to reach their
    // field first, or the committed text would lack them. The test leaves out keys meant for
    // widgets elsewhere.
    runs::RunEndKeys::instance().perform_now([&popups](const QWidget* to) { return popups.in_open_popup(to); });
    popups.commit_typing();
}
// Every panel as it stands, in the order of the steps: the new results
// fill none that waits for a change of the project.
void WindowServices::refresh_results() {
    // as_const picks the const panel(), which hands out a panel as it stands; the non-const call
    // is not to be used here.
    for (const StepRow& row : STEPS) std::as_const(win_).panel(row.step).refresh_results();
}
void WindowServices::tell_outcome(const QString& title, const QString& text) {
    // Without a command window the outcome is dropped here.
    if (command_line::CommandWindow* line = win_.command_window()) line->run_outcome(title, text);
}
void WindowServices::run_lrfd_check() { dialogs::lrfd_results::lrfd_check(*this); }

// Runs the chain with callbacks that write into out, then returns the boxes, the last status text
// and the chain's store together. The callbacks refer to the local out and to the engine, so they
// must not be kept or called after this function returns.
runs::SpecialChainRun WindowServices::run_special_chain(const core::Project& project,
                                                        const core::special::SpecialOutcomes& current,
                                                        const std::function<bool()>& still_current,
                                                        const runs::RunEngine& engine) {
    runs::SpecialChainRun out;
    sr::RunContext context;
    context.run = sr::background_runner(&win_);
    context.still_current = still_current;
    // The analyses' boxes wait for the run's end to be done, and open
    // with its own.
    const auto kept_box = [this, &out](common::MessageKind kind) {
        // kind is captured by value because kept_box() has returned by the time the inner callback
        // runs. Boxes are appended in the order reported: a warning followed by a critical message
        // gives two entries in that order.
        return [this, &out, kind](const QString& title, const QString& text) {
            out.boxes.push_back({kind, &win_, title, text});
        };
    };
    context.report.warning = kept_box(common::MessageKind::Warning);
    context.report.critical = kept_box(common::MessageKind::Critical);
    // Unlike the boxes, a status text shows at once, and each one replaces the last in out.status:
    // after "A" and then "B", the caller gets "B".
    context.report.status = [this, &out](const QString& text) {
        win_.status_bar().set_message(text);
        out.status = text;
    };
    sr::ComputeEntry compute = sr::compute_special;
    // An engine with its own special function replaces only the computation. It still goes through
    // run_special(), under the analysis's usual label and with the same context, and works on the
    // project copy it is given there, not on the const project. An engine without one leaves
    // compute_special in place.
    if (engine.special) {
        compute = [&engine](std::string_view key, const core::Project& p, const sr::RunContext& c) {
            return sr::run_special(
                special_label(key), p, [&engine, key](core::Project& copy) { return engine.special(key, copy); }, c);
        };
    }
    out.store = sr::run_special_chain(project, current, context, compute).store;
    return out;
}

QWidget* WindowServices::window() { return &win_; }
// made is moved on, so a large project is not copied. An empty optional stays empty, which leaves
// the choice of content to the file actions.
bool WindowServices::new_project(const QString& units, std::optional<core::Project> made) {
    return win_.file_actions().new_project(units, std::move(made));
}
bool WindowServices::open_project(const QString& path, std::optional<core::input_validation::ProjectFileData> content) {
    return win_.file_actions().open(path, std::move(content));
}
command_line::Refusal WindowServices::refusal() const { return win_.file_actions().refusal(); }
std::string WindowServices::told_text() const { return win_.file_actions().told_text(); }
bool WindowServices::save_project(const QString& path, const BehindWork& behind) {
    return win_.file_actions().save(path, behind);
}
void WindowServices::run_analysis() { main_window::run_analysis(win_); }
void WindowServices::undo() { win_.file_actions().undo(); }
void WindowServices::redo() { win_.file_actions().redo(); }
void WindowServices::push_undo() { win_.file_actions().push_undo(); }
void WindowServices::mark_modified(bool flag) { win_.file_actions().mark_modified(flag); }
void WindowServices::update_mode_status() { win_.status_bar().update_mode(); }
void WindowServices::update_title() { win_.file_actions().update_title(); }
void WindowServices::fit_view() {
    // The view has no canvas until its build() has run; a fit asked for before then does nothing.
    if (win_.view().canvas() != nullptr) win_.view().canvas()->fit_now();
}
// The gates are worked out from the project at each call, so the answer follows the latest edit
// and nothing has to be invalidated.
bool WindowServices::step_enabled(common::Step step) const { return step_gates(win_.document().project())[common::step_slot(step)]; }
void WindowServices::switch_command_window_off() { main_window::switch_command_window_off(win_); }
void WindowServices::place_command_window() { main_window::place_command_window(win_); }

}  // namespace kelvara::ui::main_window

#include "ui/main_window/step_popup.h"

#include <exception>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/log.h"
#include "core/project/project_copies.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "ui/window_keeper/content_scroll.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/common/select_all.h"
#include "drawing/common/palette.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/panels/base/step_panel.h"

namespace kelvara::ui::main_window {

namespace {

constexpr int LAYOUT_MARGIN = 11;
constexpr int LAYOUT_SPACING = 9;

// The project's document without its load-test levels: the pop-up holds
// the levels as the project's copies do, shared, rather than a map of each.
core::Value document_of(const core::Project& p) {
    return core::Value(core::project::to_dict(core::project::without_levels(p)));
}

// The load test's fields other than its levels, as its document holds them.
core::Value load_test_of(const core::Project& p) {
    core::LoadTest rest = p.load_test;
    rest.points.clear();
    return core::project::detail::to_jsonable(rest);
}

bool same_levels(const core::project::SharedList<core::LoadTestLevel>& a,
                 const core::project::SharedList<core::LoadTestLevel>& b) {
    return a.alike(b, [](const core::LoadTestLevel& x, const core::LoadTestLevel& y) {
        return core::project::same_saved(x, y);
    });
}

// The first visible and enabled table cell of panel with a draft error.
struct CellError {
    QTableWidget* table;
    QTableWidgetItem* item;
    QString message;
};

std::optional<CellError> first_cell_error(QWidget* panel) {
    for (QTableWidget* table : panel->findChildren<QTableWidget*>()) {
        if (!table->isEnabled() || !table->isVisibleTo(panel)) {
            continue;
        }
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                QTableWidgetItem* item = table->item(r, c);
                if (item == nullptr) {
                    continue;
                }
                const QVariant mark = item->data(drawing::common::CELL_ERROR_ROLE);
                if (mark.typeId() == QMetaType::QString && !mark.toString().isEmpty()) {
                    return CellError{table, item, mark.toString()};
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

namespace detail {

bool lay_over(core::Value& base, const core::Value& before, const core::Value& after) {
    if (before == after) {
        return true;
    }
    if (base == before) {
        base = after;
        return true;
    }
    // Both sides changed this value: only maps with the same keys can still
    // be told apart key by key; lists and single values collide.
    if (!base.is_map() || !before.is_map() || !after.is_map()) {
        return false;
    }
    const core::Map& b = before.as_map();
    const core::Map& a = after.as_map();
    core::Map& m = base.as_map();
    if (b.keys() != a.keys() || m.keys() != b.keys()) {
        return false;
    }
    for (const auto& [key, value] : b) {
        if (!lay_over(m.at(key), value, a.at(key))) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

StepPanelPopup::StepPanelPopup(MainWindow& win, Step step, QWidget* panel) : StepPopup(&win), win_(win), step_(step) {
    setWindowTitle(common::step_label(step));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    // The panel moves once, into a scroll area already in place: fitting
    // the pop-up to a small screen then moves nothing (each move has Qt
    // restyle every control of the panel). Laid out as if the panel and the
    // buttons were in one column: the panel, the buttons below it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, LAYOUT_MARGIN);
    outer->setSpacing(0);
    auto* content = new QWidget;
    auto* scroll = new window_keeper::ContentScroll(content, this);
    outer->addWidget(scroll, 1);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN, 0);
    layout->setSpacing(0);
    layout->addWidget(panel, 1);
    panel->setVisible(true);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept_edits(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { cancel_edits(); });
    auto* row = new QHBoxLayout;
    row->setContentsMargins(LAYOUT_MARGIN, LAYOUT_SPACING, LAYOUT_MARGIN, 0);
    row->addWidget(buttons_);
    outer->addLayout(row);
    panel_ = panel;
    document::ProjectDocument& doc = win_.document();
    connect(&doc, &document::ProjectDocument::outside_change_started, this, [this] {
        note_typing();
        if (!snapshot_) return;
        outside_before_ = win_.document().project();
        outside_undo_size_ = win_.document().undo_stack().size();
    });
    connect(&doc, &document::ProjectDocument::outside_change_finished, this, [this] {
        keep_typing();
        if (!outside_before_) return;
        const core::Project before = std::move(*outside_before_);
        outside_before_.reset();
        note_outside_change(before);
    });
}

void StepPanelPopup::note_typing() {
    typing_.reset();
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (box == nullptr || !isAncestorOf(box) || !box->isModified()) return;
    std::optional<QString> shown = win_.panel(step_).bound_text(box, win_.document().project());
    if (!shown || *shown == box->text()) return;
    typing_ = Typing{box, box->text(), box->cursorPosition(), std::move(*shown)};
}

void StepPanelPopup::keep_typing() {
    if (!typing_) return;
    const Typing typing = std::move(*typing_);
    typing_.reset();
    if (!typing.box || typing.box->text() == typing.typed) return;
    if (win_.panel(step_).bound_text(typing.box, win_.document().project()) != typing.shown) return;
    // The refill showed the value the typing is about to replace; the
    // person goes on where they were, and leaving the field commits it.
    const document::ProjectDocument::Guard filling(win_.document(), document::ProjectDocument::Guard::filling);
    typing.box->setText(typing.typed);
    typing.box->setModified(true);
    typing.box->setCursorPosition(typing.cursor);
}

void StepPanelPopup::open_popup() {
    // A change made while the pop-up was closed is shown, and a fill that
    // mends the project does so, before Cancel's snapshot is taken.
    (void)win_.panel_widget(step_);
    if (!isVisible()) {
        take_snapshot();
    }
    show_sized();
}

void StepPanelPopup::take_snapshot() {
    const document::ProjectDocument& doc = win_.document();
    snapshot_ = doc.project();
    history_snapshot_ = HistorySnapshot{doc.undo_stack(), doc.redo_stack()};
    results_snapshot_ = ResultsSnapshot{doc.results(), doc.modified(), doc.saved_states_taken(), win_.status_bar().results_message()};
    cancel_target_ = document_of(*snapshot_);
    cancel_levels_ = snapshot_->load_test.points;
    outside_changed_ = false;
    outside_steps_.emplace();
    entangled_ = false;
    // A new snapshot of an open pop-up (after the options changed) is a new
    // starting point for its Cancel, and so for the history's too.
    if (history_told_) win_.document().history().popup_kept();
    win_.document().history().popup_opened();
    history_told_ = true;
}

void StepPanelPopup::commit_typing() {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus)) common::commit_in_place(focus);
    commit_typed_without_keyboard();
}

// Keys typed while the window is busy reach the field they were typed for
// though a progress dialog holds the keyboard: that field is never left, so
// its text is committed here as leaving it would commit it (a field whose
// text is the project's is no edit, and its commit does nothing).
void StepPanelPopup::commit_typed_without_keyboard() {
    if (panel_ == nullptr) return;
    const QWidget* focus = QApplication::focusWidget();
    const panels::StepPanel& panel = win_.panel(step_);
    for (QLineEdit* box : panel_->findChildren<QLineEdit*>()) {
        if (box == focus || !box->isModified() || !box->isEnabled() || box->isReadOnly()) continue;
        const std::optional<QString> shown = panel.bound_text(box, win_.document().project());
        if (!shown || *shown == box->text()) continue;
        emit box->editingFinished();
    }
}

bool StepPanelPopup::validate_draft(bool keep_focus) {
    // Leaving the focused field runs its own commit, so a value still being
    // typed counts before the checks.
    if (keep_focus) {
        commit_typing();
    } else {
        if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && isAncestorOf(focus)) focus->clearFocus();
        commit_typed_without_keyboard();
    }
    if (const std::optional<CellError> cell = first_cell_error(panel_)) {
        common::warning(this, QStringLiteral("Invalid input"), cell->message);
        cell->table->setCurrentItem(cell->item);
        cell->table->scrollToItem(cell->item);
        cell->table->setFocus();
        return false;
    }
    if (QLineEdit* le = common::first_invalid_field(panel_)) {
        const QString tip = le->toolTip();
        common::warning(this, QStringLiteral("Invalid input"),
                        tip.isEmpty() ? QStringLiteral("Enter a valid number.") : tip);
        le->setFocus();
        return false;
    }
    return true;
}

bool StepPanelPopup::accept_edits() {
    if (!validate_draft()) {
        return false;
    }
    drop_snapshot();
    hide();
    return true;
}

void StepPanelPopup::accept() { accept_edits(); }

bool StepPanelPopup::cancel_edits() {
    if (snapshot_ && entangled_) {
        common::warning(this, QStringLiteral("Cancel"),
                        QStringLiteral("The project was changed from outside “%1” while it was open, and those "
                                       "changes touch values edited here. Cancel cannot take back only the edits "
                                       "made here without losing them. Press OK to keep the project as it is, "
                                       "or use Undo to step back.")
                            .arg(windowTitle()));
        return false;
    }
    reject();
    return true;
}

void StepPanelPopup::reject() {
    if (!snapshot_) {
        hide();
        return;
    }
    release_focus_without_commit();
    if (!outside_changed_) {
        restore_snapshot();
        if (history_told_) win_.document().history().popup_cancelled();
        history_told_ = false;
    } else if (!entangled_) {
        restore_around_outside_changes();
        // The calls' changes stay, in the history as in the project.
        if (history_told_) win_.document().history().popup_cancelled();
        history_told_ = false;
    }
    // An entangled pop-up closed by the window, which replaces the whole
    // project next, keeps the project as it is.
    sync_edit_menu(win_);
    drop_snapshot();
    hide();
}

void StepPanelPopup::release_focus_without_commit() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !isAncestorOf(focus)) {
        return;
    }
    // While restoring, the fields' commit hooks do nothing: typing that was
    // never committed stays out of the project.
    const document::ProjectDocument::Guard restoring(win_.document(), document::ProjectDocument::Guard::restoring);
    focus->clearFocus();
}

void StepPanelPopup::restore_snapshot() {
    document::ProjectDocument& doc = win_.document();
    const bool changed = !core::project::same_saved(doc.project(), *snapshot_);
    if (changed) {
        win_.restore(*snapshot_, false);
    } else {
        refill_panel();
    }
    if (results_snapshot_) {
        const ResultsSnapshot& r = *results_snapshot_;
        const document::Results& saved = r.results;
        const bool with_cases = saved.run.load_cases && !saved.run.load_cases->empty();
        doc.restore_results(saved);
        if (with_cases) {
            win_.services().refresh_results();
            // The report of the results is back with them.
            win_.status_bar().restore_results_message(r.status);
        } else if (changed) {
            doc.clear_results();
        }
        doc.restore_modified(modified_after_cancel(r.modified));
        win_.file_actions().update_title();
    }
    if (history_snapshot_) {
        doc.set_history(std::move(history_snapshot_->undo), std::move(history_snapshot_->redo));
    }
}

void StepPanelPopup::restore_around_outside_changes() {
    // Results and undo steps may stem from the outside changes: the history
    // stays as it is, and results go only when the project changes under them.
    document::ProjectDocument& doc = win_.document();
    core::Project target = core::project::from_dict(cancel_target_);
    target.load_test.points = cancel_levels_;
    if (!core::project::same_saved(doc.project(), target)) {
        win_.restore(target, false);
        doc.clear_results();
        doc.restore_modified(modified_after_cancel(true));
    } else {
        refill_panel();
    }
    if (outside_steps_ && history_snapshot_) {
        std::vector<core::Project> undo = std::move(history_snapshot_->undo);
        std::vector<core::Project> redo = std::move(history_snapshot_->redo);
        if (!outside_steps_->empty()) redo.clear();
        for (core::Project& step : *outside_steps_) undo.push_back(std::move(step));
        doc.set_history(std::move(undo), std::move(redo));
    }
    win_.file_actions().update_title();
}

void StepPanelPopup::note_outside_step(const core::Project& before) {
    if (!outside_steps_) return;
    const std::vector<core::Project>& undo = win_.document().undo_stack();
    const bool stepped = !undo.empty() && core::project::same_saved(undo.back(), before);
    if (undo.size() == outside_undo_size_ && !stepped) return;  // it took none
    if (!stepped || (undo.size() != outside_undo_size_ + 1 && undo.size() != outside_undo_size_)) {
        outside_steps_.reset();
        return;
    }
    try {
        core::Project step = core::project::from_dict(cancel_target_);
        step.load_test.points = cancel_levels_;
        outside_steps_->push_back(std::move(step));
    } catch (const std::exception&) {
        outside_steps_.reset();
    }
}

bool StepPanelPopup::modified_after_cancel(bool restored_flag) const {
    // Without a save meanwhile the flag of the opening (or of the changes
    // kept) holds; after one, the project is saved exactly when Cancel
    // brought it back to the state that save wrote.
    if (!results_snapshot_ || results_snapshot_->saved_states_taken == win_.document().saved_states_taken()) {
        return restored_flag;
    }
    return !win_.document().at_saved_state();
}

void StepPanelPopup::note_outside_change(const core::Project& before) {
    if (!snapshot_ || entangled_ || !cancel_target_.is_map()) {
        return;
    }
    // The project map's entries are its public fields: only those the change
    // reached are mapped and laid over what Cancel puts back, so that a
    // value set from outside costs what it changed, not the project's size.
    // The step it took holds the pop-up's edits; Cancel's holds none.
    note_outside_step(before);
    const core::project::ConstRecordRef prior(before);
    const core::project::ConstRecordRef after(win_.document().project());
    core::Map& target = cancel_target_.as_map();
    for (const core::project::FieldInfo& f : prior.info().fields) {
        if (f.is_private() || core::project::same_saved_field(f, prior, after)) {
            continue;
        }
        outside_changed_ = true;
        core::Value* base = target.get(f.name);
        const bool load_test = f.name == "load_test";
        const bool laid = base != nullptr && (load_test ? lay_levels_over(before, *base)
                                                        : detail::lay_over(*base, f.get(prior), f.get(after)));
        if (!laid) {
            entangled_ = true;
            return;
        }
    }
}

bool StepPanelPopup::lay_levels_over(const core::Project& before, core::Value& base) {
    // The levels as a whole, like any list: taken over where Cancel still
    // holds those of before, a collision where both sides changed them.
    const auto& now = win_.document().project().load_test.points;
    if (!same_levels(before.load_test.points, now)) {
        if (!same_levels(cancel_levels_, before.load_test.points)) return false;
        cancel_levels_ = now;
    }
    return detail::lay_over(base, load_test_of(before), load_test_of(win_.document().project()));
}

void StepPanelPopup::refill_panel() {
    const document::ProjectDocument::Guard filling(win_.document(), document::ProjectDocument::Guard::filling);
    try {
        win_.panel(step_).fill();
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")
            ->error("isi ulang panel langkah {} gagal\n{}", common::step_index(step_), e.what());
    }
}

void StepPanelPopup::drop_snapshot() {
    if (history_told_) win_.document().history().popup_kept();
    history_told_ = false;
    snapshot_.reset();
    results_snapshot_.reset();
    history_snapshot_.reset();
    cancel_target_ = core::Value();
    cancel_levels_.clear();
    outside_changed_ = false;
    outside_steps_.reset();
    entangled_ = false;
}

void StepPanelPopup::hideEvent(QHideEvent* ev) {
    // The size it had on screen, also when no resize was seen while it was
    // shown (a first showing at its size hint): the next opening starts
    // from it and never comes up smaller.
    if (!ev->spontaneous()) {
        remembered_size_ = size();
    }
    StepPopup::hideEvent(ev);
    // The panel hears of it once the hiding is handled; the window is the
    // context, so a window gone by then is skipped.
    MainWindow* win = &win_;
    const Step step = step_;
    // A panel told it is hidden needs no fill for it.
    QTimer::singleShot(0, win, [win, step] { std::as_const(*win).panel(step).popup_hidden(); });
}

void StepPanelPopup::keyPressEvent(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier) {
        cancel_edits();
        ev->accept();
        return;
    }
    StepPopup::keyPressEvent(ev);
}

void StepPanelPopup::closeEvent(QCloseEvent* ev) {
    if (isVisible() && !cancel_edits()) {
        ev->ignore();
        return;
    }
    ev->accept();
}

StepPopup* create_step_popup(MainWindow& win, Step step, QWidget* panel) { return new StepPanelPopup(win, step, panel); }

}  // namespace kelvara::ui::main_window

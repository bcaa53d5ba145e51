#include "ui/main_window/step_dialog.h"

#include <exception>

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/base/log.h"
#include "core/project/project_file.h"
#include "ui/common/dialogs.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/common/palette.h"

namespace kelvara::ui::main_window {

namespace {

constexpr int LAYOUT_MARGIN = 11;
constexpr int LAYOUT_SPACING = 9;

QString step_label(int idx) {
    const std::string_view label = common::STEP_LABELS.at(static_cast<std::size_t>(idx));
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

core::Value document_of(const core::Project& p) { return core::Value(core::project::to_dict(p)); }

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
                const QVariant mark = item->data(common::CELL_ERROR_ROLE);
                if (mark.typeId() == QMetaType::QString && !mark.toString().isEmpty()) {
                    return CellError{table, item, mark.toString()};
                }
            }
        }
    }
    return std::nullopt;
}

QLineEdit* first_invalid_field(QWidget* panel) {
    for (QLineEdit* le : panel->findChildren<QLineEdit*>()) {
        if (le->isEnabled() && le->isVisibleTo(panel) && le->property(common::INVALID_PROPERTY).toBool()) {
            return le;
        }
    }
    return nullptr;
}

// Sets flag for the life of a scope and puts its former value back, also on failure.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = saved_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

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

StepDialog::StepDialog(MainWindow& win, int idx, QWidget* panel) : StepPopup(&win), win_(win), idx_(idx) {
    setWindowTitle(step_label(idx));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN, LAYOUT_MARGIN);
    layout->setSpacing(LAYOUT_SPACING);
    layout->addWidget(panel, 1);
    panel->setVisible(true);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept_edits(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { cancel_edits(); });
    layout->addWidget(buttons_);
    panel_ = panel;
}

void StepDialog::open_popup() {
    if (!isVisible()) {
        take_snapshot();
    }
    show_sized();
}

void StepDialog::take_snapshot() {
    snapshot_ = win_.proj;
    history_snapshot_ = HistorySnapshot{win_.undo_stack, win_.redo_stack};
    results_snapshot_ = ResultsSnapshot{win_.results,
                                        win_.model,
                                        win_.result_kinds,
                                        win_.modified,
                                        win_.saved_states_taken,
                                        win_.results_status,
                                        win_.special_results,
                                        win_.findings_before_run,
                                        win_.result_findings};
    cancel_target_ = document_of(*snapshot_);
    outside_changed_ = false;
    entangled_ = false;
}

bool StepDialog::validate_draft() {
    // Leaving the focused field runs its own commit, so a value still being
    // typed counts before the checks.
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && isAncestorOf(focus)) {
        focus->clearFocus();
    }
    if (const std::optional<CellError> cell = first_cell_error(panel_)) {
        common::warning(this, QStringLiteral("Invalid input"), cell->message);
        cell->table->setCurrentItem(cell->item);
        cell->table->scrollToItem(cell->item);
        cell->table->setFocus();
        return false;
    }
    if (QLineEdit* le = first_invalid_field(panel_)) {
        const QString tip = le->toolTip();
        common::warning(this, QStringLiteral("Invalid input"),
                        tip.isEmpty() ? QStringLiteral("Enter a valid number.") : tip);
        le->setFocus();
        return false;
    }
    return true;
}

bool StepDialog::accept_edits() {
    if (!validate_draft()) {
        return false;
    }
    drop_snapshot();
    hide();
    return true;
}

void StepDialog::accept() { accept_edits(); }

bool StepDialog::cancel_edits() {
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

void StepDialog::reject() {
    if (!snapshot_) {
        hide();
        return;
    }
    release_focus_without_commit();
    if (!outside_changed_) {
        restore_snapshot();
    } else if (!entangled_) {
        restore_around_outside_changes();
    }
    // An entangled pop-up closed by the window, which replaces the whole
    // project next, keeps the project as it is.
    win_.sync_edit_menu();
    drop_snapshot();
    hide();
}

void StepDialog::release_focus_without_commit() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !isAncestorOf(focus)) {
        return;
    }
    // While restoring, the fields' commit hooks do nothing: typing that was
    // never committed stays out of the project.
    FlagScope restoring(win_.restoring);
    focus->clearFocus();
}

void StepDialog::restore_snapshot() {
    const bool changed = document_of(win_.proj) != cancel_target_;
    if (changed) {
        win_.restore(*snapshot_, false);
    } else {
        refill_panel();
    }
    if (results_snapshot_) {
        ResultsSnapshot& r = *results_snapshot_;
        win_.results = r.results;
        win_.model = r.model;
        if (r.kinds) {
            win_.result_kinds = r.kinds;
        }
        if (r.results && !r.results->empty()) {
            win_.special_results = r.special;
            win_.findings_before_run = r.findings_before_run;
            win_.result_findings = r.result_findings;
            if (const StepHook& summary = win_.hooks().update_result_summary) {
                summary(win_);
            }
            // The report of the results is back with them.
            if (win_.status_msg != nullptr && win_.status_msg->text() == QString::fromUtf8(RESULTS_CLEARED_TEXT)) {
                win_.set_status(r.status);
            }
            win_.results_status = r.status;
        } else if (changed) {
            win_.clear_results();
        }
        win_.modified = modified_after_cancel(r.modified);
        win_.update_title();
    }
    if (history_snapshot_) {
        win_.undo_stack = std::move(history_snapshot_->undo);
        win_.redo_stack = std::move(history_snapshot_->redo);
    }
}

void StepDialog::restore_around_outside_changes() {
    // Results and undo steps may stem from the outside changes: the history
    // stays as it is, and results go only when the project changes under them.
    if (document_of(win_.proj) != cancel_target_) {
        win_.restore(core::project::from_dict(cancel_target_), false);
        win_.clear_results();
        win_.modified = modified_after_cancel(true);
    } else {
        refill_panel();
    }
    win_.update_title();
}

bool StepDialog::modified_after_cancel(bool restored_flag) const {
    // Without a save meanwhile the flag of the opening (or of the changes
    // kept) holds; after one, the project is saved exactly when Cancel
    // brought it back to the state that save wrote.
    if (!results_snapshot_ || results_snapshot_->saved_states_taken == win_.saved_states_taken) {
        return restored_flag;
    }
    return !win_.at_saved_state();
}

void StepDialog::note_outside_change(const core::Project& before) {
    if (!snapshot_ || entangled_) {
        return;
    }
    const core::Value after = document_of(win_.proj);
    const core::Value prior = document_of(before);
    if (prior == after) {
        return;
    }
    outside_changed_ = true;
    if (!detail::lay_over(cancel_target_, prior, after)) {
        entangled_ = true;
    }
}

void StepDialog::refill_panel() {
    const StepHook& fill = win_.hooks().steps.at(static_cast<std::size_t>(idx_)).fill;
    if (!fill) {
        return;
    }
    FlagScope filling(win_.filling);
    try {
        fill(win_);
    } catch (const std::exception& e) {
        core::log::get("kelvara.ui.main_window")->error("isi ulang panel langkah {} gagal\n{}", idx_, e.what());
    }
}

void StepDialog::drop_snapshot() {
    snapshot_.reset();
    results_snapshot_.reset();
    history_snapshot_.reset();
    cancel_target_ = core::Value();
    outside_changed_ = false;
    entangled_ = false;
}

void StepDialog::hideEvent(QHideEvent* ev) {
    // The size it had on screen, also when no resize was seen while it was
    // shown (a first showing at its size hint): the next opening starts
    // from it and never comes up smaller.
    if (!ev->spontaneous()) {
        remembered_size_ = size();
    }
    StepPopup::hideEvent(ev);
    if (idx_ == STEP_LOADING && win_.hooks().restore_load_shift) {
        // Once the hiding is handled; the window is the context, so a window
        // gone by then is skipped.
        MainWindow* win = &win_;
        QTimer::singleShot(0, win, [win] { win->hooks().restore_load_shift(*win); });
    }
}

void StepDialog::keyPressEvent(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Escape && ev->modifiers() == Qt::NoModifier) {
        cancel_edits();
        ev->accept();
        return;
    }
    StepPopup::keyPressEvent(ev);
}

void StepDialog::closeEvent(QCloseEvent* ev) {
    if (isVisible() && !cancel_edits()) {
        ev->ignore();
        return;
    }
    ev->accept();
}

StepPopup* create_step_dialog(MainWindow& win, int idx, QWidget* panel) { return new StepDialog(win, idx, panel); }

OutsideChange::OutsideChange(MainWindow& win) : win_(win) {
    for (const auto& [idx, popup] : win.step_dialogs()) {
        auto* dialog = dynamic_cast<StepDialog*>(popup);
        if (dialog != nullptr && dialog->has_snapshot()) {
            before_ = win.proj;
            break;
        }
    }
}

OutsideChange::~OutsideChange() {
    if (!before_) {
        return;
    }
    for (const auto& [idx, popup] : win_.step_dialogs()) {
        if (auto* dialog = dynamic_cast<StepDialog*>(popup)) {
            dialog->note_outside_change(*before_);
        }
    }
}

}  // namespace kelvara::ui::main_window

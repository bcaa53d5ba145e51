// Refill from the project, title, modified flag, undo and redo of
// whole-project snapshots, and dropping the results of an earlier state.
#include <exception>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLabel>
#include <QTableWidget>

#include "config/constants.h"
#include "core/base/log.h"
#include "core/model/pile_model.h"
#include "core/runs/load_case_result.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto lg = core::log::get("kelvara.ui.main_window");
    return lg;
}

// Sets a flag for a scope and puts the previous value back, also on failure,
// so that a refill started inside another keeps the outer one's guard.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

QString sv(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A snapshot holds what the project file holds: the blank mark of a new
// project is no part of it, so a restored project shows its numbers and two
// states that differ only in the mark are one step.
core::Project as_snapshot(core::Project p) {
    p.is_blank_project = false;
    return p;
}

// Sets the header texts of the first columns of a table that has them all.
void set_headers(QTableWidget* table, const QStringList& texts) {
    if (table == nullptr || table->columnCount() < texts.size()) return;
    for (int c = 0; c < texts.size(); ++c) {
        QTableWidgetItem* item = table->horizontalHeaderItem(c);
        if (item == nullptr) {
            table->setHorizontalHeaderItem(c, new QTableWidgetItem(texts[c]));
        } else {
            item->setText(texts[c]);
        }
    }
}

}  // namespace

void MainWindow::refresh_all_from_project(bool fit) {
    if (fit) fit_pending = true;
    {
        FlagScope guard(filling);
        refresh_unit_labels();
        for (std::size_t i = 0; i < PANELS.size(); ++i) {
            const StepHook& fill = hooks_.steps[i].fill;
            if (!fill) continue;
            try {
                fill(*this);
            } catch (const std::exception& e) {
                logger()->error("panel fill '_fill_{}' gagal\n{}", PANELS[i].key, e.what());
            }
        }
    }
    rebuild_toolbar();
    update_mode_status();
    apply_gating();
    draw();
}

void MainWindow::refresh_unit_labels() {
    const QString depth = units("depth");
    const QString close = QStringLiteral(")");
    set_headers(t_sec, {QStringLiteral("No"), QStringLiteral("Section Type"), QStringLiteral("Top (") + depth + close,
                        QStringLiteral("Bottom (") + depth + close, QStringLiteral("Length (") + depth + close});
    set_headers(t_geom, {QStringLiteral("No"), QStringLiteral("Thickness t (") + depth + close,
                         QStringLiteral("Top z (") + depth + close, QStringLiteral("Bottom z (") + depth + close});
    if (lbl_wt_unit) lbl_wt_unit->setText(depth);
    for (const auto& [label, quantity] : unit_row_labels) {
        if (label) label->setText(units(quantity));
    }
}

void MainWindow::update_title() {
    const QString name = current_file ? QFileInfo(*current_file).fileName() : QStringLiteral("Untitled") + sv(config::EXT);
    const QString step = current_step >= 0 && current_step < STEP_COUNT
                             ? sv(common::STEP_LABELS[static_cast<std::size_t>(current_step)])
                             : QString();
    setWindowTitle(QStringLiteral("Kelvara \u2014 [") + name + (modified ? QStringLiteral("*") : QString()) +
                   QStringLiteral(" \u00B7 ") + step + QStringLiteral("]"));
    sync_edit_menu();
    if (status_mod != nullptr) {
        const char* color_key = modified ? "warning" : "text_faint";
        status_mod->setText(modified ? QStringLiteral("\u25CF Modified") : QStringLiteral("Saved"));
        status_mod->setStyleSheet(QStringLiteral("color:") + QString::fromStdString(pal().at(color_key)) +
                                  QStringLiteral(";"));
    }
}

void MainWindow::mark_modified(bool flag) {
    if (flag && !filling && !restoring && results) {
        clear_results();
        if (current_step == STEP_RESULTS) draw();
    }
    if (modified != flag) {
        modified = flag;
        update_title();
    }
}

void MainWindow::push_undo() {
    if (filling || restoring) return;
    proj.is_blank_project = false;
    if (!record_undo(proj)) return;
    mark_modified(true);
}

bool MainWindow::record_undo(const core::Project& snapshot) {
    core::Project step = as_snapshot(snapshot);
    if (!undo_stack.empty() && undo_stack.back() == step) return false;
    undo_stack.push_back(std::move(step));
    while (undo_stack.size() > static_cast<std::size_t>(std::max(undo_cap, 0))) undo_stack.erase(undo_stack.begin());
    redo_stack.clear();
    sync_edit_menu();
    return true;
}

// The project is put back as given: steps of the undo history carry no blank
// mark, while a step pop-up's Cancel puts back a blank new project as blank.
void MainWindow::restore(const core::Project& snapshot, bool fit) {
    FlagScope guard(restoring);
    replace_project(snapshot);
    refresh_all_from_project(fit);
}

void MainWindow::replace_project(core::Project project) {
    proj = std::move(project);
    ++project_replacements;
}

void MainWindow::undo() {
    if (undo_stack.empty()) return;
    history_sync(true);
    redo_stack.push_back(as_snapshot(proj));
    core::Project back = std::move(undo_stack.back());
    undo_stack.pop_back();
    restore(back, true);
    // Results of the undone state are gone; the project counts as changed
    // unless it is back at the state its file holds.
    mark_modified(true);
    if (at_saved_state()) mark_modified(false);
    sync_edit_menu();
    history_action(QStringLiteral("undo"), true, {}, false);
}

void MainWindow::redo() {
    if (redo_stack.empty()) return;
    history_sync(true);
    undo_stack.push_back(as_snapshot(proj));
    core::Project next = std::move(redo_stack.back());
    redo_stack.pop_back();
    restore(next, true);
    mark_modified(true);
    if (at_saved_state()) mark_modified(false);
    sync_edit_menu();
    history_action(QStringLiteral("redo"), true, {}, false);
}

void MainWindow::sync_edit_menu() {
    if (act_undo != nullptr) act_undo->setEnabled(!undo_stack.empty());
    if (act_redo != nullptr) act_redo->setEnabled(!redo_stack.empty());
}

void MainWindow::remember_saved_state() {
    saved_state = as_snapshot(proj);
    ++saved_states_taken;
}

bool MainWindow::at_saved_state() const { return saved_state && as_snapshot(proj) == *saved_state; }

void MainWindow::clear_results() {
    const bool had_results = results != nullptr;
    if (had_results && !results_status.isEmpty() && status_msg != nullptr && status_msg->text() == results_status) {
        set_status(QString::fromUtf8(RESULTS_CLEARED_TEXT));
    }
    if (had_results) results_status.clear();
    results.reset();
    model.reset();
    findings_before_run.clear();
    result_findings.clear();
    special_results = core::Map();
    if (result_scene) result_scene->clear();
    if (lbl_result_plot) lbl_result_plot->setText(QStringLiteral("Run an analysis (F9), then pick a plot above."));
    if (lbl_result_summary)
        lbl_result_summary->setText(QStringLiteral("Run an analysis (F9) to compute the pile response."));
    for (QAbstractButton* button : {btn_result_summary.data(), btn_py_curves.data(), btn_export_report.data()}) {
        if (button != nullptr) button->setEnabled(false);
    }
    for (const QPointer<QAbstractButton>& button : plot_buttons) {
        if (button) button->setEnabled(false);
    }
}

}  // namespace kelvara::ui::main_window

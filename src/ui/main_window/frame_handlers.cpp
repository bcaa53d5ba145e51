#include "ui/main_window/frame_handlers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "ui/common/title_bar.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/analysis_run.h"

namespace kelvara::ui::main_window {

void not_yet_available(MainWindow& win, const QString& entry) {
    QString name = entry;
    name.replace(QStringLiteral("&&"), QStringLiteral("&"));
    win.set_status(QStringLiteral("%1 is not available in this version.").arg(name));
}

void run_analysis(MainWindow& win) { runs::run_analysis(win); }

namespace {

template <typename EditorAction, typename ProjectAction>
void focus_aware(MainWindow& win, EditorAction on_editor, ProjectAction on_project) {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->isEnabled()) {
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            on_editor(*line);
            return;
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            on_editor(*plain);
            return;
        }
    }
    on_project(win);
}

}  // namespace

void undo_smart(MainWindow& win) {
    focus_aware(win, [](auto& editor) { editor.undo(); }, [](MainWindow& w) { w.undo(); });
}

void redo_smart(MainWindow& win) {
    focus_aware(win, [](auto& editor) { editor.redo(); }, [](MainWindow& w) { w.redo(); });
}

void place_command_window(MainWindow& win) {
    if (win.command_window == nullptr || win.view == nullptr || !win.view->isVisible()) {
        return;
    }
    const QPoint top_left = win.view->mapToGlobal(win.view->rect().topLeft());
    const QPoint bottom_right = win.view->mapToGlobal(win.view->rect().bottomRight());
    win.command_window->setGeometry(command_window_rect(top_left, bottom_right));
}

void toggle_command(MainWindow& win, bool on) {
    if (QWidget* command = win.command_window) {
        if (on) {
            place_command_window(win);
            command->show();
            command->raise();
            common::white_title_bar(command);
        } else {
            command->hide();
        }
    }
    if (win.act_cmd_panel != nullptr && win.act_cmd_panel->isChecked() != on) {
        win.act_cmd_panel->setChecked(on);
    }
}

void toggle_command_from_menu(MainWindow& win, bool on) {
    if (win.tgl_cmd != nullptr) {
        win.tgl_cmd->setChecked(on);
    }
}

}  // namespace kelvara::ui::main_window

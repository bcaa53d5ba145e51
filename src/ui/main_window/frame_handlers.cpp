/*
 * Carries out the window's undo, redo, layout and Command Line actions, each a free function that
 * reaches its widgets through the MainWindow passed in. Undo and redo go first to the text editor
 * with the keyboard and otherwise to the project's history in FileActions. The Command Line's
 * window, its toggle button and its menu item are kept in step here, and many of the widgets are
 * null-checked before use.
 */
#include "ui/main_window/frame_handlers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "ui/command_line/command_window.h"
#include "ui/common/title_bar.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/frame_texts.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/window_services.h"
#include "ui/runs/analysis_run.h"

namespace kelvara::ui::main_window {

void not_yet_available(MainWindow& win, const QString& entry) {
    QString name = entry;
    // A menu text writes a literal ampersand doubled, so "Pan && Zoom" reads "Pan & Zoom" in the
    // status bar.
    name.replace(QStringLiteral("&&"), QStringLiteral("&"));
    win.status_bar().set_message(QStringLiteral("%1 is not available in this version.").arg(name));
}

void run_analysis(MainWindow& win) { runs::run_analysis(win.services()); }

namespace {

// The actions are generic lambdas, compiled once for each editor class, as the two share no base
// class that has undo and redo. An enabled editor takes the call even when its own history is
// empty; the project is then left alone.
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
    focus_aware(win, [](auto& editor) { editor.undo(); }, [](MainWindow& w) { w.file_actions().undo(); });
}

void redo_smart(MainWindow& win) {
    focus_aware(win, [](auto& editor) { editor.redo(); }, [](MainWindow& w) { w.file_actions().redo(); });
}

void place_command_window(MainWindow& win) {
    CanvasView* canvas = win.view().canvas();
    if (win.command_window() == nullptr || canvas == nullptr || !canvas->isVisible()) {
        return;
    }
    const QPoint top_left = canvas->mapToGlobal(canvas->rect().topLeft());
    // QRect's bottomRight lies inside the rectangle: for a canvas of 800 by 600 it is (799, 599),
    // not (800, 600).
    const QPoint bottom_right = canvas->mapToGlobal(canvas->rect().bottomRight());
    win.command_window()->setGeometry(command_window_rect(top_left, bottom_right));
}

void toggle_command(MainWindow& win, bool on) {
    if (QWidget* command = win.command_window()) {
        if (on) {
            // Placed before it is shown, since follow_canvas_edge skips a hidden window and its
            // position may be out of date.
            place_command_window(win);
            command->show();
            command->raise();
            common::white_title_bar(command);
        } else {
            command->hide();
        }
    }
    QAction* item = win.frame().command_line_action;
    if (item != nullptr && item->isChecked() != on) {
        item->setChecked(on);
    }
}

void toggle_command_from_menu(MainWindow& win, bool on) {
    if (QAbstractButton* toggle = win.frame().command_toggle) {
        toggle->setChecked(on);
    }
}

// With a button, only its check is cleared here; setChecked signals nothing when the button is
// already off.
void switch_command_window_off(MainWindow& win) {
    if (QAbstractButton* toggle = win.frame().command_toggle) {
        toggle->setChecked(false);
    } else {
        toggle_command(win, false);
    }
}

void follow_canvas_edge(MainWindow& win) {
    if (win.command_window() != nullptr && win.command_window()->isVisible()) {
        place_command_window(win);
    }
}

void reset_layout(MainWindow& win) {
    const FrameWidgets& frame = win.frame();
    if (frame.sidebar != nullptr) {
        frame.sidebar->setVisible(true);
    }
    if (frame.sidebar_action != nullptr) {
        frame.sidebar_action->setChecked(true);
    }
    for (const auto& [step, popup] : win.step_popups().registry()) {
        // Hidden pop-ups forget their size too; only visible ones are resized at once.
        popup->forget_size();
        if (popup->isVisible()) {
            popup->resize(popup->sizeHint());
        }
    }
    follow_canvas_edge(win);
    if (CanvasView* canvas = win.view().canvas()) {
        canvas->fit_now();
    }
}

// To be called after either history stack changes, as take_history_step does.
void sync_edit_menu(MainWindow& win) {
    const document::ProjectDocument& doc = win.document();
    const FrameWidgets& frame = win.frame();
    if (frame.undo_action != nullptr) frame.undo_action->setEnabled(!doc.undo_stack().empty());
    if (frame.redo_action != nullptr) frame.redo_action->setEnabled(!doc.redo_stack().empty());
}

}  // namespace kelvara::ui::main_window

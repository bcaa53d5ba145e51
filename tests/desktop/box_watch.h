// What the desktop tests that type across the end of work watch: which
// window has the keyboard, the boxes and windows that come up, the example
// projects they type in, and the boxes left up at a test's end.
#pragma once

#include <atomic>
#include <string>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include "desktop_events.h"
#include "x_typist.h"

#include "ui/command_line/command_window.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/arriving_windows.h"

namespace kelvara::ui::main_window::desktop {

// Whether window has the keyboard both in the program and at the server,
// so that the keys typed next reach it. Under a Wayland compositor the
// program's word is all there is.
inline bool has_keyboard(const QWidget& window, const XTypist& typist) {
    if (!window.isVisible() || QApplication::activeWindow() != &window) return false;
    return QGuiApplication::platformName() == QStringLiteral("wayland") ||
           typist.input_focus() == static_cast<xcb_window_t>(window.winId());
}

// The message box titled title that is up, or null.
inline QMessageBox* shown_box(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box != nullptr && box->isVisible() && box->windowTitle() == title) return box;
    }
    return nullptr;
}

// The windows shown, by title, in order; and whether one titled as asked
// has come up (read by the typing thread).
class ShownWindows : public QObject {
public:
    explicit ShownWindows(QString awaited) : awaited_(std::move(awaited)) { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::Show || !obj->isWidgetType()) return false;
        const auto* w = static_cast<const QWidget*>(obj);
        if (!w->isWindow() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) return false;
        titles << w->windowTitle();
        if (w->windowTitle() == awaited_) up = true;
        return false;
    }
    bool opened(const QString& title) const { return titles.contains(title); }
    int count(const QString& title) const { return static_cast<int>(titles.count(title)); }
    std::string listed() const { return titles.join(QStringLiteral(", ")).toStdString(); }
    QStringList titles;
    std::atomic<bool> up{false};

private:
    QString awaited_;
};

// A copy of one of the examples, written to folder as name and changed by
// change (may be null).
inline QString example_copy(const QTemporaryDir& folder, const char* example_name, const char* name,
                            void (*change)(QJsonObject&)) {
    QFile in(example(example_name));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    if (change != nullptr) change(root);
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(QJsonDocument(root).toJson());
    return path;
}

// The Command Line of win open, with the keyboard in its line; null when it
// did not get it.
inline command_line::CommandWindow* command_line_with_keyboard(MainWindow& win, const XTypist& typist) {
    command_line::CommandWindow* command = win.command_window();
    win.frame().command_line_action->trigger();
    if (!wait_for([command] { return command->isVisible(); })) return nullptr;
    command->activateWindow();
    if (!wait_for([&] { return has_keyboard(*command, typist) && !command->input_locked(); }, 8000)) return nullptr;
    command->input()->setFocus(Qt::OtherFocusReason);
    answered();
    return command;
}

// Whatever box is still up goes, for the next test.
inline void close_left_boxes() {
    while (QWidget* modal = runs::ArrivingWindows::modal_box()) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (dialog == nullptr) break;
        dialog->done(QDialog::Rejected);
        answered();
    }
}

}  // namespace kelvara::ui::main_window::desktop

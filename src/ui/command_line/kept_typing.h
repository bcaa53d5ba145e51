// The keys of a line being typed in the Command Line stay with it when a
// window comes up under the typing (a run's message box, the Results
// pop-up the run opens): that window takes no text typed for the line, so
// a typed space never presses its button and the rest of the line is not
// lost in it. It waits to be read: its own keys (Tab, Escape, arrows, and
// Return once the line is empty) and any click on it are its own, and
// from then on it takes the keyboard as any window does.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QSet>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace kelvara::ui::command_line {

class KeptTyping : public QObject {
    Q_OBJECT

public:
    // Watches the application's events on behalf of line (its parent).
    explicit KeptTyping(QLineEdit* line);
    ~KeptTyping() override;

    bool eventFilter(QObject* watched, QEvent* ev) override;

    // Whether window came up under the typing and has not been taken by
    // the user since.
    bool holds_back(const QWidget* window) const { return raised_.contains(window); }

private:
    // Whether key, aimed at a window raised under the typing, belongs to
    // the line.
    bool for_the_line(const QKeyEvent& key) const;

    void keep_line_open(QWidget* box);
    void reopen_line();

    QLineEdit* line_;
    // The modal box the line's window belongs to while it is up, and the
    // window it belonged to before.
    QPointer<QWidget> opened_by_;
    QPointer<QWindow> line_parent_;
    // The last key the user typed went to the line.
    bool typing_ = false;
    QSet<const QWidget*> raised_;
    // Keys whose press went to the line: their release goes there too.
    QSet<int> carried_;
};

}  // namespace kelvara::ui::command_line

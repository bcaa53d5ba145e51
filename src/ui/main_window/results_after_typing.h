// The Results pop-up a run ends on, while the person types in a field of a
// step pop-up: opened in that pop-up's place, it would take what they type
// next, and the field with it. The pop-up typed in stays; the Results
// pop-up comes once the typing has paused (PAUSE_MS without a key reaching
// the program) and no box or work stands, provided the results still
// belong to the project: what was typed meanwhile is committed first, and
// an edit drops the results, so that it then never comes. The step pop-ups
// an LRFD check closes as it ends wait for that pause as well.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QTimer>

class QEvent;

namespace kelvara::ui::main_window {

class WindowServices;

class ResultsAfterTyping : public QObject {
    Q_OBJECT

public:
    // The pause that ends a typing, a person's.
    static constexpr int PAUSE_MS = 1000;

    // Waits for the typing to pause, commits it and then does then; the
    // one waiting before goes.
    static void wait(WindowServices& services, QObject* window, std::function<void()> then);

    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    ResultsAfterTyping(WindowServices& services, QObject* window, std::function<void()> then);
    void paused();

    WindowServices& services_;
    std::function<void()> then_;
    QTimer pause_;
    static QPointer<ResultsAfterTyping> waiting_;
};

}  // namespace kelvara::ui::main_window

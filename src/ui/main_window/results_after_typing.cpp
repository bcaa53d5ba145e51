#include "ui/main_window/results_after_typing.h"

#include <utility>

#include <QApplication>
#include <QEvent>

#include "ui/main_window/main_window.h"
#include "ui/main_window/window_services.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {

QPointer<ResultsAfterTyping> ResultsAfterTyping::waiting_;

void ResultsAfterTyping::wait(WindowServices& services, QObject* window, std::function<void()> then) {
    delete waiting_.data();
    waiting_ = new ResultsAfterTyping(services, window, std::move(then));
}

ResultsAfterTyping::ResultsAfterTyping(WindowServices& services, QObject* window, std::function<void()> then)
    : QObject(window), services_(services), then_(std::move(then)) {
    pause_.setSingleShot(true);
    pause_.setInterval(PAUSE_MS);
    connect(&pause_, &QTimer::timeout, this, &ResultsAfterTyping::paused);
    qApp->installEventFilter(this);
    pause_.start();
}

bool ResultsAfterTyping::eventFilter(QObject* obj, QEvent* ev) {
    (void)obj;
    if (ev->type() == QEvent::KeyPress || ev->type() == QEvent::InputMethod) pause_.start();
    return false;
}

void ResultsAfterTyping::paused() {
    // A box or work stands: the person is not done yet. A box that came up
    // under the typing counts, though Qt does not take it for a modal one.
    if (runs::ArrivingWindows::modal_box() != nullptr || runs::background_run_active()) {
        pause_.start();
        return;
    }
    qApp->removeEventFilter(this);
    services_.commit_typing();
    const std::function<void()> then = std::move(then_);
    deleteLater();
    then();
}

}  // namespace kelvara::ui::main_window

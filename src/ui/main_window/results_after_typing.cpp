#include "ui/main_window/results_after_typing.h"

#include <QApplication>
#include <QEvent>

#include "ui/main_window/main_window.h"
#include "ui/main_window/window_services.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::main_window {

QPointer<ResultsAfterTyping> ResultsAfterTyping::waiting_;

void ResultsAfterTyping::wait(WindowServices& services, QObject* window) {
    delete waiting_.data();
    waiting_ = new ResultsAfterTyping(services, window);
}

ResultsAfterTyping::ResultsAfterTyping(WindowServices& services, QObject* window) : QObject(window), services_(services) {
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
    // A box or work stands: the person is not done yet.
    if (QApplication::activeModalWidget() != nullptr || runs::background_run_active()) {
        pause_.start();
        return;
    }
    qApp->removeEventFilter(this);
    services_.commit_typing();
    if (services_.document().has_results()) services_.open_results_now();
    deleteLater();
}

}  // namespace kelvara::ui::main_window

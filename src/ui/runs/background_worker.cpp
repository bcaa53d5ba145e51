#include "ui/runs/background_worker.h"

#include <algorithm>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "core/base/cancel.h"
#include "core/base/log.h"
#include "ui/threads/thread_handoff.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/progress_in_window.h"
#include "ui/runs/run_end_keys.h"
#include "ui/runs/user_input.h"
#include "ui/runs/worker_thread.h"

namespace kelvara::ui::runs {

namespace {

// Calls of run_in_background that have not returned yet.
int active_runs = 0;
// The title of the run under way ("Export DOCX", "Run Analysis").
QString active_title;

// What a run is, in the words a refusal beside it names it by: "an export
// (Export DOCX)", "an analysis (Run Analysis)".
std::string running_words(const QString& title) {
    const QString first = title.section(QLatin1Char(' '), 0, 0).toLower();
    const char* kind = first == QLatin1String("export")  ? "an export"
                       : first == QLatin1String("save")  ? "a save"
                       : first == QLatin1String("open")  ? "an open"
                       : title.contains(QLatin1String("Analysis"), Qt::CaseInsensitive) ? "an analysis"
                                                                                         : "other work";
    return title.isEmpty() ? std::string(kind) : std::string(kind) + " (" + title.toStdString() + ")";
}

constexpr int TICK_MS = 30;
constexpr double DIALOG_DELAY_S = 0.6;

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// A widget that keeps its typing through a run (not its parents, which a
// key the widget ignores would reach next).
bool keeps_typing(const QWidget* widget) { return widget->property(KEEPS_TYPING_PROPERTY).toBool(); }

// Waits for the worker's job on every way out, so that no job still runs on
// the caller's frame once an exception leaves the wait.
class WaitGuard {
public:
    explicit WaitGuard(detail::WorkerThread& w) : w_(w) {}
    ~WaitGuard() { w_.wait(); }
    WaitGuard(const WaitGuard&) = delete;
    WaitGuard& operator=(const WaitGuard&) = delete;

private:
    detail::WorkerThread& w_;
};

// Everything one admitted run shares between its tick, its cancel handler
// and its clean-up.
struct Run {
    QWidget* parent = nullptr;
    QString title;
    TickCallback on_tick;
    QApplication* app = nullptr;
    std::unique_ptr<InputLock> lock;
    QPointer<QProgressDialog> dialog;
    std::exception_ptr error;
    std::atomic<bool> worker_done{false};
    bool finished = false;
    std::chrono::steady_clock::time_point t0;

    void release_lock() {
        if (!lock) return;
        app->removeEventFilter(lock.get());
        QApplication::restoreOverrideCursor();
        lock->dialog = nullptr;
        lock.reset();
        RunEndKeys::instance().perform_soon();
    }

    void clean_up() {
        finished = true;
        release_lock();
        if (dialog) {
            dialog->close();
            // The run ends here: a later close of the dying dialog must not
            // reach this run's cancel handler.
            QObject::disconnect(dialog, &QProgressDialog::canceled, nullptr, nullptr);
            dialog->deleteLater();
        }
    }

    void show_dialog() {
        // The window manager hands the activation back to the window the
        // progress stands over when it closes. A run of a window still
        // being built (a dialog's first preview) has none on the screen:
        // the window the person is in takes its place, or the activation
        // would go to the main window instead of coming back there.
        QWidget* owner = parent;
        if (owner == nullptr || !owner->window()->isVisible()) {
            if (QWidget* active = QApplication::activeWindow()) owner = active;
        }
        auto* dlg = new QProgressDialog(title + QStringLiteral(" \u2014 computing\u2026"), QStringLiteral("Cancel"), 0, 0,
                                        owner);
        dlg->setWindowTitle(title);
        // Not modal: a window blocked by a modal one loses the keys typed
        // at it before any filter sees them, and the lock keeps the
        // windows' input anyway. Nor does it take the keyboard from the
        // window the user is typing in.
        dlg->setWindowModality(Qt::NonModal);
        dlg->setAttribute(Qt::WA_ShowWithoutActivating);
        dlg->setMinimumDuration(0);
        dlg->setAutoClose(false);
        dlg->setAutoReset(false);
        QObject::connect(dlg, &QProgressDialog::canceled, dlg, [this] {
            if (!finished) core::CANCEL_EVENT.set();
        });
        // Where a window put on the screen takes the keyboard, the progress
        // is a panel of the window instead, and the typing stays where it is.
        if (ArrivingWindows::instance().mapping_takes_keyboard() && owner != nullptr && owner->window()->isVisible())
            show_inside(*dlg, *owner->window());
        dialog = dlg;
        if (lock) lock->dialog = dlg;
        dlg->show();
    }

    void tick(QEventLoop& loop) {
        if (on_tick) {
            try {
                on_tick(dialog.data());
            } catch (const std::exception& e) {
                core::log::get("kelvara.ui.background_worker")->error("pada_detak gagal ({})\n{}", utf8(title), e.what());
            } catch (...) {
                core::log::get("kelvara.ui.background_worker")->error("pada_detak gagal ({})", utf8(title));
            }
        }
        if (worker_done.load(std::memory_order_acquire)) {
            loop.quit();
            return;
        }
        if (!dialog) {
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - t0;
            if (elapsed.count() > DIALOG_DELAY_S) show_dialog();
        }
    }
};

// From its start a run holds the window's input back and shows the busy
// cursor, whether its work goes to the worker or is cut into pieces here.
void begin_run(Run& run) {
    core::CANCEL_EVENT.clear();
    run.app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (run.app != nullptr) {
        run.lock = std::make_unique<InputLock>();
        run.app->installEventFilter(run.lock.get());
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
}

void execute(Run& run, const std::function<void()>& work) {
    begin_run(run);
    // The loop and the tick exist before the worker starts, so that the
    // worker can ask for a tick the moment it ends: a short run then costs
    // its own time, not a whole tick interval.
    std::optional<QEventLoop> loop;
    std::optional<QTimer> timer;
    detail::WorkerThread& worker = detail::WorkerThread::instance();
    try {
        if (run.app != nullptr) {
            loop.emplace();
            timer.emplace();
            timer->setInterval(TICK_MS);
            QObject::connect(&*timer, &QTimer::timeout, &*loop, [&run, &loop] { run.tick(*loop); });
        }
        QTimer* waker = timer ? &*timer : nullptr;
        worker.start([&run, &work, &loop, waker] {
            try {
                work();
            } catch (...) {
                run.error = std::current_exception();
            }
            run.worker_done.store(true, std::memory_order_release);
            // Dropped by Qt when the wait is over before it is delivered.
            if (waker != nullptr)
                threads::queue_call(waker, [&run, &loop] { run.tick(*loop); });
        });
    } catch (...) {
        run.release_lock();
        throw;
    }
    run.t0 = std::chrono::steady_clock::now();
    {
        WaitGuard wait(worker);
        try {
            if (timer) {
                timer->start();
                if (!run.worker_done.load(std::memory_order_acquire)) loop->exec();
                timer->stop();
            }
        } catch (...) {
            worker.wait();
            run.clean_up();
            throw;
        }
        worker.wait();
        // The worker's last request for a tick must not outlive the wait.
        timer.reset();
        loop.reset();
    }
    run.clean_up();
    // Work that made its change for good before the request came ends as
    // it ended: a file in place is not reported as cancelled.
    const bool cancelled = core::CANCEL_EVENT.is_set() && !(core::CANCEL_EVENT.committed() && !run.error);
    core::CANCEL_EVENT.clear();
    if (cancelled) throw Cancelled(utf8(run.title) + " was cancelled.");
    if (run.error) std::rethrow_exception(run.error);
}

}  // namespace

bool background_run_active() { return active_runs > 0; }

std::string running_work() { return running_words(active_title); }

RunWatch& RunWatch::instance() {
    static RunWatch* watch = new RunWatch;  // lives as long as the process
    return *watch;
}

InputLock::InputLock() : typing_at_(QApplication::focusWidget()) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        frozen_widgets_.emplace_back(w);
        if (QWindow* handle = w->windowHandle()) frozen_windows_.emplace_back(handle);
    }
}

bool InputLock::typed_past_dialog(const QWidget* widget) const {
    return dialog && !dialog_taken_ && widget->window() == dialog.data() && typing_at_;
}

bool InputLock::lets_type(QWidget* widget, QEvent* ev) const {
    // Text an input method composed goes where it was composed for.
    if (ev->type() == QEvent::InputMethod) return true;
    const auto& key = static_cast<const QKeyEvent&>(*ev);
    const RunEndKeys::Kind kind = RunEndKeys::kind_of(widget, key, keeps_typing(widget));
    // Typing, and a key whose action stays in its window (Tab), take effect
    // at once, in the order typed.
    if (kind == RunEndKeys::Kind::typing || kind == RunEndKeys::Kind::moving) return true;
    if (ev->type() == QEvent::KeyPress) {
        ArrivingWindows::instance().note_typed_during_work(widget, key);
        if (kind == RunEndKeys::Kind::acting) RunEndKeys::instance().keep(widget, key);
    }
    return false;
}

bool InputLock::is_frozen(const QObject* obj) const {
    while (obj != nullptr && !obj->isWidgetType() && qobject_cast<const QWindow*>(obj) == nullptr) obj = obj->parent();
    if (obj == nullptr) return true;
    const auto held = [](const auto& frozen, const QObject* window) {
        return std::any_of(frozen.begin(), frozen.end(), [window](const auto& w) { return w.data() == window; });
    };
    if (obj->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(obj);
        // The progress shown inside a locked window takes the user's click.
        if (dialog && (widget == dialog.data() || dialog->isAncestorOf(widget))) return false;
        return held(frozen_widgets_, widget->window());
    }
    return held(frozen_windows_, obj);
}

bool InputLock::eventFilter(QObject* obj, QEvent* ev) {
    const QEvent::Type type = ev->type();
    if (type == QEvent::Close) {
        if ((obj->isWidgetType() || qobject_cast<QWindow*>(obj) != nullptr) && is_frozen(obj)) {
            ev->ignore();
            if (dialog) {
                dialog->raise();
                dialog->activateWindow();
            }
            return true;
        }
        return false;
    }
    if (is_key_event(type)) {
        // A widget's window hands its keys to the widget, where they are
        // judged.
        if (obj->inherits("QWidgetWindow")) return false;
        if (!obj->isWidgetType()) return is_frozen(obj);
        auto* widget = static_cast<QWidget*>(obj);
        if (typed_past_dialog(widget)) {
            if (type == QEvent::ShortcutOverride) {
                ev->accept();  // no shortcut fires from a key typed elsewhere
                return true;
            }
            // Typed into the widget the user types at, as typing there.
            QWidget* target = typing_at_.data();
            if (!lets_type(target, ev)) return true;
            if (type == QEvent::KeyPress)
                ArrivingWindows::instance().note_typed_during_work(target, static_cast<QKeyEvent&>(*ev));
            QCoreApplication::sendEvent(target, ev);
            return true;
        }
        if (!is_frozen(obj)) return false;
        if (type == QEvent::ShortcutOverride) {
            // No shortcut fires during the work: the key reaches its widget.
            ev->accept();
            return true;
        }
        // A key its widget took at once and passed on to the widgets
        // around it: no action of theirs runs from it.
        if (const QWidget* focus = widget->window()->focusWidget();
            focus != nullptr && focus != widget && widget->isAncestorOf(focus))
            return true;
        typing_at_ = widget;
        return !lets_type(widget, ev);
    }
    // Pressed, the progress dialog is the user's: the keys typed at it next
    // are for it.
    if (is_press(type) && dialog &&
        (obj == dialog.data() || (obj->isWidgetType() && dialog->isAncestorOf(static_cast<QWidget*>(obj)))))
        dialog_taken_ = true;
    return is_user_input(type) && is_frozen(obj);
}

namespace {

// One admitted run, counted and told to the window for its life.
class Admission {
public:
    explicit Admission(const QString& title) {
        if (active_runs != 0) throw RunInProgress(utf8(title) + ": " + running_words(active_title) + " is still running.");
        ++active_runs;
        active_title = title;
        emit RunWatch::instance().running_changed(true);
    }
    ~Admission() {
        --active_runs;
        if (active_runs == 0) active_title.clear();
        emit RunWatch::instance().running_changed(false);
    }
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;
};

}  // namespace

void detail::run_work(QWidget* parent, const QString& title, const std::function<void()>& work,
                      const TickCallback& on_tick) {
    const Admission admitted(title);
    Run run;
    run.parent = parent;
    run.title = title;
    run.on_tick = on_tick;
    execute(run, work);
}

void run_here_in_pieces(QWidget* parent, const QString& title,
                        const std::function<void(const std::function<void()>& between)>& work) {
    const Admission admitted(title);
    Run run;
    run.parent = parent;
    run.title = title;
    begin_run(run);
    run.t0 = std::chrono::steady_clock::now();
    const std::function<void()> between = [&run] {
        if (run.app == nullptr) return;
        // What is pending now, user input held back by the lock: the
        // window draws, its timers fire and the pipe's calls are answered.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - run.t0;
        if (!run.dialog && elapsed.count() > DIALOG_DELAY_S) run.show_dialog();
    };
    std::exception_ptr error;
    try {
        work(between);
    } catch (...) {
        error = std::current_exception();
    }
    run.clean_up();
    const bool cancelled = core::CANCEL_EVENT.is_set();
    core::CANCEL_EVENT.clear();
    if (cancelled) throw Cancelled(utf8(run.title) + " was cancelled.");
    if (error) std::rethrow_exception(error);
}

}  // namespace kelvara::ui::runs

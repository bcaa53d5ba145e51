// The reporter of unhandled exceptions. An exception that escapes an event
// handler (a slot, a timer callback, a menu action, a queued hand-off from a
// worker) must not end the program, and must not vanish either: it is
// logged with its description, passed on to the handler that was in place
// before, and shown to the user in an error box, at most one box per five
// seconds so that an error repeated in every repaint cannot flood the
// screen. Every occurrence is still logged.
//
// C++ has no process-wide hook for exceptions escaping the event loop, so
// the application class of the window (ReportingApplication) catches them in
// notify(), through which Qt delivers every event, timers and queued calls
// included.
#pragma once

#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include <QApplication>
#include <QString>

namespace kelvara::ui::main_window {

inline constexpr double REPORT_BOX_INTERVAL_S = 5.0;
inline constexpr const char* REPORT_LOG_TEXT = "Unhandled exception in the user interface";
inline constexpr const char* REPORT_BOX_TITLE = "Unexpected error";

// The short name of an exception's kind and its message: a program error
// gives its kind name ("ValueError"), a standard exception its class name
// without namespaces ("out_of_range"), anything else "unknown exception".
struct ExceptionText {
    std::string kind;
    std::string message;
};
ExceptionText describe_exception(const std::exception_ptr& error);

// The text of the error box for an exception, naming the log file.
QString report_box_text(const ExceptionText& error, const QString& log_file);

// Whether an exception is the user's interrupt (Ctrl+C on the console),
// which is only handed to the previous handler. No exception of this
// program stands for it; the seam is kept for a front end that adds one.
using InterruptTest = std::function<bool(const std::exception_ptr&)>;

class ExceptionReporter {
public:
    using Handler = std::function<void(const std::exception_ptr&)>;
    using Clock = std::function<double()>;
    // Shows the box; called on the GUI thread's event loop.
    using BoxShower = std::function<void(const QString& title, const QString& text)>;

    struct Seams {
        Handler previous;        // the handler before this one; default: writes to standard error
        Clock clock;             // monotonic seconds; default: the steady clock
        BoxShower show_box;      // default: a critical box over the active window
        QString log_file;        // default: the main log file's path
        InterruptTest is_interrupt;  // default: nothing is an interrupt
    };

    ExceptionReporter();
    explicit ExceptionReporter(Seams seams);

    // Handles one unhandled exception (see the file comment). Never throws.
    void report(const std::exception_ptr& error) noexcept;

private:
    Seams seams_;
    std::mutex mutex_;
    // The clock reading at which a box was last scheduled.
    double last_box_ = -std::numeric_limits<double>::infinity();
};

// The process-wide reporter: installed once, kept for the process's life.
// install_exception_reporter makes it (with the default seams) unless it
// exists and returns it.
ExceptionReporter& install_exception_reporter();
// The installed reporter, or null.
ExceptionReporter* exception_reporter();

// Reports the exception in flight through the installed reporter (installing
// it when needed). For catch blocks that stand where the event loop would
// have received the exception.
void report_current_exception() noexcept;

// Runs one event delivery and hands whatever escapes it to the process-wide
// reporter; false (the event counts as not handled) then.
template <class Deliver>
bool deliver_reporting(Deliver&& deliver) noexcept {
    try {
        return deliver();
    } catch (...) {
        report_current_exception();
        return false;
    }
}

// The window's application class: every exception that escapes the delivery
// of an event is given to the process-wide reporter, and the event loop goes on.
class ReportingApplication : public QApplication {
    Q_OBJECT

public:
    ReportingApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kelvara::ui::main_window

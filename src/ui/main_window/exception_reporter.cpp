#include "ui/main_window/exception_reporter.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <typeinfo>

#include <QTimer>
#include <QWidget>

#include "core/log_setup/log_setup.h"
#include "core/base/errors.h"
#include "core/base/log.h"
#include "ui/common/dialogs.h"

namespace kelvara::ui::main_window {

namespace {

std::string short_type_name(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // "std::__cxx11::basic_string<...>" is not a kind an exception comes in; a
    // class name after its namespaces is all the box needs.
    const auto template_start = name.find('<');
    const auto scope = name.rfind("::", template_start);
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string one_line(const ExceptionText& e) {
    return e.message.empty() ? e.kind : e.kind + ": " + e.message;
}

void write_to_standard_error(const std::exception_ptr& error) {
    // Made whole before any of it is written: a line that cannot be made
    // (no memory left) leaves no half of itself before the next.
    const std::string line = "Unhandled exception: " + one_line(describe_exception(error)) + "\n";
    std::cerr << line << std::flush;
}

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void show_critical_box(const QString& title, const QString& text) {
    // Parented to whatever window is active when the box comes up, not when
    // the failure happened: that window may be gone by now.
    common::critical(QApplication::activeWindow(), title, text);
}

ExceptionReporter::Seams with_defaults(ExceptionReporter::Seams s) {
    if (!s.previous) s.previous = write_to_standard_error;
    if (!s.clock) s.clock = steady_seconds;
    if (!s.show_box) s.show_box = show_critical_box;
    if (s.log_file.isEmpty()) s.log_file = QString::fromStdString(core::log_setup::active_log_file().value_or(""));
    if (!s.is_interrupt) s.is_interrupt = [](const std::exception_ptr&) { return false; };
    return s;
}

std::unique_ptr<ExceptionReporter>& reporter_slot() {
    static std::unique_ptr<ExceptionReporter> slot;
    return slot;
}

std::mutex& install_mutex() {
    static std::mutex m;
    return m;
}

}  // namespace

ExceptionText describe_exception(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const core::Error& e) {
        return {e.kind_name(), e.what()};
    } catch (const std::exception& e) {
        return {short_type_name(typeid(e)), e.what()};
    } catch (...) {
    }
    return {"unknown exception", ""};
}

QString report_box_text(const ExceptionText& error, const QString& log_file) {
    return QStringLiteral("The last action could not be completed:\n") + QString::fromStdString(error.kind) +
           QStringLiteral(": ") + QString::fromStdString(error.message) +
           (log_file.isEmpty() ? QStringLiteral("\n\nNo log file is kept: the details were written to standard error only.")
                               : QStringLiteral("\n\nThe details were written to the log file:\n") + log_file);
}

ExceptionReporter::ExceptionReporter() : ExceptionReporter(Seams{}) {}

ExceptionReporter::ExceptionReporter(Seams seams) : seams_(with_defaults(std::move(seams))) {}

void ExceptionReporter::report(const std::exception_ptr& error) noexcept {
    try {
        if (seams_.is_interrupt(error)) {
            seams_.previous(error);
            return;
        }
    } catch (...) {
        return;
    }
    const ExceptionText text = describe_exception(error);
    try {
        core::log::get("kelvara.ui.main")->error("{}\n{}", REPORT_LOG_TEXT, one_line(text));
    } catch (...) {
        // A log that cannot be written must not stop the report.
    }
    try {
        seams_.previous(error);
    } catch (...) {
    }
    try {
        {
            std::lock_guard lock(mutex_);
            const double now = seams_.clock();
            if (now - last_box_ < REPORT_BOX_INTERVAL_S) return;
            last_box_ = now;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) return;
        const QString body = report_box_text(text, seams_.log_file);
        // Shown once control is back in the GUI thread's event loop, outside
        // the stack of the handler that failed.
        QTimer::singleShot(0, app, [show = seams_.show_box, body] {
            try {
                show(QString::fromLatin1(REPORT_BOX_TITLE), body);
            } catch (...) {
            }
        });
    } catch (...) {
    }
}

ExceptionReporter& install_exception_reporter() {
    std::lock_guard lock(install_mutex());
    auto& slot = reporter_slot();
    if (!slot) slot = std::make_unique<ExceptionReporter>();
    return *slot;
}

ExceptionReporter* exception_reporter() {
    std::lock_guard lock(install_mutex());
    return reporter_slot().get();
}

void report_current_exception() noexcept {
    try {
        install_exception_reporter().report(std::current_exception());
    } catch (...) {
    }
}

ReportingApplication::ReportingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ReportingApplication::notify(QObject* receiver, QEvent* event) {
    return deliver_reporting([&] { return QApplication::notify(receiver, event); });
}

}  // namespace kelvara::ui::main_window

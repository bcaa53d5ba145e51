#include "app/console_commands.h"

#include <signal.h>

#include <cerrno>
#include <ostream>
#include <utility>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/file_safety/live_temporaries.h"

namespace kelvara::app {

namespace {

// During an export the interrupt only asks it to stop; otherwise the
// program ends by the signal as it did before, taking the temporaries of a
// write under way with it (core/file_safety/live_temporaries.h).
extern "C" void cancel_or_end(int sig) {
    if (core::InterruptCancels::active()) {
        core::CANCEL_EVENT.set();
        return;
    }
    const int saved = errno;
    core::file_safety::end_by_signal(sig);
    errno = saved;
}

}  // namespace

ConsoleProgress::ConsoleProgress(std::ostream& out, bool console, std::chrono::milliseconds delay, Clock clock)
    : out_(out), console_(console), delay_(delay), clock_(std::move(clock)) {}

void ConsoleProgress::step(const std::string& text) {
    if (!console_) return;
    const auto now = clock_();
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    if (now - start_ < delay_) return;
    // Back to the line's start, the step, and the rest of a longer former
    // step erased.
    // A step may name a file the user gave: its controls are shown escaped.
    out_ << '\r' << core::shown_text(text) << "\x1b[K";
    out_.flush();
    shown_ = true;
}

void ConsoleProgress::finish() {
    if (shown_) {
        out_ << "\r\x1b[K";
        out_.flush();
    }
    started_ = shown_ = false;
}

ConsoleCommands::ConsoleCommands(api::Session& session, ConsoleProgress& progress)
    : session_(session), progress_(progress) {
    session_.set_export_progress([this](const std::string& step) { progress_.step(step); });
    // A signal the program was started with ignored stays ignored.
    struct sigaction now {};
    if (::sigaction(SIGINT, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL) {
        struct sigaction ours {};
        ours.sa_handler = cancel_or_end;
        sigemptyset(&ours.sa_mask);
        sigaddset(&ours.sa_mask, SIGTERM);
        ours.sa_flags = SA_RESTART;
        caught_ = ::sigaction(SIGINT, &ours, nullptr) == 0;
    }
}

ConsoleCommands::~ConsoleCommands() {
    if (caught_) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        ::sigaction(SIGINT, &dfl, nullptr);
    }
    session_.set_export_progress({});
}

api::Reply ConsoleCommands::send(std::string_view command) {
    core::CANCEL_EVENT.clear();
    api::Reply reply;
    try {
        reply = session_.command(command);
    } catch (const core::ExportCancelled& e) {
        reply = api::Reply(false, e.describe());
    } catch (...) {
        progress_.finish();
        throw;
    }
    progress_.finish();
    return reply;
}

}  // namespace kelvara::app

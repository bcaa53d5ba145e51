// How the console sends its commands to the session: a long export shows
// the step under way on one line of the terminal, which goes again when the
// command ends, and Ctrl+C cancels the export instead of ending the program.
// Outside an export Ctrl+C keeps its meaning: the program ends by it.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "api/session/session.h"
#include "api/text/reply.h"

namespace kelvara::app {

// The step line of a long export. Shown only on a terminal, and only once
// the export has lasted `delay` (the window shows its progress dialog after
// the same 0.6 s), so that quick exports and output read by programs carry
// nothing of it; each step overwrites the line, and finish() clears it.
class ConsoleProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    ConsoleProgress(std::ostream& out, bool console, std::chrono::milliseconds delay = std::chrono::milliseconds(600),
                    Clock clock = std::chrono::steady_clock::now);

    // One step of the export under way; the first one starts its clock.
    void step(const std::string& text);
    // The command has ended: the line, if one was shown, is cleared.
    void finish();

private:
    std::ostream& out_;
    bool console_;
    std::chrono::milliseconds delay_;
    Clock clock_;
    bool started_ = false;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_{};
};

// For its life: the session's exports tell `progress` their steps, and
// SIGINT, where its action is the default, asks a running export to stop.
// One at a time.
class ConsoleCommands {
public:
    ConsoleCommands(api::Session& session, ConsoleProgress& progress);
    ~ConsoleCommands();
    ConsoleCommands(const ConsoleCommands&) = delete;
    ConsoleCommands& operator=(const ConsoleCommands&) = delete;

    api::Session& session() { return session_; }

    // Sends one command as Session::command does, the cancel request
    // cleared first. A cancelled export is its failed reply
    // "ExportCancelled: The export was cancelled.", not recorded in the
    // history, the former target file as it was.
    api::Reply send(std::string_view command);

private:
    api::Session& session_;
    ConsoleProgress& progress_;
    bool caught_ = false;
};

}  // namespace kelvara::app

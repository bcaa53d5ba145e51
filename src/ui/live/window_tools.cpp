#include "ui/live/window_tools.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QApplication>
#include <QString>
#include <QThread>
#include <QWidget>

#include "api/files/path_confinement.h"
#include "api/history/command_history.h"
#include "api/mcp/mcp_equivalent.h"
#include "api/mcp/mcp_tools.h"
#include "api/pipe/window_pipe.h"
#include "core/project/same_saved.h"
#include "drawing/common/qt_text.h"
#include "ui/command_line/command_window.h"
#include "ui/command_line/window_link.h"
#include "ui/command_line/window_session.h"
#include "ui/document/project_document.h"
#include "ui/live/automatic_answers.h"
#include "ui/runs/arriving_windows.h"

namespace kelvara::ui::live {

namespace {

using LaterFinish = std::function<std::function<void()>(const core::Value&)>;

std::vector<api::ToolParam> params_of(const api::mcp::ToolInfo& info) {
    std::vector<api::ToolParam> out;
    out.reserve(info.parameters.size());
    for (const api::mcp::ToolParameter& p : info.parameters) out.push_back({p.name, p.default_value});
    return out;
}

using drawing::common::qtext;

// The log entry of a failed reply: "! " and the error (or the text, or
// "failed"), continuation lines indented by two blanks.
QString failure_entry(const core::Map& reply, const std::string& text) {
    const core::Value* error = reply.get("error");
    std::string message = error != nullptr && error->is_text() ? error->as_text() : std::string();
    if (message.empty()) message = text;
    if (message.empty()) message = "failed";
    QString entry = QStringLiteral("! ") + qtext(message);
    entry.replace(QStringLiteral("\n"), QStringLiteral("\n  "));
    return entry;
}

// Whether the call shows or replays the history, which then has to hold the
// edits made before it: a command line that names either anywhere.
bool reads_history(const std::string& tool, const core::Map& args) {
    const core::Value* command = args.get("command");
    if (!tool.ends_with("_command") || command == nullptr || !command->is_text()) return false;
    return api::command_history::reads_history(command->as_text());
}

// What the log shows of a reply: its outcome, error and the text's last
// lines, as many as the log keeps.
core::Value shown_of(const core::Value& reply) {
    core::Map shown;
    if (!reply.is_map()) return core::Value(std::move(shown));
    if (const core::Value* ok = reply.get("ok")) shown.set("ok", *ok);
    if (const core::Value* error = reply.get("error")) shown.set("error", *error);
    if (const core::Value* text = reply.get("text"); text != nullptr && text->is_text())
        shown.set("text", command_line::log_tail(text->as_text()));
    return core::Value(std::move(shown));
}

// The finish of a read recorded once made, for the window: its record
// goes to the history after the edits handed on before the call, and the
// log shows the reply under the call's echo, which went out with the call.
// What the log shows is worked out where the reply was made.
LaterFinish finished_read(document::HistoryChannel& history, int number, const std::string& command,
                          LaterFinish recorded) {
    document::HistoryChannel* channel = &history;
    return [channel, number, command, recorded = std::move(recorded)](const core::Value& made) {
        std::function<void()> record = recorded(made);
        QStringList entries = detail::log_entries(number, command, shown_of(made));
        entries.removeFirst();
        return std::function<void()>([channel, record = std::move(record), entries = std::move(entries)] {
            std::vector<api::command_history::HeldRecord> records;
            {
                api::command_history::Hold hold;
                if (record) record();
                records = hold.take();
            }
            channel->record_after(records);
            for (const QString& entry : entries) channel->log(entry);
        });
    };
}

// A call that changed the project answers once the history holds it,
// after the edits before it, as one that wrote the history itself would.
// Those edits' commands can take the history's worker seconds on a large
// project: the reply is then made later, waiting for them off the window's
// thread while the window goes on writing them. A call that changed
// nothing answers without waiting.
WindowReply once_written(document::HistoryChannel& history, WindowReply reply) {
    std::shared_future<void> written = history.settled();
    if (written.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return reply;
    api::mcp::LaterReply later;
    if (auto* made_later = std::get_if<api::mcp::LaterReply>(&reply)) {
        later = std::move(*made_later);
    } else {
        later.make = [made = std::get<core::Value>(std::move(reply))] { return made; };
    }
    // A reply made on the window's own thread (a call answered there and
    // then) writes the history there, for nothing else would meanwhile.
    document::HistoryChannel* channel = &history;
    QThread* window_thread = history.thread();
    later.make = [written = std::move(written), channel, window_thread, make = std::move(later.make)] {
        if (QThread::currentThread() == window_thread)
            channel->settle();
        else
            written.wait();
        return make();
    };
    return later;
}

}  // namespace

QStringList detail::log_entries(int number, const std::string& command, const core::Value& reply) {
    QStringList out{QStringLiteral("%1> ").arg(number, 4, 10, QLatin1Char('0')) + qtext(command)};
    std::string text;
    bool ok = true;
    if (reply.is_map()) {
        if (const core::Value* t = reply.get("text"); t != nullptr && t->is_text()) text = t->as_text();
        if (const core::Value* flag = reply.get("ok")) ok = core::truthy(*flag);
    }
    if (!ok)
        out.push_back(failure_entry(reply.as_map(), text));
    else if (!text.empty())
        out.push_back(qtext(text));
    return out;
}

core::Value run_window_tool(command_line::WindowLink& window, const std::string& tool, const core::Map& args,
                            std::int64_t pid, const std::vector<std::string>& roots,
                            const std::vector<std::string>& root_ids) {
    WindowReply reply = run_window_tool_later(window, tool, args, pid, roots, root_ids);
    auto* later = std::get_if<api::mcp::LaterReply>(&reply);
    if (later == nullptr) return std::get<core::Value>(std::move(reply));
    core::Value made = later->make();
    if (later->finish)
        if (const std::function<void()> done = later->finish(made)) done();
    return made;
}

WindowReply run_window_tool_later(command_line::WindowLink& window, const std::string& tool, const core::Map& args,
                                  std::int64_t /*pid*/, const std::vector<std::string>& roots,
                                  const std::vector<std::string>& root_ids) {
    const api::mcp::ToolInfo* info = api::mcp::find_tool(tool);
    if (info == nullptr)
        return core::Value(core::Map{{"ok", core::Value(false)}, {"error", core::Value("Unknown tool '" + tool + "'.")}});
    // A run ends on the user's own windows (the LRFD verdict's table), which
    // would open over a window the user is reading and hold the call until
    // the user closed them: while such a window is up, the call does nothing
    // and says why.
    if (const QWidget* open = runs::ArrivingWindows::modal_box(); open != nullptr && tool == "kelvara_run") {
        return core::Value(core::Map{
            {"ok", core::Value(false)},
            {"error", core::Value("The window is busy: the user has \"" + open->windowTitle().toStdString() +
                                  "\" open, and a run would open its results over it. Nothing was run; try again "
                                  "once the user has closed it.")}});
    }

    // The user's pending edits go to the history before the call's own
    // record, and what other processes did meanwhile shows first. Their
    // commands take long to work out on a large project: only a call that
    // reads the history waits for them before it runs; any other runs at
    // once while they are worked out, its record held and written after
    // them.
    document::HistoryChannel& history = window.document().history();
    if (reads_history(tool, args))
        history.sync(true);
    else
        history.hand_off();
    history.show_new();
    // A copy that shares the bulk (the load test's levels) with the
    // project, to tell after the call whether it changed anything.
    const std::uint64_t changes = window.document().changes();
    const core::Project before = document::as_snapshot(std::as_const(window.document()).project());

    command_line::GuiSession session(window);
    // The guard records the call once, as the assistant's equivalent command,
    // as the MCP server records the calls it runs itself; the session records
    // nothing of its own, or a text command would be written twice and a
    // replay of the history would repeat it.
    session.set_history_source(std::nullopt);
    // An assistant's paths reach the file system without a person typing
    // them: the window keeps them in the folders its server was given, never
    // in the window's own working folder, which a window started from a
    // desktop menu has at the home.
    api::PathConfinement confinement;
    confinement.set_roots(roots, root_ids);
    session.set_path_check([&confinement](const std::string& path) { confinement.check(path); });

    const std::string command = api::mcp::equivalent_command(tool, api::bound_args(params_of(*info), args));

    WindowReply reply;
    std::vector<api::command_history::HeldRecord> records;
    {
        document::HistoryChannel::CommandScope running(history);
        const api::mcp::SessionSwap swap(session, roots);
        api::command_history::Hold hold;
        AutomaticAnswers answers;
        try {
            // A reply made later shows no boxes: making it reads a copy.
            reply = api::mcp::call_tool_later(tool, args);
            if (auto* ready = std::get_if<core::Value>(&reply)) *ready = answers.add_to(*ready);
        } catch (...) {
            running.record(hold.take());
            throw;
        }
        records = hold.take();
        running.record(records);
    }
    // The call's changes are recorded as the assistant's, not again as
    // edits made in the window.
    history.renew_base();
    const document::ProjectDocument& doc = window.document();
    const bool changed = doc.changes() != changes && !core::project::same_saved(before, doc.project());

    // A reply made later is echoed now: a list as its head shows it (its
    // outcome and text are known before its rows are), any other read with
    // its outcome shown once it is made (finished_read).
    auto* later = std::get_if<api::mcp::LaterReply>(&reply);
    const core::Value& shown = later != nullptr ? later->head : std::get<core::Value>(reply);
    const int number = history.next_command_number();
    for (const QString& entry : detail::log_entries(number, command, shown)) history.log(entry);
    if (later != nullptr && later->finish)
        later->finish = finished_read(history, number, command, std::move(later->finish));
    if (changed) return once_written(history, std::move(reply));
    return reply;
}

}  // namespace kelvara::ui::live

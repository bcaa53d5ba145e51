// The text views of the window's Analysis menu as commands: the run notes
// of the last run, as the reply or written to a file of the user's.
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "api/files/file_paths.h"
#include "api/commands/commands.h"
#include "api/commands/handler_families.h"
#include "api/session/run_notes.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/values/value_words.h"
#include "core/file_safety/file_safety.h"

namespace kelvara::api {

namespace {

// What the window's text builders read, made from the session: its project,
// results and model, no pre-run findings, and the findings of the last run
// as the findings on the results. It points into the session.
RunNotesInput window_record(const Session& s) {
    RunNotesInput in;
    in.project = &s.project();
    const SessionResults& r = s.results();
    if (r.load_cases) in.results = &*r.load_cases;
    if (r.model) in.model = &*r.model;
    for (const FindingRecord& f : r.findings) in.result_findings.push_back(f.finding());
    return in;
}

Reply notes_command(Session& s, const Words& positional, const NamedValues& named) {
    return text_or_file(s, run_notes_text(window_record(s)), positional, named, "Run notes");
}

constexpr HandlerEntry TEXT_HANDLERS[] = {
    {"notes", notes_command},
};

}  // namespace

Reply text_or_file(const Session& s, const std::string& text, const Words& positional, const NamedValues& named,
                   std::string_view label) {
    if (positional.empty()) return Reply(true, text);
    const std::string path = absolute_path_as_given(positional.front());
    s.check_path(path);
    // A file of the user's (or a link to one) is replaced only when asked
    // to; a folder, a device or a pipe is refused by the write itself.
    const std::string* force = named_value(named, "force");
    struct stat st;
    if (!(force && read_bool(core::Value(*force))) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        throw CommandError(path + " already exists. Add force=yes to replace it.");
    core::file_safety::write_atomically(path, [&](core::file_safety::FileWriter& out) { out.write(text); });
    core::Map data;
    data.set("file", core::Value(path));
    return Reply(true, std::string(label) + " written to " + path, core::Value(std::move(data)));
}

std::span<const HandlerEntry> text_handlers() { return TEXT_HANDLERS; }

}  // namespace kelvara::api

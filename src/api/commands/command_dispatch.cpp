// The road of one text command: scanning, the command word and its aliases,
// the split into positional words and named values, the handler call, and
// user errors turned into failed replies; several commands as a script.
#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/history/command_history.h"
#include "api/commands/commands.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/tokenizer.h"
#include "api/text/words.h"
#include "api/values/vocabulary.h"
#include "core/base/numtext.h"
#include "core/base/text_lines.h"
#include "core/file_safety/path_guard.h"

namespace kelvara::api {

namespace {

bool blank_or_comment(std::string_view stripped) { return stripped.empty() || stripped.front() == '#'; }

// The command a line names, through its aliases, and the line's words;
// none for a blank line, a comment or a line that does not scan.
struct NamedCommand {
    std::string command;
    std::vector<Word> words;
};

std::optional<NamedCommand> named_command(std::string_view text) {
    const std::string_view line = core::strip(text);
    if (blank_or_comment(line)) return std::nullopt;
    try {
        std::vector<Word> words = scan_words(line);
        // The alias may be a view of the lowered word, which must outlive it.
        const std::string lowered = ascii_lower(words.front().text);
        std::string command(command_alias(lowered));
        return NamedCommand{std::move(command), std::move(words)};
    } catch (const core::ValueError&) {
        return std::nullopt;
    }
}

}  // namespace

bool is_read_command(std::string_view text) {
    const std::optional<NamedCommand> named = named_command(text);
    if (!named) return false;
    // A get reads nothing but the project, whatever its words: its usage
    // refusal too is made where the value would be.
    if (named->command == "get") return true;
    return named->words.size() >= 2 && named->command == "list" && !named->words[1].key;
}

bool is_results_read_command(std::string_view text) {
    const std::optional<NamedCommand> named = named_command(text);
    if (!named) return false;
    for (const std::string_view read : {"check", "results", "profile", "py", "mphi", "interaction"})
        if (named->command == read) return true;
    return false;
}

Reply Session::dispatch(std::string_view text) {
    const std::string_view line = core::strip(text);
    if (blank_or_comment(line)) return Reply(true);
    std::vector<Word> words;
    try {
        words = scan_words(line);
    } catch (const core::ValueError& e) {
        return Reply(false, "Cannot read the command: " + e.message());
    }
    const std::string typed = words.front().text;
    const std::string name(command_alias(ascii_lower(typed)));
    const CommandInfo* info = find_command(name);
    if (!info) return Reply(false, "Unknown command '" + core::shown_text(typed) + "'. Type 'help'.");

    Words positional;
    NamedValues named;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const Word& w = words[i];
        if (!w.key) {
            positional.push_back(w.text);
            continue;
        }
        named.emplace_back(*w.key, w.text.substr(w.key->size() + 1));
    }
    std::set<std::string> seen, repeated;
    for (const auto& [key, value] : named)
        if (!seen.insert(key).second) repeated.insert(key);
    if (!repeated.empty()) {
        std::string names;
        for (const std::string& r : repeated) names += (names.empty() ? "" : ", ") + r;
        return Reply(false, "The same name is given more than once: " + names + ". Give each name once.");
    }

    Handler handler = find_handler(info->name);
    for (const HandlerEntry& e : extra_handlers())
        if (!handler && e.command == info->name) handler = e.handler;
    if (!handler) return Reply(false, "The command '" + std::string(info->name) + "' is not available in this build.");
    try {
        const core::file_safety::GuardScope confined(path_check());
        return handler(*this, positional, named);
    } catch (const CommandError& e) {
        return Reply(false, e.message(), e.data());
    } catch (const std::exception& e) {
        if (std::optional<Reply> r = failed_reply(e)) return *r;
        throw;
    }
}

Reply dispatch_command(Session& session, std::string_view text) { return session.dispatch(text); }

Reply Session::command(std::string_view text) {
    Reply reply = dispatch(text);
    // Recorded after the command ran, so that failed and unknown commands
    // are kept with their outcome; history and replay never are, so that a
    // replay cannot feed itself.
    const std::optional<std::string>& source = history_source();
    if (source && !source->empty() && command_history::is_recordable(text))
        command_history::record(text, *source, reply.ok, reply.text);
    return reply;
}

std::vector<std::pair<std::string, Reply>> Session::script(const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, Reply>> out;
    for (const std::string& line : lines) {
        Reply reply = command(line);
        const std::string_view stripped = core::strip(line);
        const bool shown = !blank_or_comment(stripped);
        const bool ok = reply.ok;
        if (shown) out.emplace_back(std::string(stripped), std::move(reply));
        if (!ok) break;
    }
    return out;
}

std::vector<std::pair<std::string, Reply>> Session::script(std::string_view lines) {
    const std::vector<std::string_view> split = core::split_lines(lines);
    return script(std::vector<std::string>(split.begin(), split.end()));
}

}  // namespace kelvara::api

// The history and replay commands: the last commands of the shared command
// history, numbered by their place in the file, and a range of them run
// again in this session. Both read the history once, at their start, so
// that what is appended while they run (the replayed commands among it)
// never moves the numbers they work on.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "api/files/path_confinement.h"
#include "api/history/command_history.h"
#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/words.h"
#include "api/values/value_words.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::api {

namespace {

using core::Value;

constexpr std::int64_t DEFAULT_SHOWN = 30;
constexpr std::string_view REPLAY_USAGE = "Usage: replay <a>[-b]  (numbers from 'history').";

std::string right_aligned(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

Reply history_command(Session&, const Words& positional, const NamedValues&) {
    const std::int64_t wanted = positional.empty() ? DEFAULT_SHOWN : read_int(Value(positional.front()));
    const command_history::ReadResult read = command_history::read();
    if (!read.refusal.empty()) throw CommandError(command_history::untrusted_text(read.refusal));
    const core::List& entries = read.records;
    const std::size_t count = entries.size();
    const std::size_t shown = static_cast<std::size_t>(std::max<std::int64_t>(1, wanted));
    const std::size_t start = count > shown ? count - shown : 0;

    std::vector<std::string> lines;
    core::List data;
    for (std::size_t i = start; i < count; ++i) {
        const std::size_t number = i + 1;
        lines.push_back(right_aligned(std::to_string(number), 5) + "  " + command_history::label(entries[i]));
        core::Map row{{"n", Value(static_cast<long long>(number))}};
        for (const auto& [key, value] : entries[i].as_map()) row.set(key, value);
        data.push_back(Value(std::move(row)));
    }
    std::string text = lines.empty() ? std::string("The command history is empty.") : joined(lines, "\n");
    return Reply(true, std::move(text), Value(std::move(data)));
}

// Reads "a" or "a-b", blanks allowed around the numbers and the hyphen.
struct ReplayRange {
    std::uint64_t first;
    std::uint64_t last;
};

class RangeReader {
public:
    explicit RangeReader(std::string_view text) : text_(text) {}

    void skip_blanks() {
        while (pos_ < text_.size()) {
            const std::size_t next = pos_ + core::decode_utf8(text_, pos_, core::TEXT_WITH_SURROGATES).size;
            if (!core::strip(text_.substr(pos_, next - pos_)).empty()) return;
            pos_ = next;
        }
    }
    // A number of ASCII digits; one too large for 64 bits reads as the
    // largest, which no history reaches.
    std::optional<std::uint64_t> number() {
        const std::size_t begin = pos_;
        std::uint64_t value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            const std::uint64_t digit = static_cast<std::uint64_t>(text_[pos_] - '0');
            const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
            value = value > (max - digit) / 10 ? max : value * 10 + digit;
            ++pos_;
        }
        if (pos_ == begin) return std::nullopt;
        return value;
    }
    bool take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool at_end() const { return pos_ == text_.size(); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::optional<ReplayRange> read_range(std::string_view word) {
    RangeReader reader(word);
    reader.skip_blanks();
    const std::optional<std::uint64_t> first = reader.number();
    if (!first) return std::nullopt;
    reader.skip_blanks();
    std::optional<std::uint64_t> last = first;
    if (reader.take('-')) {
        reader.skip_blanks();
        last = reader.number();
        if (!last) return std::nullopt;
        reader.skip_blanks();
    }
    if (!reader.at_end()) return std::nullopt;
    return ReplayRange{*first, *last};
}

Value ran_data(std::int64_t ran) { return Value(core::Map{{"ran", Value(static_cast<long long>(ran))}}); }

Reply stopped_at(const std::vector<std::string>& pieces, std::uint64_t entry, std::int64_t ran) {
    return Reply(false, joined(pieces, "\n") + "\nStopped at entry " + std::to_string(entry) + ".", ran_data(ran));
}

// The start of a long command, for the reply.
std::string shortened(const std::string& text) {
    constexpr std::size_t shown = 80;
    if (text.size() <= shown) return text;
    return text.substr(0, core::utf8_cut(text, shown)) + " \u2026";
}

bool text_is(const Value* v, std::string_view text) { return v != nullptr && v->is_text() && v->as_text() == text; }

// An entry the MCP server recorded came from an assistant, whose paths the
// server kept inside its folders; replayed in a session that confines
// nothing (the console, the window), it runs confined to the folders the
// entry records it ran in, wherever the replay runs, so that a path the
// server refused is refused again, whatever the entry's outcome says, and
// one it allowed is allowed. An entry that records none (one written before
// entries kept them) is confined to this session's folder for MCP
// ($KELVARA_MCP_ROOT or the current folder).
class McpConfinement {
public:
    McpConfinement(Session& session, const core::Map& entry) : session_(session) {
        if (!text_is(entry.get("src"), "mcp") || session.confines_paths()) return;
        PathConfinement confinement;
        const std::optional<std::vector<std::string>> roots = command_history::recorded_roots(entry);
        confinement.set_roots(roots ? *roots : std::vector<std::string>{mcp_working_folder()});
        session.set_path_check([confinement](const std::string& path) {
            try {
                confinement.check(path);
            } catch (const CommandError& e) {
                throw CommandError(std::string("This entry was recorded by the MCP server and replays with its "
                                               "confinement: ") +
                                   e.what());
            }
        });
        active_ = true;
    }
    ~McpConfinement() {
        if (active_) session_.set_path_check(nullptr);
    }
    McpConfinement(const McpConfinement&) = delete;
    McpConfinement& operator=(const McpConfinement&) = delete;

private:
    Session& session_;
    bool active_ = false;
};

bool from_window_inexactly(const core::Map& entry) {
    return text_is(entry.get("src"), "gui") && text_is(entry.get("out"), command_history::NOT_EXACT_OUTPUT);
}

Reply replay_command(Session& s, const Words& positional, const NamedValues&) {
    const std::optional<ReplayRange> range =
        positional.size() == 1 ? read_range(positional.front()) : std::nullopt;
    if (!range) throw CommandError(std::string(REPLAY_USAGE));
    const command_history::ReadResult read = command_history::read();
    if (!read.refusal.empty()) throw CommandError(command_history::untrusted_text(read.refusal));
    const core::List& entries = read.records;
    const std::uint64_t count = entries.size();
    if (!(1 <= range->first && range->first <= range->last && range->last <= count))
        throw CommandError("History entries are numbered 1.." + std::to_string(count) + ".");

    std::vector<std::string> pieces;
    std::int64_t ran = 0;
    for (std::uint64_t i = range->first; i <= range->last; ++i) {
        const core::Map& entry = entries[i - 1].as_map();
        const Value* cmd = entry.get("cmd");
        const std::string text(core::strip(cmd ? core::str(*cmd) : std::string()));
        // A window edit that no commands repeat exactly would replay as
        // another value, or as none (its comment is skipped): refused.
        if (from_window_inexactly(entry)) {
            pieces.push_back(std::to_string(i) + "> " + shortened(text) +
                             "\nNot replayed: this change made in the window could not be written as commands "
                             "that repeat it exactly.");
            return stopped_at(pieces, i, ran);
        }
        // Replay never runs history or replay commands, nor blanks and comments.
        if (!command_history::is_recordable(text)) continue;
        // Only the start of a long command is kept: running that start would
        // be another command, so the replay stops here as at a failure.
        if (command_history::was_cut(text)) {
            pieces.push_back(std::to_string(i) + "> " + shortened(text) +
                             "\nNot replayed: the history keeps only the start of this command.");
            return stopped_at(pieces, i, ran);
        }
        Reply reply = [&] {
            McpConfinement confined(s, entry);
            return s.command(text);
        }();
        ++ran;
        std::string piece = std::to_string(i) + "> " + text;
        if (!reply.text.empty()) piece += "\n" + reply.text;
        pieces.push_back(std::move(piece));
        if (!reply.ok) return stopped_at(pieces, i, ran);
    }
    if (pieces.empty()) return Reply(true, "Nothing to replay.", ran_data(ran));
    return Reply(true, joined(pieces, "\n"), ran_data(ran));
}

constexpr std::array<HandlerEntry, 2> replay_entries{{
    {"history", history_command},
    {"replay", replay_command},
}};

}  // namespace

std::span<const HandlerEntry> replay_handlers() { return replay_entries; }

}  // namespace kelvara::api

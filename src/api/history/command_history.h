// The shared command history: one file per user in which every front end of
// every process (the window and its command line, the console, the MCP
// server) appends the commands it runs, one JSON object per line, and from
// which any process reads them back, also those the others wrote.
//
// A record is {"t": local time, "pid": process id, "src": source word,
// "cmd": command text, "ok": success, "out": output text}, keys in that
// order, and for an assistant's call "roots": the folders it was confined
// to. The time is when the command took effect, also for a record written
// later (held behind edits still being worked out, or behind a step
// pop-up). Writing the history is a side effect that never makes a command
// fail: every write failure is swallowed and the record is lost.
//
// Appends, size tests and cuts are serialised within a process by one lock
// and between processes by an advisory lock on "<history>.lock", so a cut
// never drops a record another process appends meanwhile; each record is
// one append of a whole line, and readers only consume bytes up to the last
// complete line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"

namespace kelvara::api::command_history {

inline constexpr std::string_view FILE_NAME = "command_history.jsonl";
// Longest output text kept, in characters (code points).
inline constexpr std::size_t MAX_OUTPUT = 4000;
// Longest command text kept, in bytes: a longer one keeps its start, cut at
// a character, and says that it was cut (see was_cut).
inline constexpr std::size_t MAX_COMMAND_BYTES = 65536;
// The output of a window edit whose commands do not repeat it exactly (a
// value the command language cannot spell): replay refuses such a record
// rather than store another value.
inline constexpr std::string_view NOT_EXACT_OUTPUT = "could not be replayed exactly";
// A file larger than this after a write is cut (exactly this size is not).
inline constexpr std::uintmax_t MAX_BYTES = 4'000'000;
// The last lines a cut keeps: MAX_LINES of them, or, when those take more
// than KEEP_BYTES (records of long outputs), as many of the last as fit in
// it, so that no cut leaves a file that is past the limit itself.
inline constexpr std::size_t MAX_LINES = 5000;
inline constexpr std::uintmax_t KEEP_BYTES = MAX_BYTES;

// The history file in KELVARA_SETTINGS_DIR when that is set and not empty,
// else in the per-user data folder. Reads the environment on every call.
std::string path();

// Appends one record: the command trimmed (nothing is written when that
// leaves it empty) and cut to MAX_COMMAND_BYTES, the source word, the
// outcome and the output cut to MAX_OUTPUT characters. The record is one
// write of its whole line; a write that fails halfway (a full disk) is
// taken back, and a line that another writer left without its end is ended
// first, so that this record is never glued onto it. Creates the folder
// when missing; never throws for a file-system failure.
void record(std::string_view command, std::string_view source, bool ok = true, std::string_view output = {});

// The local time as a record keeps it, "YYYY-MM-DD HH:MM:SS".
std::string time_now();

// One record as record() takes it, with the time it took effect (empty: the
// time it is written) and the folders an assistant's call was confined to
// (none: a record of no confined call).
struct HeldRecord {
    std::string command;
    std::string source;
    bool ok = true;
    std::string output;
    std::string time;
    std::optional<std::vector<std::string>> roots;
    // Alike by what they record, whenever each was made.
    bool operator==(const HeldRecord& other) const {
        return command == other.command && source == other.source && ok == other.ok && output == other.output &&
               roots == other.roots;
    }
};

// record() of a call confined to roots (an assistant's, which a replay
// confines to the same folders).
void record_confined(std::string_view command, std::string_view source, bool ok, std::string_view output,
                     const std::vector<std::string>& roots);

// The folders a recorded assistant's call was confined to; none when the
// record names none (one written before records kept them).
std::optional<std::vector<std::string>> recorded_roots(const core::Map& record);

// Appends the records in order, as record() would one by one, but a batch
// of lines at a time: each batch is one write of whole lines, after which
// the file is cut when it is too large, so that an edit of thousands of
// levels is written in a few writes instead of thousands.
void record_all(const std::vector<HeldRecord>& records);

// While a Hold lives, the records this thread makes are kept in it, in
// order, instead of written, each with the time it was made: the window
// answers an assistant's call at once and writes the call's record after
// those of the edits made before the call, whose commands may still be
// being worked out. Holds nest; the innermost keeps.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // The records kept so far, oldest first; the hold keeps none after.
    std::vector<HeldRecord> take();
    // Keeps one more (record() does, while this is the innermost hold).
    void keep(HeldRecord record) { held_.push_back(std::move(record)); }

private:
    std::vector<HeldRecord> held_;
    Hold* outer_;
};

// While an Unheld lives, this thread's records are written under any hold:
// the window writes its own records, which have their place in its queue,
// also from within a call it runs.
class Unheld {
public:
    Unheld();
    ~Unheld();
    Unheld(const Unheld&) = delete;
    Unheld& operator=(const Unheld&) = delete;

private:
    Hold* hold_;
};

// Whether a stored command is only the start of a longer one: such a
// command cannot be run again.
bool was_cut(std::string_view stored_command);

struct ReadResult {
    core::List records;    // maps, in file order
    std::uint64_t end = 0;  // the position to pass as `start` next time
    // Why the file there was not read: it is a link, not an ordinary file,
    // or another user's, and what it holds is nobody's commands to run as
    // this user's. Empty when it was read or there was none.
    std::string refusal;
};

// The complete records from byte `start` to the last line end; with `count`
// only the last `count` of them. A start beyond the file's size (the file
// was cut or replaced) reads from the beginning. Lines that are no JSON
// object or have no command are skipped. A missing file reads as no records
// at position 0; a file that is not this user's own (see refusal) as none.
// The history file, its lock and its folders are this user's alone
// (core/file_safety/private_files.h): the file 0600, folders made 0700.
ReadResult read(std::optional<std::size_t> count = std::nullopt, std::uint64_t start = 0);

// What the front ends say of a history file that was not read, refusal
// being ReadResult::refusal.
std::string untrusted_text(const std::string& refusal);

// Whether a command text is one the history records and replay runs: after
// trimming it is not empty, is no comment ("#...") and its first word, in
// lower case, is not history or replay.
bool is_recordable(std::string_view command);

// Whether a command text may read the history: it names history or replay
// anywhere, in any case. Such a command waits for the edits made before it
// to be written; any other is recorded behind them without waiting.
bool reads_history(std::string_view command);

// "[SRC HH:MM:SS] command", with "  (failed)" for a failed record; missing
// keys read as empty (and a missing outcome as success).
std::string label(const core::Value& record);

namespace detail {

// The one write of a record's line (the system's write by default); tests
// put a failing one in its place.
using WriteFunction = std::function<long(int fd, const char* data, std::size_t size)>;

struct Limits {
    std::uintmax_t max_bytes = MAX_BYTES;
    std::size_t max_lines = MAX_LINES;
    std::uintmax_t keep_bytes = KEEP_BYTES;
    WriteFunction write;
};

// What time_now() reads in place of the local time when set (none: the
// clock); a test counts its own seconds with it. Set only while no other
// thread writes the history.
using Clock = std::function<std::string()>;
void set_clock(Clock clock);

// record() with other limits, so that tests can reach the cut cheaply.
void record(std::string_view command, std::string_view source, bool ok, std::string_view output,
            const Limits& limits);

// The lines of a batch of record_all, about this many bytes at most (a
// larger record is a batch of its own): what a cut may find the file grown
// past its limit by.
inline constexpr std::size_t BATCH_BYTES = 256 * 1024;

// record_all() with other limits and batches.
void record_all(const std::vector<HeldRecord>& records, const Limits& limits, std::size_t batch_bytes = BATCH_BYTES);

// The command text a record stores: the text itself, or its first bytes
// up to `max_bytes`, cut at a character, and a note that it was cut.
std::string stored_command(std::string_view command, std::size_t max_bytes = MAX_COMMAND_BYTES);

// Keeps the last lines of the file, at most `max_lines` of them and at
// most `keep_bytes` bytes, replacing it through its folder as every private
// file is replaced (replace_private_file_at): a temporary file beside it
// under a name nobody can guess, forced to disk, one rename while the name
// still holds this user's own file, then the folder forced to disk. Throws
// on a file-system failure or a refusal (the history stays as it was).
void cut(const std::string& path, std::size_t max_lines = MAX_LINES, std::uintmax_t keep_bytes = KEEP_BYTES);

}  // namespace detail

}  // namespace kelvara::api::command_history

// The shared command history file: append, cut, incremental read and the
// display line of a record.
#include "api/history/command_history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "api/text/words.h"
#include "api/values/vocabulary.h"
#include "config/paths.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/platform.h"
#include "core/base/text_lines.h"
#include "core/base/log.h"
#include "core/base/utf8.h"
#include "core/file_safety/private_files.h"

namespace kelvara::api::command_history {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view LINE_END = core::TEXT_LINE_END;

// The lock file beside the history (ProcessLock).
constexpr std::string_view LOCK_NAME = "command_history.jsonl.lock";
static_assert(LOCK_NAME.substr(0, FILE_NAME.size()) == FILE_NAME && LOCK_NAME.substr(FILE_NAME.size()) == ".lock");

// The note after the start of a command too long to keep whole.
constexpr std::string_view CUT_NOTE = " \u2026 [the history keeps only the first ";
constexpr std::string_view CUT_NOTE_END = " bytes of this command]";

// Serialises append, size test and cut within the process.
std::mutex& history_lock() {
    static std::mutex m;
    return m;
}

struct WriteFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {
        if (fd_ < 0) throw WriteFailed("open");
    }
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw WriteFailed("close");
    }

private:
    int fd_;
};

// Serialises append, size test and cut between processes: without it a cut
// by one process, between its read and its rename, would drop the records
// another process appended meanwhile. An advisory lock on a file of its own
// beside the history, because the cut replaces the history file itself.
// Where the lock cannot be had the write goes on unlocked, as it always
// could: losing the lock must not lose the record.
class ProcessLock {
public:
    explicit ProcessLock(const core::file_safety::HeldFolder& folder)
        : fd_(core::file_safety::open_private_file_at(folder.fd(), std::string(LOCK_NAME),
                                                      folder.file_path(std::string(LOCK_NAME)), O_RDWR | O_CREAT,
                                                      nullptr)) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~ProcessLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

private:
    int fd_;
};

detail::Clock g_clock;

}  // namespace

void detail::set_clock(Clock clock) { g_clock = std::move(clock); }

std::string time_now() {
    if (g_clock) return g_clock();
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char buf[32];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &parts);
    return std::string(buf, n);
}

namespace {

// The text form of a record's key; empty when absent.
std::string key_text(const core::Value& record, std::string_view key) {
    const core::Value* v = record.is_map() ? record.get(key) : nullptr;
    return v ? core::str(*v) : std::string();
}

// The first word of a trimmed text, cut at the first white space as
// str.split() cuts it (Unicode blanks included).
std::string_view first_word(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t next = i + core::decode_utf8(text, i, core::TEXT_WITH_SURROGATES).size;
        if (core::strip(text.substr(i, next - i)).empty()) return text.substr(0, i);
        i = next;
    }
    return text;
}

}  // namespace

namespace {

std::string settings_folder() {
    const char* env = std::getenv("KELVARA_SETTINGS_DIR");
    return (env != nullptr && *env != '\0') ? std::string(env) : std::string();
}

// The history's folder, made when missing and then held, so that the file,
// its lock and the cut's replacement all lie in the folder judged: the data
// folder's own levels are this user's alone; a folder the user named keeps
// what they gave it. The refusal when it may not be used.
std::optional<core::file_safety::HeldFolder> history_folder(std::string& refusal) {
    namespace safety = core::file_safety;
    const std::string named = settings_folder();
    const config::DataFolderParts data = named.empty() ? config::data_folder_parts() : config::DataFolderParts{};
    const safety::PrivatePlace place =
        !named.empty() ? safety::made_folder(named)
                       : safety::private_folder(data.base, {config::MAKER_FOLDER, config::PRODUCT_FOLDER});
    if (!place.usable()) {
        refusal = place.refusal;
        return std::nullopt;
    }
    safety::HeldFolder held(place.path);
    refusal = held.refusal();
    if (refusal.empty() && held.fd() < 0) refusal = place.path + " could not be opened: " + std::strerror(ENOENT);
    // Judged again through the descriptor: what is at the name now may not
    // be the folder made a moment ago.
    if (refusal.empty() && named.empty()) refusal = held.made_private();
    if (!refusal.empty()) return std::nullopt;
    return held;
}

// A refusal is said once a process in the log: the records are lost, the
// command that asked for them is not.
void tell_lost(const std::string& refusal) {
    static std::mutex told_lock;
    static std::string told;
    std::lock_guard lock(told_lock);
    if (refusal.empty() || refusal == told) return;
    told = refusal;
    core::log::get("kelvara.api.history")->warn("The command history is not written: {}", refusal);
}

}  // namespace

std::string path() {
    const std::string named = settings_folder();
    const std::string folder = !named.empty() ? named : config::data_folder();
    return (fs::path(folder) / FILE_NAME).string();
}

std::string untrusted_text(const std::string& refusal) {
    return "The command history was not read: " + refusal +
           ", and a history file that is not yours alone is not trusted. Remove or rename it to start a new one.";
}

bool is_recordable(std::string_view command) {
    const std::string_view text = core::strip(command);
    if (text.empty() || text.front() == '#') return false;
    return !is_unrecorded_command(ascii_lower(first_word(text)));
}

bool reads_history(std::string_view command) {
    const std::string text = ascii_lower(command);
    return text.find("history") != std::string::npos || text.find("replay") != std::string::npos;
}

namespace {
thread_local Hold* t_hold = nullptr;
}  // namespace

Hold::Hold() : outer_(t_hold) { t_hold = this; }

Hold::~Hold() { t_hold = outer_; }

std::vector<HeldRecord> Hold::take() { return std::exchange(held_, {}); }

Unheld::Unheld() : hold_(std::exchange(t_hold, nullptr)) {}

Unheld::~Unheld() { t_hold = hold_; }

void record(std::string_view command, std::string_view source, bool ok, std::string_view output) {
    if (t_hold != nullptr) {
        t_hold->keep({std::string(command), std::string(source), ok, std::string(output), time_now(), std::nullopt});
        return;
    }
    detail::record(command, source, ok, output, detail::Limits{});
}

void record_confined(std::string_view command, std::string_view source, bool ok, std::string_view output,
                     const std::vector<std::string>& roots) {
    record_all({{std::string(command), std::string(source), ok, std::string(output), time_now(), roots}});
}

std::optional<std::vector<std::string>> recorded_roots(const core::Map& record) {
    const core::Value* roots = record.get("roots");
    if (roots == nullptr || !roots->is_list()) return std::nullopt;
    std::vector<std::string> out;
    for (const core::Value& root : roots->as_list()) {
        // A folder that is no text confines to nothing it could name.
        if (!root.is_text()) return std::vector<std::string>{};
        out.push_back(root.as_text());
    }
    return out;
}

std::string detail::stored_command(std::string_view command, std::size_t max_bytes) {
    if (command.size() <= max_bytes) return std::string(command);
    const std::size_t end = core::utf8_cut(command, max_bytes);
    return std::string(command.substr(0, end)) + std::string(CUT_NOTE) + std::to_string(end) + " of " +
           std::to_string(command.size()) + std::string(CUT_NOTE_END);
}

bool was_cut(std::string_view stored) {
    const std::string_view text = core::strip(stored);
    return text.ends_with(CUT_NOTE_END) && text.find(CUT_NOTE) != std::string_view::npos;
}

namespace {

// Makes records' lines with their ends. The record's map is made once and
// its values replaced for each record: an edit of thousands of levels
// writes thousands of records at once, of one process at one moment.
class LineMaker {
public:
    LineMaker()
        : entry_(core::Map{
              {"t", core::Value()},
              {"pid", core::Value(static_cast<long long>(::getpid()))},
              {"src", core::Value()},
              {"cmd", core::Value()},
              {"ok", core::Value()},
              {"out", core::Value()},
          }) {
        options_.ensure_ascii = false;
    }

    // Empty when the trimmed command is.
    std::string line(std::string_view command, std::string_view source, bool ok, std::string_view output,
                     std::string_view time = {}, const std::optional<std::vector<std::string>>& roots = {}) {
        const std::string_view text = core::strip(command);
        if (text.empty()) return {};
        // The moment of the write stands for a record made without one,
        // asked once: a batch is written at one moment.
        if (time.empty() && now_.empty()) now_ = time_now();
        entry_["t"] = core::Value(time.empty() ? std::string_view(now_) : time);
        // A command of many megabytes would make every later read and cut
        // of the shared file slow for every front end; its start says what
        // it was.
        entry_["src"] = core::Value(source);
        entry_["cmd"] = core::Value(detail::stored_command(text));
        entry_["ok"] = core::Value(ok);
        entry_["out"] = core::Value(core::first_chars(output, MAX_OUTPUT));
        if (roots) {
            core::List folders;
            for (const std::string& root : *roots) folders.push_back(core::Value(root));
            entry_["roots"] = core::Value(std::move(folders));
        } else {
            entry_.as_map().erase("roots");
        }
        std::string out = core::to_json(entry_, options_);
        out += LINE_END;
        return out;
    }

private:
    std::string now_;
    core::Value entry_;
    core::JsonWriteOptions options_;
};

// The cut of the history in the held folder, file naming it in sentences.
void cut_in(const core::file_safety::HeldFolder& folder, const std::string& file, std::size_t max_lines,
            std::uintmax_t keep_bytes) {
    const std::string name = fs::path(file).filename().string();
    std::string bytes;
    {
        Fd fd(core::file_safety::open_private_file_at(folder.fd(), name, file, O_RDONLY, nullptr));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd.get(), buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw WriteFailed("read");
            }
            if (n == 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
        }
    }
    const std::string text = core::utf8_replacing(bytes);
    // Records may hold U+2028 and the other breaks as text: only CR and LF
    // end a line.
    const bool ended = text.empty() || text.back() == '\n' || text.back() == '\r';
    const std::vector<std::string_view> lines = core::split_lines(text, core::LineBreaks::cr_lf);
    // The last lines, as many as fit in both limits.
    std::size_t first = lines.size();
    std::uintmax_t kept_bytes = 0;
    while (first > 0 && lines.size() - first < max_lines) {
        const std::uintmax_t line_bytes =
            lines[first - 1].size() + (first < lines.size() || ended ? LINE_END.size() : 0);
        if (kept_bytes + line_bytes > keep_bytes) break;
        kept_bytes += line_bytes;
        --first;
    }
    std::string kept;
    for (std::size_t i = first; i < lines.size(); ++i) {
        kept += lines[i];
        if (i + 1 < lines.size() || ended) kept += LINE_END;
    }
    // Replaced as the user's other private files are: a file made afresh,
    // forced to disk, renamed over the history only while that is still
    // this user's own file, and the folder forced to disk after it. A
    // failed cut leaves the history as it was and nothing beside it.
    const core::file_safety::Replaced replaced =
        core::file_safety::replace_private_file_at(folder.fd(), name, file, kept);
    if (!replaced.done()) throw WriteFailed(replaced.refusal.empty() ? "replace" : replaced.refusal);
}

// Appends whole lines in one write, then cuts the file when it has grown
// past the limit. Never throws: the lines are lost, the caller is not.
void append_lines(std::string lines, const detail::Limits& limits) {
    if (lines.empty()) return;
    try {
        std::string refusal;
        const std::optional<core::file_safety::HeldFolder> folder = history_folder(refusal);
        if (!folder) return tell_lost(refusal);
        const std::string name(FILE_NAME);
        const std::string file = folder->file_path(name);

        std::lock_guard lock(history_lock());
        ProcessLock between_processes(*folder);
        const int raw =
            core::file_safety::open_private_file_at(folder->fd(), name, file, O_RDWR | O_APPEND | O_CREAT, &refusal);
        if (raw < 0) return tell_lost(refusal);
        Fd fd(raw);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) throw WriteFailed("stat");
        const off_t before = st.st_size;
        // A last line without its end (a writer that ran out of space or
        // was killed) is ended first, or these lines would be glued onto
        // it and lost with it.
        char last = '\n';
        if (before > 0 && ::pread(fd.get(), &last, 1, before - 1) == 1 && last != '\n' && last != '\r')
            lines.insert(0, LINE_END);
        // One write of whole lines in append mode, so that the lines of
        // other processes writing at the same time never interleave with
        // them. A write that stops short (a full disk) is taken back, so
        // that no torn record stays behind.
        long written = 0;
        do {
            written = limits.write ? limits.write(fd.get(), lines.data(), lines.size())
                                   : static_cast<long>(::write(fd.get(), lines.data(), lines.size()));
        } while (written < 0 && errno == EINTR);
        if (written != static_cast<long>(lines.size())) {
            if (written > 0 && ::ftruncate(fd.get(), before) != 0) throw WriteFailed("truncate");
            throw WriteFailed("write");
        }
        const bool past_limit =
            ::fstat(fd.get(), &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > limits.max_bytes;
        fd.close();
        if (past_limit) cut_in(*folder, file, limits.max_lines, limits.keep_bytes);
    } catch (const std::exception&) {
        // The records are lost; the command that asked for them is not affected.
    }
}

}  // namespace

void detail::record(std::string_view command, std::string_view source, bool ok, std::string_view output,
                    const Limits& limits) {
    std::string line;
    try {
        line = LineMaker().line(command, source, ok, output);
    } catch (const std::exception&) {
        return;
    }
    append_lines(std::move(line), limits);
}

void detail::record_all(const std::vector<HeldRecord>& records, const Limits& limits, std::size_t batch_bytes) {
    std::string lines;
    std::optional<LineMaker> maker;
    for (const HeldRecord& r : records) {
        try {
            if (!maker) maker.emplace();
            lines += maker->line(r.command, r.source, r.ok, r.output, r.time, r.roots);
        } catch (const std::exception&) {
            continue;  // this record is lost, not the others
        }
        if (lines.size() >= batch_bytes) append_lines(std::exchange(lines, {}), limits);
    }
    append_lines(std::move(lines), limits);
}

void record_all(const std::vector<HeldRecord>& records) {
    if (t_hold != nullptr) {
        const std::string now = time_now();
        for (HeldRecord r : records) {
            if (r.time.empty()) r.time = now;
            t_hold->keep(std::move(r));
        }
        return;
    }
    detail::record_all(records, detail::Limits{});
}

void detail::cut(const std::string& file, std::size_t max_lines, std::uintmax_t keep_bytes) {
    const fs::path parent = fs::path(file).parent_path();
    const core::file_safety::HeldFolder folder(parent.empty() ? std::string(".") : parent.string());
    if (folder.fd() < 0) throw WriteFailed("folder");
    cut_in(folder, file, max_lines, keep_bytes);
}

ReadResult read(std::optional<std::size_t> count, std::uint64_t start) {
    const std::string file = path();
    ReadResult result;
    result.refusal = core::file_safety::private_file_refusal(file);
    if (!result.refusal.empty()) return result;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return {};
    if (start > size) start = 0;  // cut or replaced since the last read

    result.end = start;
    std::string bytes;
    {
        const int raw = core::file_safety::open_private_file(file, O_RDONLY, &result.refusal);
        if (raw < 0) return result;
        Fd fd(raw);
        if (::lseek(fd.get(), static_cast<off_t>(start), SEEK_SET) < 0) return result;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd.get(), buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                return result;
            }
            if (n == 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
        }
    }
    // A line still being written is left for the next call.
    const std::size_t last_lf = bytes.rfind('\n');
    if (last_lf == std::string::npos) return result;
    result.end = start + last_lf + 1;

    const std::string_view whole_lines = std::string_view(bytes).substr(0, last_lf + 1);
    const std::vector<std::string_view> lines = core::split_lines(whole_lines, core::LineBreaks::cr_lf);
    // Each line is a record or not on its own: with a count, the lines are
    // read from the last back until that many records are found, since a
    // history holds thousands of records once an edit of many levels was
    // written.
    const std::size_t wanted = count.value_or(lines.size());
    for (auto line = lines.rbegin(); line != lines.rend() && result.records.size() < wanted; ++line) {
        core::Value v;
        try {
            v = core::from_json(core::utf8_replacing(*line));
        } catch (const core::ValueError&) {
            continue;
        }
        if (!v.is_map()) continue;
        const core::Value* cmd = v.get("cmd");
        if (cmd == nullptr || !core::truthy(*cmd)) continue;
        result.records.push_back(std::move(v));
    }
    std::reverse(result.records.begin(), result.records.end());
    return result;
}

std::string label(const core::Value& record) {
    const std::string time = key_text(record, "t");
    std::string text = "[" + ascii_upper(key_text(record, "src")) + " " + std::string(core::last_chars(time, 8)) + "] " +
                       core::shown_text(key_text(record, "cmd"));
    const core::Value* ok = record.is_map() ? record.get("ok") : nullptr;
    if (ok && (ok->is_none() || (ok->is_bool() && !ok->as_bool()))) text += "  (failed)";
    return text;
}

}  // namespace kelvara::api::command_history

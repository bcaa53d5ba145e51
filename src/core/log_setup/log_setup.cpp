/*
 * Sends log records to standard error and, on request, to a size-limited file with numbered
 * backups. setup_logging looks for a usable folder, opens the file sink there, gives each sink a
 * formatter and installs them all on the root logger. It then stores the file path and a notice
 * under a mutex, where active_log_file and log_notice read them. A refused folder or a log file
 * that cannot be opened does not end logging: the next folder or standard error alone serves, and
 * the notice says why.
 */
#include "core/log_setup/log_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>
#include <system_error>

#include <spdlog/sinks/stdout_sinks.h>

#include "config/paths.h"
#include "core/file_safety/private_files.h"
#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/base/log.h"

namespace kelvara::core::log_setup {

namespace fs = std::filesystem;

namespace {

// The size at which the log is rolled over. With 999,950 bytes in the file, a record of 50
// characters reaches the limit and goes into a new file.
constexpr std::size_t kMaxBytes = 1000000;
// The numbered files kept beside the current one, ".1" the newest and ".5" the oldest.
constexpr int kBackups = 5;

// Trace has no name of its own and shows as DEBUG; a level outside the list, such as off, shows as
// NOTSET.
const char* level_name(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
        case spdlog::level::debug: return "DEBUG";
        case spdlog::level::info: return "INFO";
        case spdlog::level::warn: return "WARNING";
        case spdlog::level::err: return "ERROR";
        case spdlog::level::critical: return "CRITICAL";
        default: return "NOTSET";
    }
}

// Length in characters, as the rollover rule counts a record.
std::size_t code_points(const char* data, std::size_t n) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes of "é"
    // count as one character.
    for (std::size_t i = 0; i < n; ++i)
        if ((static_cast<unsigned char>(data[i]) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

// Builds one line: local time with milliseconds, level, logger name, message. The level is padded
// to seven characters, the width of WARNING, so names line up; CRITICAL is one longer and shifts
// its line.
void RecordFormatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) {
    using namespace std::chrono;
    auto since = msg.time.time_since_epoch();
    std::time_t secs = duration_cast<seconds>(since).count();
    int millis = static_cast<int>(duration_cast<milliseconds>(since).count() % 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    char stamp[64];
    std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // strftime has no field for milliseconds, so they are written from offset n, over its
    // terminating null.
    std::snprintf(stamp + n, sizeof stamp - n, ",%03d  %-7s ", millis, level_name(msg.level));
    dest.append(stamp, stamp + std::strlen(stamp));
    dest.append(msg.logger_name.data(), msg.logger_name.data() + msg.logger_name.size());
    dest.append(std::string_view(": "));
    dest.append(msg.payload.data(), msg.payload.data() + msg.payload.size());
    dest.push_back('\n');
}

// The formatter holds no state, so a new one is as good as a copy.
std::unique_ptr<spdlog::formatter> RecordFormatter::clone() const {
    return std::make_unique<RecordFormatter>();
}

// Opens the file at once, so that a failure reaches the caller as an exception and not at the
// first record. A refusal carries its own text and is looked at first; otherwise errno tells the
// cause.
RotatingFileSink::RotatingFileSink(std::string path, std::size_t max_bytes, int backups)
    : path_(std::move(path)), max_bytes_(max_bytes), backups_(backups) {
    std::string refusal;
    open_(&refusal);
    if (!refusal.empty()) throw core::PermissionError(refusal);
    if (!file_) core::raise_os_error(errno, path_);
}

RotatingFileSink::~RotatingFileSink() {
    // The file can be null here, after a reopening that failed.
    if (file_) std::fclose(file_);
}

// Appended to without following a link at its name: a log that another user
// could lead elsewhere would write into whatever file they chose.
void RotatingFileSink::open_(std::string* refusal) {
    const int fd = file_safety::open_private_file(path_, O_WRONLY | O_APPEND | O_CREAT, refusal);
    if (fd < 0) return;
    // From here the stream owns the descriptor and fclose closes both. If no stream could be made,
    // the descriptor has to be closed by hand or it would leak.
    file_ = ::fdopen(fd, "ab");
    if (!file_) ::close(fd);
}

void RotatingFileSink::roll_over_() {
    if (file_) {
        std::fclose(file_);
        // Cleared so that a failed open_ below leaves null and not a closed stream; sink_it_ then
        // tries once more.
        file_ = nullptr;
    }
    std::error_code ec;
    // Runs from the oldest down, so that each name is free before a file moves to it. With five
    // backups .4 becomes .5, then .3 becomes .4, and so on to .1, which becomes .2; the former .5
    // is dropped.
    for (int i = backups_ - 1; i >= 1; --i) {
        fs::path src = path_ + "." + std::to_string(i);
        fs::path dst = path_ + "." + std::to_string(i + 1);
        if (fs::exists(src, ec)) {
            fs::remove(dst, ec);
            fs::rename(src, dst, ec);
            if (ec) std::fprintf(stderr, "Logging error: cannot move %s aside: %s\n", src.c_str(), ec.message().c_str());
        }
    }
    fs::path first = path_ + ".1";
    fs::remove(first, ec);
    fs::rename(path_, first, ec);
    if (ec) std::fprintf(stderr, "Logging error: cannot roll over %s: %s\n", path_.c_str(), ec.message().c_str());
    // If the rename failed, this opens the old file again and records go on being appended to it.
    open_();
}

// The record is formatted first because its length decides on the rollover. Failures are printed
// to standard error and not logged, since logging them would lead back into this sink.
void RotatingFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t buf;
    formatter_->format(msg, buf);
    if (file_) {
        long size = std::ftell(file_);
        // An empty file is never rolled over, so a record longer than the limit is still written,
        // without leaving an empty backup.
        if (size > 0 && static_cast<std::size_t>(size) + code_points(buf.data(), buf.size()) >= max_bytes_)
            roll_over_();
    }
    // Reached without a file after a failed rollover, now or at an earlier record. If opening
    // fails again, only this record is lost to the file and the next one tries anew.
    if (!file_) {
        open_();
        if (!file_) {
            std::fprintf(stderr, "Logging error: cannot open %s: %s\n", path_.c_str(), std::strerror(errno));
            return;
        }
    }
    // Flushed after each record, so that lines already logged are not left in the stream's buffer
    // if the program ends abruptly.
    if (std::fwrite(buf.data(), 1, buf.size(), file_) != buf.size() || std::fflush(file_) != 0)
        std::fprintf(stderr, "Logging error: cannot write %s: %s\n", path_.c_str(), std::strerror(errno));
}

void RotatingFileSink::flush_() {
    if (file_) std::fflush(file_);
}

LogFolder find_log_folder() {
    LogFolder found;
    const std::string tmp = fs::temp_directory_path().string();
    const std::pair<std::string, std::vector<std::string>> candidates[] = {
        {config::data_folder_parts().base, {config::MAKER_FOLDER, config::PRODUCT_FOLDER, "logs"}},
        {tmp, {"Kelvara", "logs"}},
        {tmp, {}},
    };
    // The first usable place wins. The refusals collected are those of the places tried before it,
    // so an empty list means that the first choice was taken.
    for (const auto& [base, own] : candidates) {
        file_safety::PrivatePlace place = file_safety::private_folder(base, own);
        if (place.usable()) {
            found.folder = std::move(place.path);
            return found;
        }
        found.refusals.push_back(std::move(place.refusal));
    }
    return found;
}

std::optional<std::string> log_dir() { return find_log_folder().folder; }

// Where a log file would go by a search made now; active_log_file tells which one setup_logging
// really opened.
std::optional<std::string> log_file_path() {
    std::optional<std::string> folder = log_dir();
    if (!folder) return std::nullopt;
    return (fs::path(*folder) / "kelvara.log").string();
}

namespace {

// Built on first use, so it is ready even for a call made during static initialization.
std::mutex& attached_lock() {
    static std::mutex m;
    return m;
}

// The outcome of the last setup_logging. Both fields are replaced together under attached_lock, so
// file and notice belong to the same setup.
struct Attached {
    std::optional<std::string> file;
    std::string notice;
};

Attached& attached() {
    static Attached a;
    return a;
}

// What a person at the window is told once: where the log went when it is
// not in the data folder, or that there is none and why.
std::string notice_of(const LogFolder& folder, const std::optional<std::string>& file,
                      const std::string& file_refusal) {
    // Joins the reasons with "; ", the folders' first and the file's last: "a", "b" and "c" give
    // "a; b; c".
    std::string why;
    for (const std::string& r : folder.refusals) why += (why.empty() ? "" : "; ") + r;
    if (!file_refusal.empty()) why += (why.empty() ? "" : "; ") + file_refusal;
    if (file) {
        if (folder.refusals.empty()) return {};
        return "The log is written to " + *file + " (" + why + ").";
    }
    return "No log file is kept" + (why.empty() ? std::string() : " (" + why + ")") +
           ": messages go to standard error only.";
}

}  // namespace

std::optional<std::string> active_log_file() {
    std::lock_guard lock(attached_lock());
    // Copied out while the lock is held, so a later setup cannot change what the caller has.
    return attached().file;
}

std::string log_notice() {
    std::lock_guard lock(attached_lock());
    return attached().notice;
}

// Returns the path of the log file, or none when no file was asked for or none could be opened.
// The console sink goes in first and stays whatever happens to the file.
std::optional<std::string> setup_logging(bool to_file, spdlog::level::level_enum level) {
    std::vector<spdlog::sink_ptr> sinks;
    auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sinks.push_back(console);

    std::optional<std::string> result;
    std::string notice;
    if (to_file) {
        const LogFolder folder = find_log_folder();
        std::string refusal;
        try {
            if (folder.folder) {
                std::string path = (fs::path(*folder.folder) / "kelvara.log").string();
                // The sink's constructor opens the file and may throw. The path becomes the result
                // only afterwards, so a reported file is one that was opened.
                sinks.push_back(std::make_shared<RotatingFileSink>(path, kMaxBytes, kBackups));
                result = path;
            }
        } catch (const core::OSError& e) {
            result.reset();
            refusal = e.what();
        } catch (const fs::filesystem_error& e) {
            result.reset();
            refusal = e.what();
        }
        notice = notice_of(folder, result, refusal);
    }
    // Each sink takes ownership of its formatter, so each gets its own.
    for (auto& sink : sinks) sink->set_formatter(std::make_unique<RecordFormatter>());
    core::log::configure_root(std::move(sinks), level);
    {
        std::lock_guard lock(attached_lock());
        attached() = Attached{result, notice};
    }

    // Logged only after the root is configured, so that these first records reach the new sinks,
    // and after the lock is released.
    auto log = core::log::get("kelvara.config.logging_setup");
    log->info("Logging aktif{}", result ? " -> " + *result : std::string(" (console saja)"));
    if (!notice.empty()) log->warn("{}", notice);
    return result;
}

}  // namespace kelvara::core::log_setup

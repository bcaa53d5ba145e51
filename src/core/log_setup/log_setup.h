// Where log records go: always the console (standard error) and, when asked,
// a rotating file "kelvara.log" in the "logs" folder of the data folder
// (5 backups of about 1,000,000 bytes, UTF-8, appended).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/common.h>
#include <spdlog/formatter.h>
#include <spdlog/sinks/base_sink.h>

namespace kelvara::core::log_setup {

// Where the log may go: the first candidate that is a folder of this user's
// alone (file_safety/private_files.h), made when needed: "logs" in the data
// folder, else "Kelvara/logs" in the temporary folder, else the temporary
// folder itself when it is this user's private one. A candidate another
// user owns, or a link, is passed over; each passed over says why.
struct LogFolder {
    std::optional<std::string> folder;  // none: no log folder at all
    std::vector<std::string> refusals;  // of the candidates before it
};
LogFolder find_log_folder();

// The log folder, created when needed; none when no candidate may be used.
std::optional<std::string> log_dir();

// The active log file (not created here); none without a log folder.
std::optional<std::string> log_file_path();

// Configures the root anew: console always, the file unless to_file is
// false. Returns the file's path when one is attached. The file is made
// 0600 and opened without following a link; one that is a link or another
// user's is not used.
std::optional<std::string> setup_logging(bool to_file = true,
                                         spdlog::level::level_enum level = spdlog::level::info);

// The file the last setup_logging attached, if any.
std::optional<std::string> active_log_file();

// What a person is told once after setup_logging asked for a file: where
// the log went when not to the data folder, or that none is kept and why.
// Empty when the log is where it belongs, or none was asked for.
std::string log_notice();

// The record line "2026-01-31 14:05:09,123  INFO    kelvara.x: message".
class RecordFormatter : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;
};

// A file that rolls over before a record would bring it to max_bytes or
// more: backups path.1 (newest) ... path.N (oldest). A record is never split.
// Write and rollover failures are reported on standard error, never thrown.
class RotatingFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Throws OSError when the file cannot be opened (PermissionError when
    // it is a link or another user's).
    RotatingFileSink(std::string path, std::size_t max_bytes, int backups);
    ~RotatingFileSink() override;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    // Opens the file for appending; a link or another user's file is
    // refused, its sentence in *refusal when given.
    void open_(std::string* refusal = nullptr);
    void roll_over_();

    std::string path_;
    std::size_t max_bytes_;
    int backups_;
    std::FILE* file_ = nullptr;
};

}  // namespace kelvara::core::log_setup

// The one road by which the program writes a user's file, and the one place
// that turns a failed save or open into a sentence for the user.
//
// write_atomically writes a new temporary file of its own in the target's folder,
// forces it to disk and renames it over the target. A write that fails at
// any point leaves the previous file exactly as it was and no temporary file
// behind; every message names the user's file or folder, never the
// temporary file.
//
// Stateless apart from the thread's guard (path_guard.h): any thread may
// call these. Each write has a temporary file of its own; of two writes to
// one target at the same time the later rename wins.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/os_error.h"

namespace kelvara::core::file_safety {

// The longest full path Windows accepts while long paths are not enabled.
inline constexpr int MAX_PATH_WIN = 259;

// The open temporary file handed to the writer callback. Text mode stores
// UTF-8 and turns each "\n" into the chosen line end; byte mode stores the
// bytes as they are.
class FileWriter {
public:
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    ~FileWriter();

    // Throws UnicodeEncodeError (text mode) for text that is not UTF-8, and
    // the OSError kind of a failed write.
    void write(std::string_view data);
    FileWriter& operator<<(std::string_view data) {
        write(data);
        return *this;
    }
    bool binary() const { return binary_; }

private:
    friend struct FileWriterAccess;  // write_atomically opens and closes it
    FileWriter(int fd, std::string path, bool binary, std::string line_end);
    void flush_buffer();
    void write_through(std::string_view data);
    void close();  // flushes, forces to disk, then closes; throws on failure
    void abandon() noexcept;  // closes without flushing

    int fd_;
    std::string path_;
    bool binary_;
    std::string line_end_;  // empty: no translation
    std::string buf_;
};

// Writes a user's file atomically. A symbolic link at path stays a link: the
// file it points to is replaced. An existing target's permission bits are
// kept; a new one gets the usual bits less the process's mask. Refused
// before anything is written (TargetFile::open, target_file.h): a target
// that is a folder, a device, a pipe or a socket, one the user may not
// write (FileLocked), a path holding a NUL character (ValueError "embedded
// null byte") and, while the thread is confined (path_guard.h), a file
// outside its folders. Should the process be interrupted, the temporary
// file goes with it (live_temporaries.h).
// mode "w" (text) or "wb" (bytes);
// encoding UTF-8 only (ignored for bytes); newline absent = the platform's
// line end, "" = as written, or an explicit "\n", "\r", "\r\n".
// Errors: see folder_error (open) and write_error (write, close, replace);
// FileLocked when the target cannot be replaced; an error of the
// callback that is no operating-system error reaches the caller unchanged.
void write_atomically(const std::string& path, const std::function<void(FileWriter&)>& write_contents,
                  std::string_view mode = "w", const std::optional<std::string>& encoding = "utf-8",
                  const std::optional<std::string>& newline = std::nullopt);

// Puts the finished temporary file in place of path in one rename, after
// forcing it to disk; a refused flush raises its error before the rename.
// The target is checked as write_atomically checks it; a refused rename
// (permission) raises FileLocked with the refusal as its cause; other
// failures raise their own error. The temporary file is left for the
// caller to remove.
void replace_file(const std::string& temp_path, const std::string& path);

// Forces an existing file's content to disk; never fails.
void sync_to_disk(const std::string& path) noexcept;

// An error chosen to replace a caught one: its kind, message and (for
// write_error) the error number of the caught error.
struct FileError {
    enum class ErrorKind { OSError, FileNotFoundError, PermissionError };
    ErrorKind kind_code = ErrorKind::OSError;
    std::string text;
    std::optional<int> errno_value;

    const std::string& message() const { return text; }
    [[noreturn]] void raise() const;
    // Inside a handler: raises this error with the handled one as its cause.
    [[noreturn]] void raise_from_current() const;
};

// The error for a failed open of the temporary file, or nullopt (raise the
// caught error unchanged).
std::optional<FileError> folder_error(const std::string& path, const std::exception& exc);

// The error for a failed write, close or replace, or nullopt.
std::optional<FileError> write_error(const std::string& path, const std::exception& exc);

// One sentence for a failed read; path may be absent.
std::string read_error(const std::exception& exc, const std::optional<std::string>& path = std::nullopt);

// The too-long-path error of path plus extra_chars characters, or nullopt.
// writing (default: extra_chars != 0) chooses the advice.
std::optional<FileError> path_error(const std::optional<std::string>& path, int extra_chars = 0,
                                       std::optional<bool> writing = std::nullopt);

namespace detail {
// The same message for a known counted length n.
FileError path_length_error(int n, int extra_chars, std::optional<bool> writing = std::nullopt);
}  // namespace detail

// The counted length of path when Windows would refuse it, else 0. Other
// systems set no such limit and always give 0.
int path_too_long(const std::optional<std::string>& path, int extra_chars = 0);

namespace detail {
// The rule itself, for a given answer of the long-path setting.
int path_too_long_impl(const std::optional<std::string>& path, int extra_chars, bool longpaths_on);

// Path text helpers in the program's own terms.
std::string file_name_of(std::string_view path);  // last component
std::string folder_of(std::string_view path);  // folder part
}  // namespace detail

}  // namespace kelvara::core::file_safety

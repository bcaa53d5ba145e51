// The user-facing texts of failed saves and opens.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/base/platform.h"
#include "core/file_safety/file_safety.h"

namespace kelvara::core::file_safety {

namespace {

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_separator(char c) {
    return c == '/' || (core::ON_WINDOWS && c == '\\');
}

std::size_t count_chars(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

template <class Kind>
[[noreturn]] void throw_file_error(const FileError& g, bool nested) {
    OsErrorWith<Kind> e(g.text, OsErrorInfo{g.errno_value, std::nullopt, std::nullopt});
    if (nested) std::throw_with_nested(std::move(e));
    throw e;
}

[[noreturn]] void throw_file_error_any(const FileError& g, bool nested) {
    switch (g.kind_code) {
        case FileError::ErrorKind::FileNotFoundError: throw_file_error<FileNotFoundError>(g, nested);
        case FileError::ErrorKind::PermissionError: throw_file_error<PermissionError>(g, nested);
        case FileError::ErrorKind::OSError: break;
    }
    throw_file_error<OSError>(g, nested);
}

}  // namespace

void FileError::raise() const { throw_file_error_any(*this, false); }

void FileError::raise_from_current() const { throw_file_error_any(*this, std::current_exception() != nullptr); }

std::string detail::file_name_of(std::string_view path) {
    std::size_t i = path.size();
    while (i > 0 && !is_separator(path[i - 1])) --i;
    return std::string(path.substr(i));
}

namespace {

// The absolute, normalised form of path.
std::string absolute_path(std::string_view path) {
    std::string full;
    if (path.empty() || !is_separator(path[0])) {
        std::vector<char> cwd(4096);
        while (::getcwd(cwd.data(), cwd.size()) == nullptr && errno == ERANGE) cwd.resize(cwd.size() * 2);
        full = std::string(cwd.data()) + "/";
    }
    full += path;
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= full.size()) {
        std::size_t j = i;
        while (j < full.size() && !is_separator(full[j])) ++j;
        const std::string part = full.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

}  // namespace

std::string detail::folder_of(std::string_view path) {
    std::size_t i = path.size();
    while (i > 0 && !is_separator(path[i - 1])) --i;
    std::string_view head = path.substr(0, i);
    std::size_t end = head.size();
    while (end > 0 && is_separator(head[end - 1])) --end;
    // A head made only of separators (the root) stays as it is.
    if (end == 0) return std::string(head);
    return std::string(head.substr(0, end));
}

namespace {

// Whether long paths are enabled for the process (Windows); false elsewhere.
bool longpaths_enabled() {
    // Only Windows limits path lengths this way.
    return false;
}

}  // namespace

int detail::path_too_long_impl(const std::optional<std::string>& path, int extra_chars, bool longpaths_on) {
    if (!path || path->empty()) return 0;
    if (path->rfind("\\\\?\\", 0) == 0) return 0;
    const std::string p = absolute_path(*path);
    const int n = static_cast<int>(count_chars(p)) + extra_chars;
    if (n <= MAX_PATH_WIN) return 0;
    if (longpaths_on) return 0;
    return n;
}

int path_too_long(const std::optional<std::string>& path, int extra_chars) {
    if constexpr (!core::ON_WINDOWS) return 0;
    return detail::path_too_long_impl(path, extra_chars, longpaths_enabled());
}

FileError detail::path_length_error(int n, int extra_chars, std::optional<bool> writing) {
    const bool write_contents = writing.value_or(extra_chars != 0);
    std::string message = "The path is too long for Windows (" + std::to_string(n) + " characters";
    if (extra_chars != 0) message += " including the temporary copy made while saving";
    message += "; Windows allows " + std::to_string(MAX_PATH_WIN) + " unless long paths are enabled). ";
    message += write_contents ? "Choose a folder with a shorter path." : "Move the file to a folder with a shorter path.";
    return FileError{FileError::ErrorKind::OSError, std::move(message), std::nullopt};
}

std::optional<FileError> path_error(const std::optional<std::string>& path, int extra_chars,
                                       std::optional<bool> writing) {
    const int n = path_too_long(path, extra_chars);
    if (n == 0) return std::nullopt;
    return detail::path_length_error(n, extra_chars, writing);
}

std::optional<FileError> folder_error(const std::string& path, const std::exception& exc) {
    if (is_os_error(exc))
        if (std::optional<FileError> g = path_error(path, 4)) return g;
    const std::string folder = detail::folder_of(absolute_path(path));
    const std::optional<int> err = os_error_info(exc).value_or(OsErrorInfo{}).errno_value;
    // A folder part that is a file leaves the folder just as missing.
    if ((is_file_not_found_error(exc) || err == ENOTDIR) && !is_folder(folder))
        return FileError{FileError::ErrorKind::FileNotFoundError, "The folder " + folder + " does not exist.",
                           std::nullopt};
    // A read-only file system refuses the folder as a read-only folder does.
    if ((is_permission_error(exc) || err == EROFS) && dynamic_cast<const FileLocked*>(&exc) == nullptr)
        return FileError{FileError::ErrorKind::PermissionError,
                           "The folder " + folder + " cannot be written. Choose another folder.", std::nullopt};
    return std::nullopt;
}

namespace {

// The absolute folder a path lies in.
std::string folder_of(const std::string& path) {
    const std::string full = absolute_path(path);
    const std::size_t slash = full.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : full.substr(0, slash);
}

}  // namespace

std::optional<FileError> write_error(const std::string& path, const std::exception& exc) {
    if (!is_os_error(exc) || dynamic_cast<const FileLocked*>(&exc) != nullptr) return std::nullopt;
    if (std::optional<FileError> g = path_error(path, 4)) return g;
    const std::string file_name = detail::file_name_of(path);
    const OsErrorInfo info = os_error_info(exc).value_or(OsErrorInfo{});
    std::string message;
    // A file made elsewhere first (a PDF is laid out in the temporary
    // folder) may fill another disk than the target's: the folder that
    // failed is named, lest the user free space where there is plenty.
    // A writer that reaches the temporary beside the target through its
    // descriptor (/proc/self/fd) writes in the target's folder.
    const std::string failed = info.filename ? folder_of(*info.filename) : std::string();
    const bool elsewhere = !failed.empty() && failed != folder_of(path) && !failed.starts_with("/proc/");
    if (info.errno_value == ENOSPC && elsewhere)
        message = "There is not enough free space in " + failed + " to write " + file_name +
                  ", which is prepared there first. Free some space there and try again.";
    else if (elsewhere && (info.errno_value == EACCES || info.errno_value == EPERM || info.errno_value == EROFS) &&
             info.strerror && !info.strerror->empty())
        message = file_name + " could not be written in " + failed + ", where it is prepared first: " +
                  *info.strerror + ".";
    else if (info.errno_value == ENOSPC)
        message = "There is not enough free space on the disk to write " + file_name + ". Free some space and try again.";
    else if (info.errno_value == ENOENT)
        // The folder was there when the write was checked (else its own
        // sentence says so), and gone by the time the file was made or put
        // in place: named, as the user looks for it.
        message = file_name + " could not be written: the folder " + folder_of(path) +
                  " was missing as it was written (it may have been moved or replaced meanwhile).";
    else if (info.strerror && !info.strerror->empty())
        message = file_name + " could not be written: " + *info.strerror + ".";
    else
        return std::nullopt;
    return FileError{FileError::ErrorKind::OSError, std::move(message), info.errno_value};
}

std::string read_error(const std::exception& exc, const std::optional<std::string>& path) {
    const bool has_path = path && !path->empty();
    const std::string file_name = has_path ? detail::file_name_of(*path) : "";
    // The allocator's own names mean nothing to a user.
    if (dynamic_cast<const std::bad_alloc*>(&exc) || dynamic_cast<const std::length_error*>(&exc))
        return file_name.empty() ? "Not enough memory to read the file." : "Not enough memory to open " + file_name + ".";
    const auto* err = dynamic_cast<const Error*>(&exc);
    if (err != nullptr && err->is_kind("UnicodeDecodeError"))
        return file_name.empty() ? "The file is not UTF-8 text." : file_name + " is not UTF-8 text.";
    if (std::optional<OsErrorInfo> info = os_error_info(exc)) {
        const std::optional<std::string> counted = has_path ? path : info->filename;
        if (std::optional<FileError> g = path_error(counted, 0, false)) return g->text;
        if (info->strerror && !info->strerror->empty()) {
            std::string cause = *info->strerror;
            while (!cause.empty() && cause.back() == '.') cause.pop_back();
            return file_name.empty() ? cause + "." : file_name + " could not be read: " + cause + ".";
        }
    }
    return exc.what();
}

}  // namespace kelvara::core::file_safety

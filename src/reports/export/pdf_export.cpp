#include "reports/export/pdf_export.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "api/offscreen/offscreen_loader.h"
#include "api/text/reply.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/module_loader.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/base/utf8.h"
#include "core/file_safety/leftovers.h"
#include "core/file_safety/live_temporaries.h"
#include "core/file_safety/target_file.h"
#include "reports/common/export_common.h"
#include "reports/export/pdf_export_detail.h"
#include "reports/snapshot/report_snapshot.h"

extern char** environ;

namespace kelvara::reports {

namespace {

constexpr const char* MODULE_FILE = "libkelvara_report_pdf.so";
constexpr const char* MODULE_ENTRY = "kelvara_report_pdf_writer";
constexpr const char* NAME_IN_LOG_ENTRY = "kelvara_report_pdf_name_in_log";
constexpr const char* OWN_EXECUTABLE = "/proc/self/exe";
constexpr const char* NOT_WRITTEN = "The PDF report was not written.";
constexpr std::size_t STDERR_TAIL = 600;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(100);
// The descriptor by which the child reaches the PDF's temporary file, and
// the one by which it reaches the export's scratch folder.
constexpr int CHILD_OUTPUT_FD = 3;
constexpr int CHILD_FOLDER_FD = 4;

std::mutex g_settings;
std::string g_module_path;      // empty: the default
std::string g_worker_executable;  // empty: this executable

std::string module_path() {
    const std::lock_guard<std::mutex> lock(g_settings);
    return g_module_path.empty() ? detail::default_pdf_module_path() : g_module_path;
}

// The program to start and the name it gets as its first argument. The
// running executable is started through its /proc entry, so the child is
// the same file even when the installed one has been replaced since.
std::pair<std::string, std::string> worker_program() {
    {
        const std::lock_guard<std::mutex> lock(g_settings);
        if (!g_worker_executable.empty()) return {g_worker_executable, g_worker_executable};
    }
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink(OWN_EXECUTABLE, ec);
    return {OWN_EXECUTABLE, ec ? std::string(OWN_EXECUTABLE) : self.string()};
}

std::optional<std::string> read_whole_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        data.append(buf.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

// What the child told of its PDF: the characters it found no font for
// (and those it found only a colour font for), from the UTF-8 it wrote, and the runs and maps its text layer lacks, from
// the two numbers it wrote (none where they cannot be read).
pdf::PdfShortfalls shortfalls_of(const std::optional<std::string>& chars, const std::optional<std::string>& layer,
                                 const std::optional<std::string>& search) {
    pdf::PdfShortfalls out;
    // The characters no font has, then, after a line feed, those only a
    // colour font has.
    std::u32string* into = &out.missing;
    if (chars)
        for (std::size_t at = 0; at < chars->size();) {
            const core::Utf8Char read = core::decode_utf8(*chars, at, {.replace = true});
            at += read.size;
            if (read.value == U'\n') into = &out.colour_only;
            else *into += read.value;
        }
    if (layer) {
        std::istringstream numbers(*layer);
        std::size_t runs = 0;
        std::size_t maps = 0;
        if (numbers >> runs >> maps) {
            out.unmarked_runs = runs;
            out.unmended_maps = maps;
        }
    }
    // A line each: the reason's number, a blank, the piece.
    using Why = pdf::PdfShortfalls::Unsearchable::Why;
    for (std::size_t at = 0; search && at < search->size();) {
        const std::size_t end = std::min(search->find('\n', at), search->size());
        const std::string_view line = std::string_view(*search).substr(at, end - at);
        at = end + 1;
        // The reason's digits, the last reason's the highest.
        constexpr int LAST = static_cast<int>(Why::blank_drawn_apart);
        std::size_t digits = 0;
        int reason = 0;
        while (digits < 2 && digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            reason = reason * 10 + (line[digits++] - '0');
        if (digits == 0 || reason > LAST || line.size() < digits + 2 || line[digits] != ' ') continue;
        out.unsearchable.push_back({static_cast<Why>(reason), std::string(line.substr(digits + 1))});
    }
    return out;
}

// The export's own folder in the temporary folder, removed with what it
// holds on every way out, also when the snapshot or the child's start
// failed. Failures to remove are ignored: the export has its result.
//
// The folder is reached only through the descriptor held from when it was
// made and judged this user's alone (its path() is that descriptor's
// /proc name): a temporary folder may let another user rename entries,
// who could then put a folder of his own, or links to the user's files,
// at its name after mkdtemp made it.
class ScratchFolder {
public:
    ScratchFolder() {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        // Locked for this export's life, so that the next export knows the
        // folders of exports ended outright (SIGKILL, a crash) and removes
        // them with the report's text they hold.
        temp_.fd = ::open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (temp_.fd >= 0) core::file_safety::remove_scratch_folders(temp_.fd, is_scratch_name, is_own_file_name);
        int replaced = 0;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::string name = (temp / "kelvara-pdf-XXXXXX").string();
            // Gone with its files when the process is interrupted; only the
            // names below are ever made in it.
            const core::file_safety::SignalsHeld held;
            if (::mkdtemp(name.data()) == nullptr) core::raise_os_error(errno, name);
            base_ = std::filesystem::path(name).filename().string();
            lock_fd_ = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (lock_fd_ < 0) {
                const int err = errno;
                // Gone, or something else at its name, since mkdtemp made it:
                // another user renamed it aside.
                if (err == ENOENT || err == ELOOP || err == ENOTDIR) {
                    ++replaced;
                    continue;
                }
                ::rmdir(name.c_str());
                core::raise_os_error(err, name);
            }
            // What the name leads to now must be the folder mkdtemp made:
            // this user's and closed to others.
            struct stat st {};
            if (::fstat(lock_fd_, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
                ::close(lock_fd_);
                lock_fd_ = -1;
                ++replaced;
                continue;
            }
            if (temp_.fd < 0) {
                // A temporary folder this user cannot list: no remover
                // lists it either.
                (void)::flock(lock_fd_, LOCK_EX);
            } else if (!core::file_safety::lock_new_temporary(temp_.fd, base_, lock_fd_)) {
                // A remover took the new folder before its lock, or another
                // user put his own at its name: not ours.
                ::close(lock_fd_);
                lock_fd_ = -1;
                continue;
            }
            path_ = "/proc/self/fd/" + std::to_string(lock_fd_);
            named_ = name;
            live_folder_.emplace(temp_.fd >= 0 ? temp_.fd : AT_FDCWD, temp_.fd >= 0 ? base_ : name, true);
            live_snapshot_.emplace(lock_fd_, SNAPSHOT);
            for (std::size_t i = 0; i < SIDE_FILES.size(); ++i)
                live_side_[i].emplace(lock_fd_, std::string(SNAPSHOT) + SIDE_FILES[i]);
        }
        if (path_.empty()) {
            const std::string pattern = (temp / "kelvara-pdf-XXXXXX").string();
            if (replaced > 0) raise_taken(pattern, "was replaced by another user's", temp.string());
            core::raise_os_error(EEXIST, pattern);
        }
    }
    // Raises the refusal of a scratch folder removed since it was made: in
    // a temporary folder of another user's, he may remove it while empty.
    void raise_if_removed() const {
        struct stat st {};
        if (::fstat(lock_fd_, &st) == 0 && st.st_nlink == 0)
            raise_taken(named_, "was removed by another user", std::filesystem::path(named_).parent_path().string());
    }
    ~ScratchFolder() {
        if (lock_fd_ >= 0) {
            ::unlinkat(lock_fd_, SNAPSHOT, 0);
            for (const char* side : SIDE_FILES) ::unlinkat(lock_fd_, (std::string(SNAPSHOT) + side).c_str(), 0);
            // Dropped before the descriptors they name are closed, which
            // another thread may be given again at once.
            live_snapshot_.reset();
            for (std::optional<core::file_safety::LiveTemporary>& side : live_side_) side.reset();
            // By the name that holds this folder now: another user's put at
            // its name meanwhile stays his, and this one, renamed aside in
            // the temporary folder, goes all the same.
            struct stat held {};
            if (temp_.fd >= 0 && ::fstat(lock_fd_, &held) == 0) {
                if (holds(base_, held)) {
                    ::unlinkat(temp_.fd, base_.c_str(), AT_REMOVEDIR);
                } else if (const std::optional<std::string> aside = name_holding(held)) {
                    ::unlinkat(temp_.fd, aside->c_str(), AT_REMOVEDIR);
                }
            }
            ::close(lock_fd_);
        }
        live_folder_.reset();
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const char* name) const { return path_ + "/" + name; }
    // The file's path by the folder's name, for messages.
    std::string shown(const char* name) const { return named_ + "/" + name; }
    // The folder's descriptor, for a child that reaches it by its own
    // /proc name.
    int fd() const { return lock_fd_; }
    static constexpr const char* SNAPSHOT = "report.json";
    // What the child may write beside the snapshot.
    static constexpr std::array<const char*, 4> SIDE_FILES = {".err", ".chars", ".layer", ".search"};

private:
    // "kelvara-pdf-" and the six letters or digits mkdtemp puts there.
    static bool is_scratch_name(std::string_view name) {
        constexpr std::string_view PREFIX = "kelvara-pdf-";
        if (name.size() != PREFIX.size() + 6 || !name.starts_with(PREFIX)) return false;
        for (char c : name.substr(PREFIX.size()))
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
        return true;
    }

    // What an export leaves in its folder: the snapshot and the files the
    // child writes beside it.
    static bool is_own_file_name(std::string_view name) {
        if (name == SNAPSHOT) return true;
        for (const char* side : SIDE_FILES)
            if (name == std::string(SNAPSHOT) + side) return true;
        return false;
    }

    [[noreturn]] static void raise_taken(const std::string& folder, const char* what, const std::string& temp) {
        throw core::OSError("The PDF's scratch folder " + folder + " " + what + " in " + temp +
                            ", a temporary folder others may rename in; set TMPDIR to a folder of your own.");
    }
    // Whether `name` in the temporary folder is the folder `held`.
    bool holds(const std::string& name, const struct stat& held) const {
        struct stat named {};
        return ::fstatat(temp_.fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
               named.st_ino == held.st_ino;
    }
    // The name in the temporary folder that holds `held`, when it was renamed
    // aside there.
    std::optional<std::string> name_holding(const struct stat& held) const {
        const int listed = ::openat(temp_.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listed < 0) return std::nullopt;
        DIR* dir = ::fdopendir(listed);
        if (dir == nullptr) {
            ::close(listed);
            return std::nullopt;
        }
        std::optional<std::string> found;
        while (const dirent* entry = ::readdir(dir)) {
            if (holds(entry->d_name, held)) {
                found = entry->d_name;
                break;
            }
        }
        ::closedir(dir);
        return found;
    }

    std::string path_;
    std::string named_;
    std::string base_;
    // The temporary folder, closed also when the constructor fails.
    struct OwnedFd {
        int fd = -1;
        OwnedFd() = default;
        OwnedFd(const OwnedFd&) = delete;
        OwnedFd& operator=(const OwnedFd&) = delete;
        ~OwnedFd() {
            if (fd >= 0) ::close(fd);
        }
    } temp_;
    int lock_fd_ = -1;
    std::optional<core::file_safety::LiveTemporary> live_folder_, live_snapshot_;
    std::array<std::optional<core::file_safety::LiveTemporary>, 4> live_side_;
};

// The error of a child that cannot be started, of the kind its error
// number names. It carries no file detail, so that the replacing write
// passes it on as it is instead of blaming the PDF's own file.
[[noreturn]] void start_failure(int err, const std::string& program) {
    std::string message;
    try {
        core::raise_os_error(err, program);
    } catch (const core::Error& e) {
        message = e.message();
    }
    if (err == ENOENT) throw core::FileNotFoundError(message);
    if (err == EACCES || err == EPERM) throw core::PermissionError(message);
    throw core::OSError(message);
}

// A close-on-exec copy of a descriptor numbered above every descriptor a
// child's start sets, closed when this ends; -1 for none (or a failed copy,
// errno telling why).
class HandedOn {
public:
    explicit HandedOn(int fd) : fd_(fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, CHILD_FOLDER_FD + 1)) {}
    ~HandedOn() {
        if (fd_ >= 0) ::close(fd_);
    }
    HandedOn(const HandedOn&) = delete;
    HandedOn& operator=(const HandedOn&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// A started child and the read end of its standard error. A child still
// running when this ends (an error while waiting) is killed and reaped.
class Child {
public:
    // `output` and `folder`, when not negative, reach the child as its
    // descriptors CHILD_OUTPUT_FD and CHILD_FOLDER_FD.
    Child(const std::string& program, std::vector<std::string> args, int output = -1, int folder = -1) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) core::raise_os_error(errno);
        // A process started with its standard descriptors closed has its
        // own files at those numbers: handed on from there, the actions
        // below would replace them with /dev/null before the child gets
        // them. Copies above CHILD_OUTPUT_FD are handed on instead.
        const HandedOn error_end(fds[1]);
        const HandedOn output_copy(output);
        int copy_err = errno;
        const HandedOn folder_copy(folder);
        if (folder >= 0 && folder_copy.fd() < 0) copy_err = errno;
        ::close(fds[1]);
        if (error_end.fd() < 0 || (output >= 0 && output_copy.fd() < 0) || (folder >= 0 && folder_copy.fd() < 0)) {
            ::close(fds[0]);
            core::raise_os_error(copy_err);
        }
        // The write end reaches the child as its standard error; dup2 drops
        // the close-on-exec flag there only.
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions, error_end.fd(), STDERR_FILENO);
        if (output >= 0) ::posix_spawn_file_actions_adddup2(&actions, output_copy.fd(), CHILD_OUTPUT_FD);
        if (folder >= 0) ::posix_spawn_file_actions_adddup2(&actions, folder_copy.fd(), CHILD_FOLDER_FD);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int err = 0;
        {
            // Registered as it starts, so that an interruption of this
            // process ends the child too; the child starts with the signal
            // mask this thread had.
            const core::file_safety::SignalsHeld held;
            posix_spawnattr_t attributes;
            ::posix_spawnattr_init(&attributes);
            ::posix_spawnattr_setsigmask(&attributes, &held.previous_mask());
            ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
            err = ::posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ);
            ::posix_spawnattr_destroy(&attributes);
            if (err == 0) live_.emplace(pid_);
        }
        ::posix_spawn_file_actions_destroy(&actions);
        if (err != 0) {
            ::close(fds[0]);
            start_failure(err, program);
        }
        err_fd_ = fds[0];
        ::fcntl(err_fd_, F_SETFL, ::fcntl(err_fd_, F_GETFL) | O_NONBLOCK);
    }
    ~Child() {
        if (running_) {
            ::kill(pid_, SIGKILL);
            int status;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        ::close(err_fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for the end, reading standard error as it comes so that a
    // child that writes more than the pipe holds never stalls; tests the
    // cancel request once per interval. The exit code, or -1 for a child
    // ended by a signal.
    int wait() {
        bool open = true;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_ || (done < 0 && errno != EINTR)) {
                running_ = false;
                drain();
                if (done < 0) return -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (core::CANCEL_EVENT.is_set()) {
                ::kill(pid_, SIGKILL);
                while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
                }
                running_ = false;
                throw core::ExportCancelled("The export was cancelled.");
            }
            if (open) {
                pollfd p{err_fd_, POLLIN, 0};
                if (::poll(&p, 1, static_cast<int>(POLL_INTERVAL.count())) > 0) open = drain();
            } else {
                std::this_thread::sleep_for(POLL_INTERVAL);
            }
        }
    }

    const std::string& error_stream() const { return err_; }

private:
    // Reads what the pipe holds now; false once the pipe is closed.
    bool drain() {
        std::array<char, 65536> buf;
        for (;;) {
            const ssize_t n = ::read(err_fd_, buf.data(), buf.size());
            if (n > 0) {
                err_.append(buf.data(), static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            return n < 0;  // EAGAIN: open and empty; 0 or another fault: closed
        }
    }

    pid_t pid_ = -1;
    int err_fd_ = -1;
    bool running_ = true;
    std::string err_;
    std::optional<core::file_safety::LiveChild> live_;
};

bool is_written(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace

std::string detail::default_pdf_module_path() {
    return core::file_beside_binary_of(reinterpret_cast<const void*>(&detail::default_pdf_module_path), MODULE_FILE);
}

void detail::set_pdf_module_path(std::string path) {
    const std::lock_guard<std::mutex> lock(g_settings);
    g_module_path = std::move(path);
}

void detail::set_worker_executable(std::string path) {
    const std::lock_guard<std::mutex> lock(g_settings);
    g_worker_executable = std::move(path);
}

pdf::WritePdf detail::load_pdf_writer() {
    using Entry = pdf::WritePdf (*)();
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    // Never closed: loading a loaded module again only finds it.
    const core::ModuleEntry loaded = core::load_module_entry(module_path(), MODULE_ENTRY);
    if (loaded.entry == nullptr)
        throw core::RuntimeError("Cannot load the PDF module (are the Qt libraries installed?): " + loaded.error);
    auto entry = reinterpret_cast<Entry>(loaded.entry);
    pdf::WritePdf writer = entry();
    if (writer == nullptr) throw core::RuntimeError("The PDF module offers no writer.");
    return writer;
}

std::string detail::child_failure_message(const std::optional<std::string>& error_file,
                                          const std::string& error_stream) {
    if (error_file) {
        const std::string text = core::utf8_replacing(*error_file);
        const std::string_view trimmed = core::strip(text);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    const std::string text = core::utf8_replacing(error_stream);
    const std::string_view trimmed = core::strip(text);
    if (!trimmed.empty()) return std::string(core::last_chars(trimmed, STDERR_TAIL));
    return NOT_WRITTEN;
}

std::optional<int> detail::output_write_errno(const std::string& message, const std::string& output) {
    const std::size_t colon = message.find(": [Errno ");
    if (colon == std::string::npos || !std::string_view(message).substr(0, colon).ends_with("Error")) return std::nullopt;
    const std::size_t digits = colon + std::string_view(": [Errno ").size();
    std::size_t end = digits;
    while (end < message.size() && end - digits < 6 && message[end] >= '0' && message[end] <= '9') ++end;
    if (end == digits || message.compare(end, 2, "] ") != 0) return std::nullopt;
    if (!message.ends_with(": " + core::repr_text(output))) return std::nullopt;
    const int err = std::stoi(message.substr(digits, end - digits));
    return err > 0 ? std::optional<int>(err) : std::nullopt;
}

namespace {

// While it lives, what the PDF module logs of the file at `path` names it
// `shown`; a module without the entry (an older one) names the path.
class NamedInLog {
public:
    NamedInLog(std::string path, const std::string& shown) : path_(std::move(path)) {
        if (!shown.empty() && shown != path_) set(path_.c_str(), shown.c_str());
        else path_.clear();
    }
    ~NamedInLog() {
        if (!path_.empty()) set(path_.c_str(), nullptr);
    }
    NamedInLog(const NamedInLog&) = delete;
    NamedInLog& operator=(const NamedInLog&) = delete;

private:
    static void set(const char* path, const char* shown) {
        using Entry = void (*)(const char*, const char*);
        const core::ModuleEntry loaded = core::load_module_entry(module_path(), NAME_IN_LOG_ENTRY);
        if (loaded.entry != nullptr) reinterpret_cast<Entry>(loaded.entry)(path, shown);
    }
    std::string path_;
};

}  // namespace

pdf::PdfShortfalls export_pdf(const Report& report, const std::string& path, const std::string& title) {
    api::ensure_offscreen_application();
    const pdf::WritePdf write_pdf = detail::load_pdf_writer();
    pdf::PdfShortfalls shortfalls;
    write_replacing(path, [&](const std::string& temp_path) {
        const NamedInLog named(temp_path, path);
        shortfalls = write_pdf(report, temp_path, title, {});
    });
    return shortfalls;
}

pdf::PdfShortfalls write_pdf_file(const Report& report, const std::string& file, const std::string& title,
                              const api::ProgressSteps& steps, const std::string& shown) {
    api::ensure_offscreen_application();
    const pdf::WritePdf write_pdf = detail::load_pdf_writer();
    const NamedInLog named(file, shown);
    return write_pdf(report, file, title, steps);
}

namespace {

// Each character with its code, "x (U+0078)", the first twenty of them: a
// report in a script no font has could name thousands.
std::string characters_named(const std::u32string& characters) {
    constexpr std::size_t SHOWN = 20;
    std::string text;
    for (std::size_t i = 0; i < characters.size() && i < SHOWN; ++i) {
        if (i > 0) text += ", ";
        core::append_utf8(text, characters[i]);
        char code[16];
        std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(characters[i]));
        text += code;
    }
    if (characters.size() > SHOWN) text += " and " + std::to_string(characters.size() - SHOWN) + " more";
    return text;
}

}  // namespace

std::string missing_characters_warning(const std::u32string& missing) {
    std::string text = "Warning: no font on this machine has ";
    text += missing.size() == 1 ? "this character" : "these characters";
    text += ", which the PDF shows as empty boxes: ";
    return text + characters_named(missing) + ". The Word report shows them.";
}

std::string picture_boxes_warning(const std::u32string& missing) {
    std::string text = "Warning: no font on this machine has ";
    text += missing.size() == 1 ? "this character, which the picture shows as an empty box: "
                                : "these characters, which the picture shows as empty boxes: ";
    return text + characters_named(missing) + ".";
}

std::string colour_characters_warning(const std::u32string& colour_only) {
    const bool one = colour_only.size() == 1;
    std::string text = "Warning: the PDF draws no colour glyphs, so ";
    text += one ? "this character, which only a colour font on this machine has, shows as an empty box: "
                : "these characters, which only a colour font on this machine has, show as empty boxes: ";
    text += characters_named(colour_only);
    return text + (one ? ". The Word report has it." : ". The Word report has them.");
}

std::string text_layer_warning(const pdf::PdfShortfalls& shortfalls) {
    std::vector<std::string> parts;
    if (const std::size_t n = shortfalls.unmarked_runs; n > 0)
        parts.push_back(n == 1 ? "1 run of right-to-left or shaped text is kept as it is drawn, so a search or a "
                                 "copy may find its letters reversed or out of order"
                               : std::to_string(n) + " runs of right-to-left or shaped text are kept as they are "
                                                     "drawn, so a search or a copy may find their letters reversed "
                                                     "or out of order");
    if (const std::size_t n = shortfalls.unmended_maps; n > 0)
        parts.push_back((n == 1 ? std::string("1 font character map") : std::to_string(n) + " font character maps") +
                        " could not be mended, so a search or a copy may find tabs for spaces and ligatures for "
                        "letters");
    if (parts.empty()) return {};
    std::string text = "Warning: the PDF's text layer reads back as less than its pages show: " + parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) text += "; " + parts[i];
    return text + ". The Word report has the text as typed.";
}

namespace {

// A piece as the warning quotes it: its first characters only, as a piece
// may be a whole paragraph, and its direction controls by their codes, as
// they would turn the warning's own words around, and so the characters
// no document may hold.
std::string quoted_piece(const std::string& piece) {
    constexpr std::size_t SHOWN_CHARS = 40;
    const auto is_direction_control = [](char32_t c) {
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
               (c >= 0x2066 && c <= 0x2069) || c < 0x20 || c == 0xFFFE || c == 0xFFFF ||
               (c >= 0xD800 && c <= 0xDFFF);
    };
    const std::string_view start = core::first_chars(piece, SHOWN_CHARS);
    std::string out = "\"";
    for (std::size_t at = 0; at < start.size();) {
        // A lone surrogate is read as the character it stands for, so that
        // it is named (<U+D800>), never shown as three unknown bytes.
        const core::Utf8Char read = core::decode_utf8(start, at, {.surrogates = true, .replace = true});
        at += read.size;
        if (is_direction_control(read.value)) {
            char code[16];
            std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(read.value));
            out += code;
        } else {
            core::append_utf8(out, read.value);
        }
    }
    return out + (start.size() < piece.size() ? "…\"" : "\"");
}

}  // namespace

std::string unsearchable_warning(const std::vector<pdf::PdfShortfalls::Unsearchable>& pieces) {
    if (pieces.empty()) return {};
    using Why = pdf::PdfShortfalls::Unsearchable::Why;
    const auto why = [](Why w) -> const char* {
        switch (w) {
            case Why::number_among_right_to_left:
                return "a number or a punctuation mark among right-to-left words is read where it stands, out of "
                       "the words' order";
            case Why::mark_ends_right_to_left:
                return "a mark that ends right-to-left text is read before its letters";
            case Why::right_to_left_not_known:
                return "readers take this right-to-left script for one written from left to right";
            case Why::format_characters:
                return "its invisible format characters, such as joiners and variation selectors, are left out";
            case Why::removed_characters:
                return "characters no document may hold, such as NUL, an unpaired surrogate, U+FFFE and U+FFFF, "
                       "are left out";
            case Why::unnamed_glyphs:
                return "its shaped letters are found only by readers that take the PDF's actual text, such as "
                       "poppler, not by those that read the fonts' character maps, such as MuPDF";
            case Why::unnamed_without_actual_text:
                return "the fonts' character maps do not name its shaped letters, and the PDF gives no actual text "
                       "for them, so no reader finds them as typed";
            case Why::split_by_box:
                return "a character no font has splits this right-to-left word, which is read in pieces";
            case Why::split_by_fonts:
                return "two fonts draw this right-to-left word, which poppler reads in pieces";
            case Why::letters_overreach:
                return "the letters of a syllable in it take more room than the syllable drawn, so poppler reads "
                       "the word in pieces";
            case Why::blank_drawn_apart:
                return "the blank between these right-to-left words is drawn apart from them, so pdf.js and MuPDF read "
                       "them run together";
        }
        return "";
    };
    constexpr std::size_t SHOWN = 10;
    std::string text = "Warning: a search or a copy of the PDF finds some of its text otherwise than typed: ";
    for (std::size_t i = 0; i < pieces.size() && i < SHOWN; ++i) {
        if (i > 0) text += "; ";
        text += quoted_piece(pieces[i].text) + " (" + why(pieces[i].why) + ")";
    }
    if (pieces.size() > SHOWN) text += "; and " + std::to_string(pieces.size() - SHOWN) + " more";
    const bool removed = std::any_of(pieces.begin(), pieces.end(),
                                     [](const auto& p) { return p.why == Why::removed_characters; });
    return text + (removed ? ". The Word report has the text as typed, but for the characters no document may hold."
                           : ". The Word report has the text as typed.");
}

std::string removed_characters_warning(const std::vector<std::string>& words, std::string_view document) {
    if (words.empty()) return {};
    constexpr std::size_t SHOWN = 10;
    std::string text = "Warning: " + std::string(document) +
                       " leaves out characters no document may hold (NUL and the other control characters, unpaired "
                       "surrogates, U+FFFE and U+FFFF) from ";
    for (std::size_t i = 0; i < words.size() && i < SHOWN; ++i) text += (i > 0 ? ", " : "") + quoted_piece(words[i]);
    if (words.size() > SHOWN) text += " and " + std::to_string(words.size() - SHOWN) + " more";
    return text + ".";
}

std::string picture_removed_warning(const std::vector<std::string>& words) {
    if (words.empty()) return {};
    constexpr std::size_t SHOWN = 10;
    std::string text = "Warning: the picture does not show characters no document may hold (NUL and the other "
                       "control characters, unpaired surrogates, U+FFFE and U+FFFF) in ";
    for (std::size_t i = 0; i < words.size() && i < SHOWN; ++i) text += (i > 0 ? ", " : "") + quoted_piece(words[i]);
    if (words.size() > SHOWN) text += " and " + std::to_string(words.size() - SHOWN) + " more";
    return text + ".";
}

std::vector<std::string> pdf_warnings(const pdf::PdfShortfalls& shortfalls) {
    std::vector<std::string> out;
    if (!shortfalls.missing.empty()) out.push_back(missing_characters_warning(shortfalls.missing));
    if (!shortfalls.colour_only.empty()) out.push_back(colour_characters_warning(shortfalls.colour_only));
    if (std::string layer = text_layer_warning(shortfalls); !layer.empty()) out.push_back(std::move(layer));
    if (std::string search = unsearchable_warning(shortfalls.unsearchable); !search.empty())
        out.push_back(std::move(search));
    return out;
}

namespace {

// Lays the report out in a child process of this executable, which writes
// the PDF into the file open at `temp_fd` (shown as `temp_path`), for the
// user's file `shown`.
pdf::PdfShortfalls write_through_child(const Report& report, const std::string& title, int temp_fd,
                                       const std::string& temp_path, const std::string& shown) {
    const ScratchFolder scratch;
    const std::string snapshot = scratch.file(ScratchFolder::SNAPSHOT);
    try {
        write_snapshot(snapshot, report, title);
    } catch (const std::exception& e) {
        // Told by the folder's name in the temporary folder, not by the
        // descriptor it is reached through: a full temporary folder is
        // named so.
        const std::optional<core::OsErrorInfo> info = core::os_error_info(e);
        if (!info || !info->errno_value) throw;
        scratch.raise_if_removed();
        core::raise_os_error(*info->errno_value, scratch.shown(ScratchFolder::SNAPSHOT));
    }
    const auto [program, name] = worker_program();
    const std::string output = "/proc/self/fd/" + std::to_string(CHILD_OUTPUT_FD);
    // The child reaches the scratch folder through the descriptor held, as
    // this process does, never by its name in the temporary folder.
    const std::string child_snapshot =
        "/proc/self/fd/" + std::to_string(CHILD_FOLDER_FD) + "/" + ScratchFolder::SNAPSHOT;
    Child child(program, {name, "--export-worker", child_snapshot, output}, temp_fd, scratch.fd());
    const int code = child.wait();
    if (code == 0 && is_written(temp_path))
        return shortfalls_of(read_whole_file(snapshot + ".chars"), read_whole_file(snapshot + ".layer"),
                             read_whole_file(snapshot + ".search"));
    const std::string message = detail::child_failure_message(read_whole_file(snapshot + ".err"), child.error_stream());
    // The child ran out of memory: told as every door tells it.
    if (message == api::NOT_ENOUGH_MEMORY) throw std::bad_alloc();
    // A refused write of the PDF itself (a full disk) is told as the
    // target's, in the words of every other writer.
    if (const std::optional<int> err = detail::output_write_errno(message, output))
        core::raise_os_error(*err, temp_path);
    // The child knows the file by its descriptor alone: the user is told of
    // the file they asked for.
    std::string named = message;
    for (std::size_t at = named.find(output); at != std::string::npos; at = named.find(output, at + shown.size()))
        named.replace(at, output.size(), shown);
    throw core::OSError(named);
}

}  // namespace

pdf::PdfShortfalls export_pdf_process(const Report& report, const std::string& path, const std::string& title) {
    pdf::PdfShortfalls shortfalls;
    // The child writes a temporary file beside the target, which it gets as
    // an open descriptor; only a child that succeeded puts it in the
    // target's place, so a failed or cancelled export leaves an older file
    // whole.
    write_replacing_through(path, [&](int temp_fd, const std::string& temp_path) {
        shortfalls = write_through_child(report, title, temp_fd, temp_path, path);
    });
    return shortfalls;
}

pdf::PdfShortfalls write_pdf_file_apart(const Report& report, const std::string& file, const std::string& title) {
    const int fd = core::file_safety::open_for_writer(file, O_WRONLY);
    if (fd < 0) core::raise_os_error(errno, file);
    struct Closed {
        int fd;
        ~Closed() { ::close(fd); }
    } closed{fd};
    return write_through_child(report, title, fd, file, file);
}

}  // namespace kelvara::reports

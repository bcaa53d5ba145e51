// Telling a marker left by a window that has gone from one whose window is
// still there, without waiting on the pipe. The window's process holds the
// lock of lock_path() from before it listens until it has stopped, and the
// kernel lists who holds each lock in /proc/locks: so the marker's process
// must be alive and hold that lock. A pid the system gave to another program
// after the window ended is alive but holds no such lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "api/pipe/window_pipe.h"
#include "core/file_safety/private_files.h"

namespace kelvara::api::detail {

namespace {

// Whether the lock table names pid (any process when pid is none) as a
// holder of a whole-file lock on the file st describes; nullopt when the
// table cannot be read.
std::optional<bool> holds_file_lock(std::optional<long> pid, const struct stat& st) {
    std::ifstream table("/proc/locks");
    if (!table) return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1180 fe:00:10953508 0 EOF"; a waiter's line
    // has "->" after the number and holds nothing.
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream words(line);
        std::string number, kind, mode, access, holder, place;
        if (!(words >> number >> kind >> mode >> access >> holder >> place) || kind != "FLOCK") continue;
        if (pid && holder != std::to_string(*pid)) continue;
        unsigned major_id = 0, minor_id = 0;
        unsigned long long inode = 0;
        if (std::sscanf(place.c_str(), "%x:%x:%llu", &major_id, &minor_id, &inode) != 3) continue;
        if (inode == st.st_ino && major_id == major(st.st_dev) && minor_id == minor(st.st_dev)) return true;
    }
    return false;
}

}  // namespace

namespace {

// The marker's folder, held so that the marker and the lock beside it are
// judged in one folder, and the marker's name in it.
struct MarkerPlace {
    explicit MarkerPlace(const std::string& marker)
        : name(marker.substr(marker.rfind('/') + 1)),
          folder(marker.size() > name.size() ? marker.substr(0, marker.size() - name.size()) : std::string(".")) {}
    std::string name;
    core::file_safety::HeldFolder folder;
};

std::optional<long> pid_in(const MarkerPlace& place, const std::string& marker) {
    // Opened as every file of the user's own is: never through a link, never
    // waiting, and only the user's own ordinary file.
    if (place.folder.fd() < 0) return std::nullopt;
    const int fd =
        core::file_safety::open_private_file_at(place.folder.fd(), place.name, marker, O_RDONLY | O_NONBLOCK, nullptr);
    if (fd < 0) return std::nullopt;
    char text[24];
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof text)) return std::nullopt;
    long pid = 0;
    for (ssize_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        pid = pid * 10 + (text[i] - '0');
        if (pid > INT_MAX) return std::nullopt;
    }
    if (pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

std::optional<long> marker_pid(const std::string& marker) { return pid_in(MarkerPlace(marker), marker); }

std::optional<bool> lock_held(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return std::nullopt;
    return holds_file_lock(std::nullopt, st);
}

bool marker_window_gone(const std::string& marker) {
    const MarkerPlace place(marker);
    const std::optional<long> pid = pid_in(place, marker);
    // Another user's process is no window of ours either.
    if (pid && ::kill(static_cast<pid_t>(*pid), 0) != 0) return errno == ESRCH || errno == EPERM;
    struct stat st {};
    // A window made its lock file, beside its marker, before it wrote the
    // marker.
    const std::string_view suffix = ".jendela";
    if (place.name.ends_with(suffix)) {
        const std::string lock = place.name.substr(0, place.name.size() - suffix.size()) + ".lock";
        if (place.folder.fd() < 0) return place.folder.missing();
        if (::fstatat(place.folder.fd(), lock.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    } else if (::lstat(lock_path().c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    // A marker that names no process may be one a window is writing this
    // moment, but that window holds the lock already: when nobody holds it,
    // the text is what a window that has gone (or another program) left.
    const std::optional<bool> holds = holds_file_lock(pid, st);
    return holds && !*holds;
}

}  // namespace kelvara::api::detail

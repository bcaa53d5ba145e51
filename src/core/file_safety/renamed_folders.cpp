#include "core/file_safety/renamed_folders.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include <algorithm>
#include <cstdlib>

namespace kelvara::core::file_safety {

namespace {

bool trusted_owner(uid_t uid) { return uid == 0 || uid == ::geteuid(); }

std::string folder_above(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string entry_in(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Why someone else may rename entry out of folder, or empty.
std::string renamed_out_of(const std::string& folder, const std::string& entry) {
    struct stat up {};
    if (::stat(folder.c_str(), &up) != 0) return {};
    if (!trusted_owner(up.st_uid)) return folder + " belongs to another user, who may rename " + entry + " in it";
    if ((up.st_mode & 022) == 0) return {};
    if ((up.st_mode & S_ISVTX) == 0) return folder + " may be written by other users, who may rename " + entry + " in it";
    struct stat st {};
    if (::lstat(entry.c_str(), &st) == 0 && !trusted_owner(st.st_uid))
        return entry + " belongs to another user, who may rename it";
    return {};
}

// The levels of path as written, bottom-up, judged each in the folder
// above it: a link on the way lies in a folder the resolved way never
// passes through, and whoever may rename the link may point it elsewhere.
// Levels from a ".." on are left to the resolved way, which takes it as the
// system does.
std::string written_levels_renamed(const std::string& path) {
    std::vector<std::string> levels;
    std::string level;
    for (std::size_t at = 1; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") break;
        level += "/" + part;
        struct stat st {};
        if (::lstat(level.c_str(), &st) != 0) break;
        levels.push_back(level);
    }
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if (std::string why = renamed_out_of(folder_above(*it), *it); !why.empty()) return why;
    }
    return {};
}

}  // namespace

std::string renamed_by_others(const std::string& base, const std::vector<std::string>& own) {
    if (base.empty() || base.front() != '/') return {};
    std::string existing = base;
    while (existing.size() > 1 && existing.back() == '/') existing.pop_back();
    std::string next;  // the level below existing on the way, if any
    struct stat st {};
    while (existing != "/" && ::stat(existing.c_str(), &st) != 0) {
        next = existing.substr(existing.rfind('/') + 1);
        existing = folder_above(existing);
    }
    if (next.empty() && !own.empty()) next = own.front();
    char* real = ::realpath(existing.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string folder = real;
    std::free(real);
    std::string entry = next.empty() ? std::string() : entry_in(folder, next);
    for (;;) {
        if (!entry.empty()) {
            if (std::string why = renamed_out_of(folder, entry); !why.empty()) return why;
        }
        if (folder == "/") return written_levels_renamed(base);
        entry = folder;
        folder = folder_above(folder);
    }
}

namespace {

// Whether someone but this user and the superuser may rename the entry
// `name` (its stat `st`) of the folder held open by folder_fd.
bool renamable_at(int folder_fd, const struct stat& entry) {
    struct stat up {};
    if (::fstat(folder_fd, &up) != 0) return true;
    if (!trusted_owner(up.st_uid)) return true;
    if ((up.st_mode & 022) == 0) return false;
    if ((up.st_mode & S_ISVTX) == 0) return true;
    return !trusted_owner(entry.st_uid);
}

// A descriptor closed when it goes.
struct Level {
    int fd = -1;
    explicit Level(int f) : fd(f) {}
    Level(Level&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Level& operator=(Level&& other) noexcept {
        if (this != &other) {
            if (fd >= 0) ::close(fd);
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~Level() {
        if (fd >= 0) ::close(fd);
    }
};

constexpr int MAX_LEVEL_LINKS = 40;

std::vector<std::string> parts_of(const std::string& path) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, end - at);
        at = end + 1;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace

int open_folder_by_levels(const std::string& path, std::string* refusal) {
    if (refusal != nullptr) refusal->clear();
    // A path the system would not take whole is refused as it refuses it.
    if (path.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const bool absolute = !path.empty() && path.front() == '/';
    Level here(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (here.fd < 0) return -1;
    // The parts still to open, front first, and the way as written so far.
    std::vector<std::string> todo = parts_of(path);
    std::reverse(todo.begin(), todo.end());
    std::string written;
    if (!absolute) {
        // Named in sentences from the top, as the user reads it.
        char* cwd = ::getcwd(nullptr, 0);
        written = cwd != nullptr && std::string_view(cwd) != "/" ? std::string(cwd) : std::string();
        std::free(cwd);
    }
    int links = 0;
    while (!todo.empty()) {
        const std::string part = std::move(todo.back());
        todo.pop_back();
        const std::string above = written.empty() ? std::string("/") : written;
        written = written + "/" + part;
        if (part == "..") {
            Level up(::openat(here.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (up.fd < 0) return -1;
            here = std::move(up);
            continue;
        }
        struct stat st {};
        if (::fstatat(here.fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
        if (S_ISLNK(st.st_mode)) {
            if (renamable_at(here.fd, st)) {
                if (refusal != nullptr)
                    *refusal = "the folder " + written + " is a link in " + above +
                               ", where another user may change it, and such a link is not followed";
                errno = ELOOP;
                return -1;
            }
            if (++links > MAX_LEVEL_LINKS) {
                errno = ELOOP;
                return -1;
            }
            // A process's descriptor in /proc leads to what it holds, not
            // to the path its text reads: the system follows it.
            struct statfs where {};
            if (::fstatfs(here.fd, &where) == 0 && where.f_type == PROC_SUPER_MAGIC) {
                Level held(::openat(here.fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (held.fd < 0) return -1;
                here = std::move(held);
                continue;
            }
            std::vector<char> target(PATH_MAX + 1);
            const ssize_t n = ::readlinkat(here.fd, part.c_str(), target.data(), target.size());
            if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
                if (n >= 0) errno = ENAMETOOLONG;
                return -1;
            }
            const std::string to(target.data(), static_cast<std::size_t>(n));
            std::vector<std::string> more = parts_of(to);
            for (auto it = more.rbegin(); it != more.rend(); ++it) todo.push_back(*it);
            if (to.front() == '/') {
                Level top(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (top.fd < 0) return -1;
                here = std::move(top);
            }
            // The way as written goes on from the link's name.
            continue;
        }
        // Opened as it was judged: a folder put at its name meanwhile is
        // another entry, which a link cannot be.
        Level next(::openat(here.fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) {
            const int err = errno;
            struct stat now {};
            if (::fstatat(here.fd, part.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(now.st_mode) &&
                renamable_at(here.fd, now)) {
                if (refusal != nullptr)
                    *refusal = "the folder " + written + " is a link in " + above +
                               ", where another user may change it, and such a link is not followed";
                errno = ELOOP;
            } else {
                errno = err;
            }
            return -1;
        }
        here = std::move(next);
    }
    return std::exchange(here.fd, -1);
}

std::string swapped_on_the_way(const std::string& folder, int folder_fd) {
    std::string path = folder.empty() ? std::string(".") : folder;
    if (path.front() != '/') {
        char* here = ::getcwd(nullptr, 0);
        if (here == nullptr) return {};
        path = std::string(here) + "/" + path;
        std::free(here);
    }
    std::string level;
    bool renamable = false;  // a level on the way someone else may rename
    bool last = false;       // the folder itself
    for (std::size_t at = 1; at <= path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return {};  // taken as the system takes it, not judged here
        const std::string above = level.empty() ? "/" : level;
        level += "/" + part;
        struct stat st {};
        const bool there = ::lstat(level.c_str(), &st) == 0;
        last = false;
        if (renamed_out_of(above, level).empty()) {
            if (!there) return {};
            continue;
        }
        renamable = last = true;
        // The folder was opened by this path a moment ago.
        if (!there) break;
        if (S_ISLNK(st.st_mode))
            return "the folder " + level + " is a link in " + above +
                   ", where another user may change it, and such a link is not followed";
    }
    if (!renamable) return {};
    // One look at the name: where the folder itself may be renamed, what
    // stands there now, not followed, must be the folder held.
    struct stat named {};
    struct stat held {};
    const int looked = last ? ::lstat(path.c_str(), &named) : ::stat(path.c_str(), &named);
    if (looked != 0 || ::fstat(folder_fd, &held) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return "the folder " + path + " was changed by another user as it was opened";
    return {};
}

}  // namespace kelvara::core::file_safety

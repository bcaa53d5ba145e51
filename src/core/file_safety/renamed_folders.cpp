#include "core/file_safety/renamed_folders.h"

#include <sys/stat.h>
#include <unistd.h>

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

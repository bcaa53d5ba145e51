// Removing the temporaries that no writer holds any more.
#include "core/file_safety/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kelvara::core::file_safety {

namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool is_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the text is `count` characters that all pass `ok`.
template <class Ok>
bool all_of(std::string_view text, std::size_t count, Ok ok) {
    if (text.size() != count) return false;
    for (char c : text)
        if (!ok(c)) return false;
    return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in the folder is the file open at fd.
bool name_is(int folder_fd, const char* name, int fd) {
    struct stat by_fd, by_name;
    return ::fstat(fd, &by_fd) == 0 && ::fstatat(folder_fd, name, &by_name, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_file(by_fd, by_name);
}

}  // namespace

bool is_temporary_name(std::string_view name) {
    constexpr std::string_view OWN = ".kelvara-", END = ".tmp";
    if (!name.starts_with('.') || !name.ends_with(END)) return false;
    name.remove_suffix(END.size());
    if (name.starts_with(OWN) && all_of(name.substr(OWN.size()), 12, is_hex)) return true;
    constexpr std::size_t TAG = 6;
    if (name.size() < 1 + 1 + OWN.size() + TAG) return false;
    const std::string_view tag = name.substr(name.size() - TAG);
    const std::string_view before = name.substr(0, name.size() - TAG);
    return all_of(tag, TAG, is_alnum) && before.ends_with(OWN) && before.size() > OWN.size() + 1;
}

namespace {

// Calls `remove(list_fd, name, fd)` for each entry of the folder whose name
// `matches`, opened with `open_flags` (never following a link at the name),
// that is this user's and that this process could lock: the lock is held
// across the removal, so a writer that makes an entry of this name
// meanwhile waits and then finds it gone.
void for_each_unlocked(int folder_fd, const std::function<bool(std::string_view name)>& matches, int open_flags,
                       const std::function<bool(const struct stat& st)>& kind,
                       const std::function<void(int list_fd, const char* name, int fd)>& remove) noexcept {
    const int list_fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return;
    DIR* dir = ::fdopendir(list_fd);
    if (dir == nullptr) {
        ::close(list_fd);
        return;
    }
    const uid_t me = ::geteuid();
    try {
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (!matches(name)) continue;
            const int fd = ::openat(list_fd, name, open_flags | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat st;
            if (::fstat(fd, &st) == 0 && kind(st) && st.st_uid == me && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                name_is(list_fd, name, fd))
                remove(list_fd, name, fd);
            ::close(fd);
        }
    } catch (...) {
        // A name the predicate could not judge ends the sweep: it is an aid.
    }
    ::closedir(dir);
}

}  // namespace

void remove_unlocked(int folder_fd, const std::function<bool(std::string_view name)>& matches) noexcept {
    // Never waits on a pipe or takes a terminal.
    for_each_unlocked(
        folder_fd, matches, O_RDONLY | O_NONBLOCK | O_NOCTTY, [](const struct stat& st) { return S_ISREG(st.st_mode); },
        [](int list_fd, const char* name, int) { ::unlinkat(list_fd, name, 0); });
}

namespace {

// Whether the folder held open by fd holds nothing but ordinary files of
// this user's whose names `own_names` takes: what the program leaves in a
// scratch folder of its own, and nothing a person keeps.
bool holds_only_own_files(int folder_fd, const std::function<bool(std::string_view name)>& own_names) {
    const int list_fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return false;
    DIR* dir = ::fdopendir(list_fd);
    if (dir == nullptr) {
        ::close(list_fd);
        return false;
    }
    bool own = true;
    while (const dirent* entry = own ? ::readdir(dir) : nullptr) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        own = own_names(name) && ::fstatat(folder_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
              S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    }
    ::closedir(dir);
    return own;
}

}  // namespace

bool others_may_rename_in(int folder_fd) noexcept {
    struct stat st;
    if (::fstat(folder_fd, &st) != 0) return true;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return true;
    return (st.st_mode & 022) != 0 && (st.st_mode & S_ISVTX) == 0;
}

void remove_scratch_folders(int parent_fd, const std::function<bool(std::string_view name)>& matches,
                            const std::function<bool(std::string_view name)>& own_names) noexcept {
    if (others_may_rename_in(parent_fd)) return;
    const auto made_here = [](const struct stat& st) { return S_ISDIR(st.st_mode) && (st.st_mode & 07777) == 0700; };
    for_each_unlocked(parent_fd, matches, O_RDONLY | O_DIRECTORY, made_here,
                      [&own_names](int list_fd, const char* name, int fd) {
                          bool own = false;
                          try {
                              own = holds_only_own_files(fd, own_names);
                          } catch (...) {
                              // A name the predicate could not judge keeps the folder.
                          }
                          if (!own) return;
                          remove_unlocked(fd, [](std::string_view) { return true; });
                          ::unlinkat(list_fd, name, AT_REMOVEDIR);
                      });
}

void remove_leftover_temporaries(int folder_fd) noexcept { remove_unlocked(folder_fd, is_temporary_name); }

bool lock_new_temporary(int folder_fd, const std::string& name, int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        return true;
    }
    return name_is(folder_fd, name.c_str(), fd);
}

}  // namespace kelvara::core::file_safety

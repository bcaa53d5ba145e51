#include "config/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace kelvara::config {

namespace fs = std::filesystem;

namespace {

std::string env_nonempty(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string();
}

// HOME, else the account's home folder, else "~" unexpanded.
std::string home_folder() {
    std::string home = env_nonempty("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return "~";
}

// Ends the move at the first file-system error, before anything is deleted.
struct MoveStopped {};

void check(const std::error_code& ec) {
    if (ec) throw MoveStopped{};
}

// True when nothing, file or folder, has the name; a status that cannot be
// read is no answer, so it stops the move rather than count as either.
bool name_free(const fs::path& p) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found) return true;
    check(ec);
    return false;
}

// Makes dest and its missing parents, each 0700 whatever the umask: they
// hold the user's own files, as the data folder's levels do.
void make_private_folders(const fs::path& dest) {
    std::error_code ec;
    if (fs::is_directory(dest, ec)) return;
    if (dest.has_parent_path() && dest.parent_path() != dest) make_private_folders(dest.parent_path());
    if (::mkdir(dest.c_str(), 0700) != 0 && errno != EEXIST) throw MoveStopped{};
}

// A descriptor closed when it goes.
struct Held {
    int fd = -1;
    explicit Held(int f) : fd(f) {}
    ~Held() {
        if (fd >= 0) ::close(fd);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

// The folder `name` in the folder at, opened only when it is a folder of
// this user's reached without a link (a link, a pipe, another user's folder
// are refused without waiting); -1 otherwise. What another user can reach
// must not be moved from: his link would hand over a folder of hers from
// anywhere, and his own folder would hand his files to her.
int open_own_folder(int at, const char* name) {
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether path is a folder of this user's, not a link.
bool own_folder(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The names in the held folder; false when it cannot be listed.
bool list_names(int folder_fd, std::vector<std::string>* names) {
    const int listed = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        if (listed >= 0) ::close(listed);
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names->emplace_back(name);
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    return whole;
}

// Top-down walk through the held folder src, every level reached through
// the one above it, so that no folder put at a name meanwhile is walked: the
// files, then each sub-folder before the ones below it. What is not this
// user's, and a folder that cannot be listed or opened as hers, is passed
// over, but the walk is then incomplete: the former folder must not be
// deleted afterwards. Returns false in that case.
bool move_folder(int src, const fs::path& dest) {
    make_private_folders(dest);
    std::vector<std::string> names;
    if (!list_names(src, &names)) return false;
    bool complete = true;
    std::vector<std::string> subfolders;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(src, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) throw MoveStopped{};
        if (st.st_uid != ::geteuid()) {
            complete = false;
            continue;
        }
        // Links are not followed: they are moved like files.
        if (S_ISDIR(st.st_mode)) {
            subfolders.push_back(name);
            continue;
        }
        const fs::path target = dest / name;
        if (!name_free(target)) continue;
        if (::renameat(src, name.c_str(), AT_FDCWD, target.c_str()) != 0) throw MoveStopped{};
    }
    for (const std::string& name : subfolders) {
        const Held sub(open_own_folder(src, name.c_str()));
        complete = sub.fd >= 0 && move_folder(sub.fd, dest / name) && complete;
    }
    return complete;
}

// Removes what the held folder holds, through it, sub-folders first.
bool remove_content(int folder_fd) {
    std::vector<std::string> names;
    if (!list_names(folder_fd, &names)) return false;
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (S_ISDIR(st.st_mode)) {
            const Held sub(open_own_folder(folder_fd, name.c_str()));
            if (sub.fd < 0 || !remove_content(sub.fd)) return false;
            if (::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR) != 0) return false;
        } else if (::unlinkat(folder_fd, name.c_str(), 0) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void move_old_data(const std::string& newer, const std::string& older) {
    const fs::path former(older);
    const fs::path maker = former.parent_path();
    const std::string former_name = former.filename().string();
    const std::string maker_name = maker.filename().string();
    const Held base(::open(maker.parent_path().empty() ? "." : maker.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (base.fd < 0 || maker_name.empty() || former_name.empty()) return;
    // Both former levels are the user's own, reached without a link, and
    // are held from here on: whatever is put at their names meanwhile is
    // neither walked nor removed.
    const Held maker_held(open_own_folder(base.fd, maker_name.c_str()));
    if (maker_held.fd < 0) return;
    const Held former_held(open_own_folder(maker_held.fd, former_name.c_str()));
    if (former_held.fd < 0) return;
    try {
        // The user's files go only into folders of hers.
        const fs::path into(newer);
        const auto foreign = [](const fs::path& level) {
            struct stat st {};
            return ::lstat(level.c_str(), &st) == 0 && !own_folder(level);
        };
        if (foreign(into) || (into.has_parent_path() && foreign(into.parent_path()))) return;
        make_private_folders(into);
        if (!own_folder(into) || (into.has_parent_path() && !own_folder(into.parent_path()))) return;
        // Deleting after an incomplete walk would delete the user's files
        // that were never moved; the next request tries again.
        if (!move_folder(former_held.fd, into)) return;
        if (!remove_content(former_held.fd)) return;
        // Only while the names still hold the folders that were emptied.
        struct stat held {};
        struct stat named {};
        if (::fstat(former_held.fd, &held) != 0 ||
            ::fstatat(maker_held.fd, former_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            held.st_ino != named.st_ino || held.st_dev != named.st_dev)
            return;
        if (::unlinkat(maker_held.fd, former_name.c_str(), AT_REMOVEDIR) != 0) return;
        // The maker level goes only when nothing else is in it.
        if (::fstat(maker_held.fd, &held) == 0 &&
            ::fstatat(base.fd, maker_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            ::unlinkat(base.fd, maker_name.c_str(), AT_REMOVEDIR);
    } catch (const MoveStopped&) {
        // Whatever was moved stays moved; the next request resumes.
    }
}

DataFolderParts data_folder_parts() {
    fs::path base;
    std::string appdata = env_nonempty("APPDATA");
    if (!appdata.empty()) {
        base = appdata;
    } else {
        std::string home = home_folder();
        std::string xdg = env_nonempty("XDG_DATA_HOME");
        base = xdg.empty() ? fs::path(home) / ".local" / "share" : fs::path(xdg);
    }
    fs::path data = base / MAKER_FOLDER / PRODUCT_FOLDER;
    fs::path former = base / "Taverlinden" / "Fenmark";
    move_old_data(data.string(), former.string());
    return {base.string(), data.string()};
}

std::string data_folder() { return data_folder_parts().folder; }

}  // namespace kelvara::config

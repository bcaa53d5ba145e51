#include "ui/main_window/private_scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>

#include "core/file_safety/leftovers.h"

namespace kelvara::ui::main_window {

namespace {

// A form no QTemporaryDir takes: those of a program named Kelvara are
// "Kelvara-" and six characters (a running window's own, a test's), which
// may be in use, so the sweep of folders left by windows ended outright
// matches this form alone.
constexpr std::string_view PREFIX = "kelvara-settings-";

}  // namespace

bool detail::is_scratch_name(std::string_view name) {
    if (name.size() != PREFIX.size() + 6 || !name.starts_with(PREFIX)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(PREFIX.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

bool detail::is_scratch_file_name(std::string_view name) {
    for (const std::string_view store : SCRATCH_STORES) {
        if (!name.starts_with(store)) continue;
        const std::string_view rest = name.substr(store.size());
        // Qt's lock beside the file, and the file it writes before it
        // renames it over the store: the name, a point and six letters or
        // digits.
        if (rest.empty() || rest == ".lock") return true;
        if (rest.size() == 7 && rest.front() == '.' &&
            std::all_of(rest.begin() + 1, rest.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            }))
            return true;
    }
    return false;
}

PrivateScratch::PrivateScratch() {
    namespace fs = core::file_safety;
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    parent_fd_ = ::open(temp.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Those of windows that ended without removing theirs: a live one's
    // is locked, and only what a window provably made is touched.
    if (parent_fd_ >= 0) fs::remove_scratch_folders(parent_fd_, detail::is_scratch_name, detail::is_scratch_file_name);
    for (int attempt = 0; attempt < 10 && fd_ < 0; ++attempt) {
        QByteArray name = temp + "/" + QByteArray(PREFIX.data(), static_cast<qsizetype>(PREFIX.size())) + "XXXXXX";
        // Made and registered as one step: a signal that ends the process
        // meanwhile finds it registered.
        const fs::SignalsHeld held;
        if (::mkdtemp(name.data()) == nullptr) return;
        const std::string made = name.toStdString();
        base_ = made.substr(made.rfind('/') + 1);
        // Registered before it is locked: once locked, a signal that ends
        // the process on any thread removes it.
        live_folder_.emplace(parent_fd_ >= 0 ? parent_fd_ : AT_FDCWD, parent_fd_ >= 0 ? base_ : made, true);
        const int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Still the folder mkdtemp made: this user's and closed to others.
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
            live_folder_.reset();
            if (fd >= 0) ::close(fd);
            continue;
        }
        if (parent_fd_ < 0) {
            // A temporary folder this user cannot list: no remover lists
            // it either.
            (void)::flock(fd, LOCK_EX);
        } else if (!fs::lock_new_temporary(parent_fd_, base_, fd)) {
            // A remover took the new folder before its lock, or another
            // user put his own at its name: not this one's.
            live_folder_.reset();
            ::close(fd);
            continue;
        }
        fd_ = fd;
    }
    if (fd_ < 0) return;
    // Reached as held through /proc, which Qt then opens by name.
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    struct stat held {};
    struct stat through {};
    if (::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &through) == 0 && through.st_ino == held.st_ino &&
        through.st_dev == held.st_dev)
        path_ = QString::fromStdString(path);
}

QString PrivateScratch::filePath(const QString& name) {
    if (fd_ >= 0 && !name.isEmpty() && !name.contains(QLatin1Char('/'))) {
        // Qt's own lock beside the file too, which it holds while it writes.
        for (const QString& entry : {name, name + QStringLiteral(".lock")}) {
            const std::string own = QFile::encodeName(entry).toStdString();
            if (std::find(registered_.begin(), registered_.end(), own) != registered_.end()) continue;
            registered_.push_back(own);
            live_files_.emplace_back(fd_, own);
        }
    }
    return path_ + QLatin1Char('/') + name;
}

PrivateScratch::~PrivateScratch() {
    if (fd_ >= 0) {
        const int listed = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir))
                if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                    names.emplace_back(entry->d_name);
            ::closedir(dir);
            for (const std::string& n : names) ::unlinkat(fd_, n.c_str(), 0);
        } else if (listed >= 0) {
            ::close(listed);
        }
        // Only while its name still holds this folder: another user's put
        // there stays his.
        struct stat held {};
        struct stat named {};
        if (parent_fd_ >= 0 && ::fstat(fd_, &held) == 0 &&
            ::fstatat(parent_fd_, base_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlinkat(parent_fd_, base_.c_str(), AT_REMOVEDIR);
    }
    // Dropped before the descriptors they name are closed, which another
    // thread may be given again at once.
    live_files_.clear();
    live_folder_.reset();
    if (fd_ >= 0) ::close(fd_);
    if (parent_fd_ >= 0) ::close(parent_fd_);
}

}  // namespace kelvara::ui::main_window

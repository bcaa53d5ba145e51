#include "core/file_safety/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "core/file_safety/leftovers.h"
#include "core/file_safety/live_temporaries.h"
#include "core/file_safety/target_file.h"

namespace kelvara::core::file_safety {

namespace {

constexpr mode_t FOLDER_MODE = 0700;
constexpr mode_t FILE_MODE = 0600;

std::string level_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string system_refusal(const std::string& path, const char* doing, int err) {
    return path + " could not be " + doing + ": " + std::strerror(err);
}

std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The sentence against a folder or file that is not this user's own, or
// empty. A link is told as a link whoever owns it: its target is what the
// name would lead to.
std::string not_own(const std::string& path, const struct stat& st, bool folder) {
    if (S_ISLNK(st.st_mode)) return path + " is a link";
    if (folder && !S_ISDIR(st.st_mode)) return path + " is not a folder";
    if (!folder && !S_ISREG(st.st_mode)) return path + " is not an ordinary file";
    if (st.st_uid != ::geteuid()) return path + " belongs to another user";
    // A second name may be another user's, made in a folder both write in
    // to reach this user's other file (where the kernel lets anyone link
    // to a file they cannot write); which name is the program's own cannot
    // be told, so neither is written through.
    if (!folder && st.st_nlink > 1) return path + " has other names (hard links), so it is not written through";
    return {};
}

// Narrows the bits of the open folder or file to mode through its
// descriptor, which names what was checked whatever has happened to its path
// since; the bits are read back, for a file system may keep others. The
// sentence of a refusal, else empty.
std::string narrowed(int fd, const std::string& path, const struct stat& st, mode_t mode) {
    if ((st.st_mode & 07777) == mode) return {};
    if (::fchmod(fd, mode) != 0) return system_refusal(path, "made private", errno);
    struct stat now {};
    if (::fstat(fd, &now) != 0) return system_refusal(path, "read", errno);
    if ((now.st_mode & 07777) != mode) return path + " could not be made private: its mode stays " + mode_text(now.st_mode);
    return {};
}

// The sentence against what stands at name in the folder, after an open
// that did not reach it as the kind asked for: a link, another kind of
// entry, or the system's error.
std::string open_refusal(int folder_fd, const char* name, const std::string& path, int err, bool folder) {
    struct stat st {};
    if (::fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (std::string why = not_own(path, st, folder); !why.empty()) return why;
    }
    return system_refusal(path, "opened", err);
}

// Makes the missing folders of base, each 0700, and opens it.
int open_base(const std::string& base, std::string& refusal) {
    const int fd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) {
        if (fd < 0) refusal = system_refusal(base, "opened", errno);
        return fd;
    }
    std::string parent = base;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const std::size_t slash = parent.rfind('/');
    const std::string up = slash == std::string::npos ? "." : slash == 0 ? "/" : parent.substr(0, slash);
    if (up != parent) {
        Fd above(open_base(up, refusal));
        if (above.get() < 0) return -1;
    }
    if (::mkdir(base.c_str(), FOLDER_MODE) != 0 && errno != EEXIST) {
        refusal = system_refusal(base, "made", errno);
        return -1;
    }
    const int made = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (made < 0) refusal = system_refusal(base, "opened", errno);
    return made;
}

}  // namespace

PrivatePlace private_folder(const std::string& base, const std::vector<std::string>& own) {
    PrivatePlace place;
    place.path = base;
    Fd folder(open_base(base, place.refusal));
    if (folder.get() < 0) {
        if (place.refusal.empty()) place.refusal = system_refusal(base, "opened", errno);
        return place;
    }
    struct stat st {};
    if (own.empty()) {
        if (::fstat(folder.get(), &st) != 0) {
            place.refusal = system_refusal(base, "read", errno);
        } else if (st.st_uid != ::geteuid()) {
            place.refusal = base + " belongs to another user";
        } else if ((st.st_mode & 077) != 0) {
            place.refusal = base + " may be entered by other users";
        }
        return place;
    }
    for (const std::string& name : own) {
        place.path = level_path(place.path, name);
        if (::mkdirat(folder.get(), name.c_str(), FOLDER_MODE) != 0 && errno != EEXIST) {
            place.refusal = system_refusal(place.path, "made", errno);
            return place;
        }
        // Opened for reading, not as a mere path, so that its bits can be
        // changed through the descriptor, which needs no /proc.
        Fd next(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (next.get() < 0) {
            place.refusal = open_refusal(folder.get(), name.c_str(), place.path, errno, true);
            return place;
        }
        if (::fstat(next.get(), &st) != 0) {
            place.refusal = system_refusal(place.path, "read", errno);
            return place;
        }
        if (std::string why = not_own(place.path, st, true); !why.empty()) {
            place.refusal = std::move(why);
            return place;
        }
        if (std::string why = narrowed(next.get(), place.path, st, FOLDER_MODE); !why.empty()) {
            place.refusal = std::move(why);
            return place;
        }
        folder = std::move(next);
    }
    return place;
}

std::string private_folder_refusal(const std::string& base, const std::vector<std::string>& own) {
    if (base.empty() || base.front() != '/') return base + " is not an absolute path";
    Fd folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (folder.get() < 0) return system_refusal(base, "opened", errno);
    std::string path = base;
    struct stat st {};
    if (own.empty()) {
        if (::fstat(folder.get(), &st) != 0) return system_refusal(base, "read", errno);
        if (st.st_uid != ::geteuid()) return base + " belongs to another user";
        if ((st.st_mode & 077) != 0) return base + " may be entered by other users";
        return {};
    }
    for (const std::string& name : own) {
        path = level_path(path, name);
        Fd next(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (next.get() < 0) return open_refusal(folder.get(), name.c_str(), path, errno, true);
        if (::fstat(next.get(), &st) != 0) return system_refusal(path, "read", errno);
        if (std::string why = not_own(path, st, true); !why.empty()) return why;
        if ((st.st_mode & 077) != 0) return path + " may be entered by other users";
        folder = std::move(next);
    }
    return {};
}

PrivatePlace made_folder(const std::string& folder) {
    PrivatePlace place;
    place.path = folder;
    Fd made(open_base(folder, place.refusal));
    if (made.get() < 0 && place.refusal.empty()) place.refusal = system_refusal(folder, "opened", errno);
    return place;
}

HeldFolder::HeldFolder(std::string path) : path_(std::move(path)) {
    // Read access, not a mere path, so that its bits can be narrowed and it
    // can be forced to disk through the descriptor. A link at the folder's
    // name (a settings folder kept elsewhere) is followed, as the history's
    // folder is: what is judged is the folder held, whoever named it.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0) return;
    const int err = errno;
    if (err == ENOENT) {
        missing_ = true;
        return;
    }
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) refusal_ = not_own(path_, st, true);
    if (refusal_.empty()) refusal_ = system_refusal(path_, "opened", err);
}

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
}

HeldFolder::HeldFolder(HeldFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      missing_(other.missing_),
      path_(std::move(other.path_)),
      refusal_(std::move(other.refusal_)) {}

std::string HeldFolder::file_path(const std::string& name) const { return level_path(path_, name); }

std::string HeldFolder::made_private() {
    if (fd_ < 0) return refusal_.empty() ? system_refusal(path_, "opened", ENOENT) : refusal_;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return refusal_ = system_refusal(path_, "read", errno);
    if (refusal_ = not_own(path_, st, true); !refusal_.empty()) return refusal_;
    return refusal_ = narrowed(fd_, path_, st, FOLDER_MODE);
}

int open_private_file_at(int folder_fd, const std::string& name, const std::string& path, int flags,
                         std::string* refusal) {
    if (refusal != nullptr) refusal->clear();
    const auto refuse = [refusal](std::string why, int err) {
        if (refusal != nullptr) *refusal = std::move(why);
        errno = err;
        return -1;
    };
    // Never waits (a pipe at the name would hold the open until a writer
    // came) and truncates nothing before the file is known to be the user's.
    Fd fd(::openat(folder_fd, name.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, FILE_MODE));
    if (fd.get() < 0) {
        const int err = errno;
        struct stat st {};
        if (::fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (std::string why = not_own(path, st, false); !why.empty()) return refuse(std::move(why), err);
        }
        errno = err;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return -1;
    if (std::string why = not_own(path, st, false); !why.empty()) return refuse(std::move(why), EPERM);
    if ((flags & O_NONBLOCK) == 0) {
        const int status = ::fcntl(fd.get(), F_GETFL);
        if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return -1;
    }
    if (std::string why = narrowed(fd.get(), path, st, FILE_MODE); !why.empty()) return refuse(std::move(why), EPERM);
    // Last, once every check has passed: a refused file keeps its bytes.
    if ((flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY && ::ftruncate(fd.get(), 0) != 0) return -1;
    return fd.release();
}

int open_private_file(const std::string& path, int flags, std::string* refusal) {
    return open_private_file_at(AT_FDCWD, path, path, flags, refusal);
}

namespace {

// A fresh temporary file beside the name, 0600: a name nobody can guess,
// made with O_EXCL and tried anew on a collision, so that what stands at a
// taken name (another writer's temporary, on another host sharing the
// folder or in another PID namespace) is neither used nor removed. Locked
// for its life through lock_fd, which outlives the writing descriptor, so
// that a sweep of leftovers passes it by; -1 and errno or refusal if none
// could be made.
int new_private_temporary(int folder_fd, const std::string& path, std::string& temp, Fd& lock_fd,
                          std::optional<LiveTemporary>& live, std::string* refusal) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = ".kelvara-" + random_tag() + ".tmp";
        Fd fd;
        {
            // An interruption between the creation and the registration
            // would leave the file behind.
            const SignalsHeld held;
            fd = Fd(open_private_file_at(folder_fd, temp, path, O_WRONLY | O_CREAT | O_EXCL, refusal));
            if (fd.get() >= 0) live.emplace(folder_fd, temp);
        }
        if (fd.get() < 0) {
            if (errno == EEXIST && refusal->empty()) continue;
            return -1;
        }
        if (!lock_new_temporary(folder_fd, temp, fd.get())) {
            // A remover of leftovers took the name between its creation and
            // the lock: the file there is not this writer's any more.
            live.reset();
            continue;
        }
        lock_fd = Fd(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
        if (lock_fd.get() < 0) {
            const int err = errno;
            ::unlinkat(folder_fd, temp.c_str(), 0);
            live.reset();
            errno = err;
            return -1;
        }
        return fd.release();
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

Replaced replace_private_file_at(int folder_fd, const std::string& name, const std::string& path,
                                 std::string_view bytes) {
    Replaced out;
    const auto failed = [&out](int err) {
        out.error = err;
        return out;
    };
    if (folder_fd == AT_FDCWD) {
        // The temporary file, the rename and the flush all go through the
        // folder opened once.
        const std::size_t slash = name.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
        const Fd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (opened.get() < 0) return failed(errno);
        return replace_private_file_at(opened.get(), slash == std::string::npos ? name : name.substr(slash + 1), path,
                                       bytes);
    }
    if (out.refusal = private_file_refusal_at(folder_fd, name, path); !out.refusal.empty()) return out;
    // Temporaries of writers that ended outright (a crash, a power cut):
    // none is locked any more.
    remove_leftover_temporaries(folder_fd);
    std::string temp;
    Fd lock;
    std::optional<LiveTemporary> live;
    Fd fd(new_private_temporary(folder_fd, path, temp, lock, live, &out.refusal));
    if (fd.get() < 0) return out.refusal.empty() ? failed(errno) : out;
    const auto undone = [folder_fd, &temp, &failed](int err) {
        ::unlinkat(folder_fd, temp.c_str(), 0);
        return failed(err);
    };
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return undone(errno);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (const int err = flush_to_disk(fd.get()); err != 0) return undone(err);
    if (::close(fd.release()) != 0) return undone(errno);
    // Judged again at the last moment: what another user may have put at
    // the name since is neither replaced nor followed.
    if (out.refusal = private_file_refusal_at(folder_fd, name, path); !out.refusal.empty()) {
        ::unlinkat(folder_fd, temp.c_str(), 0);
        return out;
    }
    if (::renameat(folder_fd, temp.c_str(), folder_fd, name.c_str()) != 0) return undone(errno);
    // The new name lives in the folder: until the folder reaches the disk
    // too, a power cut after the rename may bring back the old file, or
    // none. Not a failure: the file is replaced by then.
    detail::call_fsync(folder_fd);
    return out;
}

Replaced replace_private_file(const std::string& path, std::string_view bytes) {
    return replace_private_file_at(AT_FDCWD, path, path, bytes);
}

std::string private_file_refusal_at(int folder_fd, const std::string& name, const std::string& path) {
    struct stat st {};
    if (::fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return not_own(path, st, false);
}

std::string private_file_refusal(const std::string& path) { return private_file_refusal_at(AT_FDCWD, path, path); }

}  // namespace kelvara::core::file_safety

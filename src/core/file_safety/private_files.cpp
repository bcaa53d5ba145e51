#include "core/file_safety/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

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
    return {};
}

// Bits changed through the descriptor's own entry, which names the folder
// that was checked whatever has happened to its path since.
void narrow(int fd, const struct stat& st, mode_t mode) {
    if ((st.st_mode & 07777) == mode) return;
    const std::string own = "/proc/self/fd/" + std::to_string(fd);
    (void)::chmod(own.c_str(), mode);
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
        Fd next(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0 || ::fstat(next.get(), &st) != 0) {
            place.refusal = system_refusal(place.path, "opened", errno);
            return place;
        }
        if (std::string why = not_own(place.path, st, true); !why.empty()) {
            place.refusal = std::move(why);
            return place;
        }
        narrow(next.get(), st, FOLDER_MODE);
        folder = std::move(next);
    }
    return place;
}

PrivatePlace made_folder(const std::string& folder) {
    PrivatePlace place;
    place.path = folder;
    Fd made(open_base(folder, place.refusal));
    if (made.get() < 0 && place.refusal.empty()) place.refusal = system_refusal(folder, "opened", errno);
    return place;
}

int open_private_file(const std::string& path, int flags, std::string* refusal) {
    if (refusal != nullptr) refusal->clear();
    Fd fd(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, FILE_MODE));
    if (fd.get() < 0) {
        const int err = errno;
        struct stat st {};
        if (err == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && refusal != nullptr)
            *refusal = path + " is a link";
        errno = err;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return -1;
    if (std::string why = not_own(path, st, false); !why.empty()) {
        if (refusal != nullptr) *refusal = std::move(why);
        errno = EPERM;
        return -1;
    }
    if ((st.st_mode & 07777) != FILE_MODE) (void)::fchmod(fd.get(), FILE_MODE);
    return fd.release();
}

std::string private_file_refusal(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return not_own(path, st, false);
}

}  // namespace kelvara::core::file_safety

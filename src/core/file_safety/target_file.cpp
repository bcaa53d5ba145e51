// The target's folder opened once, and the temporary file beside the target.
#include "core/file_safety/target_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <string_view>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/fsync_seam.h"
#include "core/file_safety/leftovers.h"
#include "core/file_safety/path_guard.h"
#include "core/file_safety/renamed_folders.h"

namespace kelvara::core::file_safety {

namespace {

std::atomic<FsyncFunction> fsync_hook{nullptr};

// The most links followed from the path to the file it finally names.
constexpr int TARGET_FILE_MAX_LINKS = 40;

std::string in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

[[noreturn]] void raise_planted_link(const std::string& shown, const std::string& why);

// Opens a folder only to work inside it: no read permission is needed, as
// none is for creating a file in it by name. Opened level by level, so that
// no link at a level another user may change is followed, even one put
// there as the folder is opened.
int open_folder(const std::string& folder, const std::string& shown) {
    std::string refusal;
    const int fd = open_folder_by_levels(folder.empty() ? "." : folder, &refusal);
    if (fd < 0 && !refusal.empty()) raise_planted_link(shown, refusal);
    if (fd < 0) raise_os_error(errno, shown);
    return fd;
}

std::optional<std::string> link_at(int folder_fd, const std::string& name) {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlinkat(folder_fd, name.c_str(), buf.data(), buf.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

// Whether the folder lies in the process table (/proc), whose links to a
// process's descriptors name pipes and sockets as no path.
bool in_process_table(int folder_fd) {
    struct statfs fs {};
    return ::fstatfs(folder_fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Shows the guard the target where it really lies: the opened folder's own
// location, not the path's words.
void show_guard(int folder_fd, const std::string& folder, const std::string& name) {
    if (!confined()) return;
    const std::optional<std::string> real = descriptor_location(folder_fd);
    const std::string where = real ? *real : resolved_path(folder.empty() ? "." : folder);
    check_confinement(where == "/" ? "/" + name : where + "/" + name, folder_fd);
}

// "user <login>", or "another user (uid N)" for a uid without a login.
std::string whose(uid_t uid) {
    const passwd* owner = ::getpwuid(uid);
    return owner != nullptr && owner->pw_name != nullptr ? std::string("user ") + owner->pw_name
                                                         : "another user (uid " + std::to_string(uid) + ")";
}

// Whether someone but this user and the superuser may write in the folder:
// its owner, or anyone its write bits let in.
bool others_may_write(const struct stat& folder) {
    return (folder.st_uid != ::geteuid() && folder.st_uid != 0) || (folder.st_mode & 022) != 0;
}

// The sentence of an existing target this user may not replace because it
// is another user's, in a folder that user owns, one where only a file's
// owner may replace it (the sticky bit) or one others may write in; empty
// when it is not so, and the target is only read-only or open elsewhere.
std::string another_users_target(int folder_fd, const std::string& shown, const struct stat& st) {
    struct stat folder {};
    if (st.st_uid == ::geteuid() || ::fstat(folder_fd, &folder) != 0) return {};
    const std::string where = detail::folder_of(shown);
    const std::string file = detail::file_name_of(shown);
    if (folder.st_uid == st.st_uid)
        return file + " could not be replaced: it is a file of " + whose(st.st_uid) + " in " + where +
               ", a folder of that user's. Choose another folder.";
    if ((folder.st_mode & S_ISVTX) != 0)
        return file + " could not be replaced: it is a file of " + whose(st.st_uid) + " in " + where +
               ", where only a file's owner may replace it. Choose another folder.";
    if (others_may_write(folder))
        return file + " could not be replaced: it is a file of " + whose(st.st_uid) + " in " + where +
               ", a folder other users may write in. Choose another folder.";
    return {};
}

// Who put a file at a name of the write's: another program of this user's
// own, or the other user by name.
std::string replacer(uid_t uid) { return uid == ::geteuid() ? std::string("another program") : whose(uid); }

// Whether a write to the existing file must be refused: this user may
// write the folder (else the folder's own refusal is the truer message) but
// not the file. The superuser may write any file, so for it a file with
// all write bits off stands for a read-only one.
bool read_only(int folder_fd, const std::string& name, const struct stat& st) {
    if (::faccessat(folder_fd, ".", W_OK, AT_EACCESS) != 0) return false;
    if (::geteuid() == 0) return (st.st_mode & 0222) == 0;
    if (::faccessat(folder_fd, name.c_str(), W_OK, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EPERM;
}

// The kernel follows a link in a sticky folder that anyone may write in
// (/tmp) only for the link's owner or the folder's; since the program
// follows links itself, it keeps a stricter rule: in a folder someone else
// may write in, a link of anyone but this user and the superuser is not
// followed (the folder's owner included: in a folder of his, his link
// would have a save replace whatever file of hers it points to), nor any
// link where someone else may put another at its name (a folder of his, or
// one others may write in without the sticky bit). The sentence of the
// refusal, else empty.
std::string planted_link(int folder_fd, const std::string& folder_name, const struct stat& link) {
    struct stat folder {};
    if (::fstat(folder_fd, &folder) != 0 || !others_may_write(folder)) return {};
    const bool trusted_link = link.st_uid == ::geteuid() || link.st_uid == 0;
    const bool replaceable = (folder.st_uid != ::geteuid() && folder.st_uid != 0) || (folder.st_mode & S_ISVTX) == 0;
    if (trusted_link && !replaceable) return {};
    const std::string where = folder_name.empty() ? std::string(".") : folder_name;
    const std::string kind = (folder.st_mode & 022) != 0 ? ", a folder anyone may write in"
                                                         : ", a folder " + whose(folder.st_uid) + " owns";
    return trusted_link ? "it is a link in " + where + kind + ", where another user may put his own at its name, " +
                              "and such a link is not followed"
                        : "it is a link that another user made in " + where + kind + ", and such a link is not followed";
}

[[noreturn]] void raise_planted_link(const std::string& shown, const std::string& why) {
    throw OsErrorWith<OSError>(why + ": " + repr_text(shown), OsErrorInfo{std::nullopt, why, shown});
}

}  // namespace

void set_fsync_for_tests(FsyncFunction f) noexcept { fsync_hook.store(f); }

int detail::call_fsync(int fd) {
    const FsyncFunction f = fsync_hook.load();
    return f != nullptr ? f(fd) : ::fsync(fd);
}

// A file system that cannot flush at all (EINVAL, EROFS: some virtual and
// network drives) is no refusal; saving goes on as it would without it.
int flush_to_disk(int fd) {
    if (detail::call_fsync(fd) == 0) return 0;
    const int err = errno;
    return err == EINVAL || err == EROFS ? 0 : err;
}

int open_for_writer(const std::string& path, int flags) {
    constexpr std::string_view OWN = "/proc/self/fd/";
    const bool own = path.starts_with(OWN) && path.size() > OWN.size() &&
                     path.find_first_not_of("0123456789", OWN.size()) == std::string::npos;
    return ::open(path.c_str(), flags | O_CLOEXEC | (own ? 0 : O_NOFOLLOW), 0666);
}

void raise_not_a_file(const std::string& shown) {
    throw OsErrorWith<OSError>(std::string(NOT_A_FILE) + ": " + repr_text(shown),
                               OsErrorInfo{std::nullopt, std::string(NOT_A_FILE), shown});
}

std::string locked_sentence(const std::string& shown) {
    return detail::file_name_of(shown) +
           " could not be replaced: it is open in another program or read-only. Close it and try again.";
}

TargetFile TargetFile::reach(const std::string& path, const std::string& shown, std::string* reached,
                             std::optional<struct stat>& found) {
    if (path.find('\0') != std::string::npos) throw ValueError("embedded null byte");
    std::string p = path;
    for (int links = 0;; ++links) {
        if (reached != nullptr) *reached = p;
        TargetFile t;
        t.shown_ = shown;
        t.folder_ = detail::folder_of(p);
        t.name_ = detail::file_name_of(p);
        t.folder_fd_ = open_folder(t.folder_, shown);
        if (t.name_.empty() || t.name_ == "." || t.name_ == "..") raise_os_error(EISDIR, shown);
        struct stat st;
        const bool exists = ::fstatat(t.folder_fd_, t.name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists && errno != ENOENT) raise_os_error(errno, shown);
        if (exists && S_ISLNK(st.st_mode)) {
            if (links >= TARGET_FILE_MAX_LINKS) raise_os_error(ELOOP, shown);
            if (const std::string why = planted_link(t.folder_fd_, t.folder_, st); !why.empty())
                raise_planted_link(shown, why);
            const std::optional<std::string> link = link_at(t.folder_fd_, t.name_);
            if (!link || link->empty()) raise_os_error(ENOENT, shown);
            // A process's descriptor (/proc/self/fd/0, what /dev/stdin
            // names) of a pipe or a socket reads "pipe:[N]": no file.
            if (link->front() != '/' && in_process_table(t.folder_fd_)) raise_not_a_file(shown);
            p = link->front() == '/' ? *link : in_folder(t.folder_, *link);
            continue;
        }
        show_guard(t.folder_fd_, t.folder_, t.name_);
        // Reached through the folder held, the file must lie where its path
        // says, for the user who is told it was written or read there.
        if (const std::string why = swapped_on_the_way(t.folder_, t.folder_fd_); !why.empty())
            raise_planted_link(shown, why);
        if (exists) found = st;
        else found.reset();
        return t;
    }
}

TargetFile TargetFile::open(const std::string& path, const std::string& shown, std::string* reached) {
    std::optional<struct stat> found;
    TargetFile t = reach(path, shown, reached, found);
    if (found) {
        const struct stat& st = *found;
        if (S_ISDIR(st.st_mode)) raise_os_error(EISDIR, shown);
        if (!S_ISREG(st.st_mode)) raise_not_a_file(shown);
        // Another user's file where others may write is his, whatever
        // its bits let this user do: replacing it would hand him a
        // file of hers at a name he chose. In a folder this user may
        // not write, the folder's own refusal is the truer message.
        const std::string theirs = another_users_target(t.folder_fd_, shown, st);
        const bool his = !theirs.empty() && ::faccessat(t.folder_fd_, ".", W_OK, AT_EACCESS) == 0;
        if (his || read_only(t.folder_fd_, t.name_, st)) {
            try {
                raise_os_error(EACCES, shown);
            } catch (const PermissionError&) {
                std::throw_with_nested(FileLocked(theirs.empty() ? locked_sentence(shown) : theirs));
            }
        }
        t.mode_ = st.st_mode & 07777;
    }
    return t;
}

TargetFile TargetFile::find(const std::string& path, const std::string& shown) {
    std::optional<struct stat> found;
    TargetFile t = reach(path, shown, nullptr, found);
    if (!found) raise_os_error(ENOENT, shown);
    t.mode_ = found->st_mode & 07777;
    t.identity_ = std::pair{found->st_dev, found->st_ino};
    return t;
}

TargetFile TargetFile::locate(const std::string& path, const std::string& shown) {
    if (path.find('\0') != std::string::npos) throw ValueError("embedded null byte");
    TargetFile t;
    t.shown_ = shown;
    t.folder_ = detail::folder_of(path);
    t.name_ = detail::file_name_of(path);
    t.folder_fd_ = open_folder(t.folder_, shown);
    show_guard(t.folder_fd_, t.folder_, t.name_);
    return t;
}

TargetFile::TargetFile(TargetFile&& other) noexcept
    : folder_fd_(other.folder_fd_),
      folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      shown_(std::move(other.shown_)),
      mode_(other.mode_),
      identity_(other.identity_) {
    other.folder_fd_ = -1;
}

TargetFile& TargetFile::operator=(TargetFile&& other) noexcept {
    if (this != &other) {
        if (folder_fd_ >= 0) ::close(folder_fd_);
        folder_fd_ = other.folder_fd_;
        other.folder_fd_ = -1;
        folder_ = std::move(other.folder_);
        name_ = std::move(other.name_);
        shown_ = std::move(other.shown_);
        mode_ = other.mode_;
        identity_ = other.identity_;
    }
    return *this;
}

TargetFile::~TargetFile() {
    if (folder_fd_ >= 0) ::close(folder_fd_);
}

// The new file already holds the target's name by then, so a refusal is
// not reported: the save has happened.
void TargetFile::flush_folder() const noexcept {
    const int fd = ::openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    detail::call_fsync(fd);
    ::close(fd);
}

namespace {

// Every name tried was taken: whose file stands at the last one is told, as
// another user's file there is one this user can neither use nor remove.
[[noreturn]] void raise_name_taken(const TargetFile& target, const std::string& name) {
    struct stat st {};
    if (::fstatat(target.folder_fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid == ::geteuid())
        raise_os_error(EEXIST, target.shown());
    throw OsErrorWith<FileExistsError>(
        target.shown() + " could not be written: the temporary file " + name + " beside it is in the way, a file of " +
            whose(st.st_uid) + " that this user cannot remove.",
        OsErrorInfo{EEXIST, std::nullopt, std::nullopt});
}

}  // namespace

Temporary::Temporary(const TargetFile& target, const std::function<std::string()>& new_name) : target_(target) {
    // Created no more open than the target, then given its exact bits (the
    // mask may have stripped some).
    const std::optional<mode_t> existing = target.existing_mode();
    const mode_t create_mode = existing ? (*existing & 0777) : 0666;
    std::string name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = new_name();
        int err = 0;
        {
            // An interruption between the creation and the registration
            // would leave the file behind.
            const SignalsHeld held;
            fd_ = ::openat(target.folder_fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           create_mode);
            if (fd_ >= 0) live_.emplace(target.folder_fd(), name);
            else err = errno;
        }
        if (fd_ >= 0 && !lock_new_temporary(target.folder_fd(), name, fd_)) {
            // A remover of leftovers took the name between its creation and
            // the lock: that file is not ours, so it is neither used nor
            // removed here.
            live_.reset();
            ::close(fd_);
            fd_ = -1;
            continue;
        }
        if (fd_ >= 0) {
            // The lock lives as long as this object, however the writer
            // hands the descriptor on or closes it.
            lock_fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
            name_ = std::move(name);
            // A file system without permission bits refuses; the file then
            // keeps bits no more open than the target's.
            if (existing) (void)::fchmod(fd_, *existing);
            return;
        }
        if (err != EEXIST) raise_os_error(err, target.shown());
    }
    raise_name_taken(target, name);
}

// The temporary name is ours alone, so whatever is there is our file.
Temporary::~Temporary() {
    if (fd_ >= 0) ::close(fd_);
    if (!placed_) ::unlinkat(target_.folder_fd(), name_.c_str(), 0);
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

std::string Temporary::path() const { return in_folder(target_.folder(), name_); }

std::string Temporary::writer_path() const {
    const std::string own = "/proc/self/fd/" + std::to_string(fd_);
    struct stat st;
    if (fd_ >= 0 && ::stat(own.c_str(), &st) == 0) return own;
    return path();
}

void Temporary::put_in_place() {
    // The content must be on the disk before it takes the target's name, or
    // a power loss could leave an empty file in place of the old one.
    if (fd_ >= 0)
        if (const int err = flush_to_disk(fd_); err != 0) raise_os_error(err, target_.shown());
    // In a folder others may write in, another user may rename a file of
    // his over the temporary name before the rename, or over the target's
    // name after it: the file written is judged by its descriptor against
    // what each name holds, and a file that is not it is never reported
    // as saved.
    const int held = fd_ >= 0 ? fd_ : lock_fd_;
    struct stat written {};
    const bool known = held >= 0 && ::fstat(held, &written) == 0;
    // A folder removed meanwhile (with all it held) has no name left to put
    // the file at; that is what happened, not a temporary file replaced.
    struct stat folder {};
    if (::fstat(target_.folder_fd(), &folder) == 0 && folder.st_nlink == 0) {
        placed_ = true;  // its name went with the folder
        raise_replaced("the folder " + target_.folder() + " was removed before the file was put in place, so " +
                       "nothing was written");
    }
    if (known) {
        if (const std::optional<uid_t> other = other_file_at(name_, written)) {
            placed_ = true;  // the name holds his file now, which stays his
            raise_replaced(replacer(*other) + " replaced its temporary file " + name_ + " in " + target_.folder() +
                           " before it was put in place, so nothing was written");
        }
    }
    if (::renameat(target_.folder_fd(), name_.c_str(), target_.folder_fd(), target_.name().c_str()) != 0) {
        const int err = errno;
        struct stat st {};
        const std::string theirs =
            ::fstatat(target_.folder_fd(), target_.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                ? another_users_target(target_.folder_fd(), target_.shown(), st)
                : std::string();
        try {
            raise_os_error(err, target_.shown());
        } catch (const PermissionError&) {
            std::throw_with_nested(FileLocked(theirs.empty() ? locked_sentence(target_.shown()) : theirs));
        }
    }
    placed_ = true;
    target_.flush_folder();
    if (known) {
        if (const std::optional<uid_t> other = other_file_at(target_.name(), written))
            raise_replaced(replacer(*other) + " put another file at its name in " + target_.folder() +
                           " as it was put in place, so the file there is not the one written");
    }
}

std::optional<uid_t> Temporary::other_file_at(const std::string& name, const struct stat& written) const {
    struct stat named {};
    if (::fstatat(target_.folder_fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return written.st_uid;
    if (named.st_dev == written.st_dev && named.st_ino == written.st_ino) return std::nullopt;
    return named.st_uid;
}

void Temporary::raise_replaced(const std::string& why) const {
    const std::string& shown = target_.shown();
    throw OsErrorWith<OSError>(why + ": " + repr_text(shown), OsErrorInfo{std::nullopt, why, shown});
}

void replace_through_temporary(const std::string& path,
                               const std::function<std::string(const TargetFile& target)>& new_name,
                               const std::function<void(Temporary& temporary)>& write) {
    std::string reached = path;
    std::optional<TargetFile> target;
    std::optional<Temporary> tmp;
    try {
        target.emplace(TargetFile::open(path, path, &reached));
        // What writes killed outright left in this folder goes first.
        remove_leftover_temporaries(target->folder_fd());
        tmp.emplace(*target, [&] { return new_name(*target); });
    } catch (const std::exception& e) {
        if (!is_os_error(e)) throw;
        // The folder's own faults read as such (of the real folder when the
        // target is a link); any other refusal is told as the file's.
        if (std::optional<FileError> g = folder_error(reached, e)) g->raise_from_current();
        if (std::optional<FileError> g = write_error(path, e)) g->raise_from_current();
        throw;
    }
    try {
        write(*tmp);
        tmp->put_in_place();
    } catch (const std::exception& e) {
        std::optional<FileError> g = write_error(path, e);
        tmp.reset();
        if (g) g->raise_from_current();
        throw;
    }
}

}  // namespace kelvara::core::file_safety

// The pieces of every replacing write: the target's folder, opened once,
// and a temporary file of our own in it that takes the target's name in one
// rename. Every step works relative to that one folder descriptor, and no
// step follows a link at the target's name, so replacing the folders along
// the path while a file is written moves nothing elsewhere.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/file_safety/live_temporaries.h"

namespace kelvara::core::file_safety {

// The sentence part for a target or a file to read that is a device, a
// pipe or a socket: "<name> could not be written: " + this + ".".
inline constexpr const char* NOT_A_FILE = "it is not an ordinary file but a device, a pipe or a socket";

// Raises the operating-system error of a path that names a device, a pipe
// or a socket (no error number; NOT_A_FILE as its description).
[[noreturn]] void raise_not_a_file(const std::string& shown);

class TargetFile {
public:
    // Finds the file that writing path replaces: path itself, or the file
    // that a link at path finally points to (so the link survives the save,
    // as with editors). Opens that file's folder, shows the folder and the
    // name to the thread's guard (path_guard.h), and refuses, before
    // anything is written, a target that exists and is
    //  - a folder: IsADirectoryError, as the system would;
    //  - a device, a pipe or a socket: raise_not_a_file;
    //  - a file this user may not write (for the superuser: one whose write
    //    bits are all off) in a folder this user may write: FileLocked with
    //    the sentence of a read-only target;
    //  - reached through a link in a sticky folder that anyone may write in
    //    (/tmp), which neither this user nor the folder's owner made: OSError
    //    saying so, as the kernel follows no such link for another user.
    // Other errors are the system's, naming shown; `reached`, when given,
    // holds the last path looked at (the link's target for a link), whose
    // folder a failure concerns.
    static TargetFile open(const std::string& path, const std::string& shown, std::string* reached = nullptr);
    // Finds the file that reading path reads, by the same road and rules
    // as open: links at the name followed by the program itself (refusing
    // one another user may have put or pointed there), the folder shown
    // to the guard, and refused when a level on the way lies where someone
    // else may change it and is a link, or was swapped as it was opened.
    // A missing file raises FileNotFoundError naming shown; what the name
    // holds (a folder, a pipe) is the reader's to judge: identity() names
    // it, as found.
    static TargetFile find(const std::string& path, const std::string& shown);
    // The folder of a file of our own (a finished temporary file), opened
    // and shown to the guard the same way; the name is taken as it is,
    // neither followed nor checked.
    static TargetFile locate(const std::string& path, const std::string& shown);

    TargetFile(TargetFile&& other) noexcept;
    TargetFile& operator=(TargetFile&& other) noexcept;
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;
    ~TargetFile();

    int folder_fd() const { return folder_fd_; }
    const std::string& folder() const { return folder_; }  // as found, for messages
    const std::string& name() const { return name_; }
    const std::string& shown() const { return shown_; }
    // The permission bits of an existing target; nullopt for a new one.
    std::optional<mode_t> existing_mode() const { return mode_; }

    // The device and inode of the file find() found.
    std::optional<std::pair<dev_t, ino_t>> identity() const { return identity_; }

    // Makes the folder's entries durable; never fails.
    void flush_folder() const noexcept;

private:
    TargetFile() = default;
    // The folder and name path leads to, judged as both open and find judge
    // them; `found` receives what stands at the name, if anything.
    static TargetFile reach(const std::string& path, const std::string& shown, std::string* reached,
                            std::optional<struct stat>& found);
    int folder_fd_ = -1;
    std::string folder_, name_, shown_;
    std::optional<mode_t> mode_;
    std::optional<std::pair<dev_t, ino_t>> identity_;
};

// The sentence of a target that cannot be replaced.
std::string locked_sentence(const std::string& shown);

// Twelve hex digits from the system's random source, for temporary names
// that nobody can guess and put a file at first.
std::string random_tag();

// A new temporary file of this process in a target's folder, removed again
// unless it is put in place, and also when the process is interrupted
// (live_temporaries.h); locked for its life, so that a later write removes
// it only once no process writes it any more (leftovers.h). It gets an existing target's permission bits, else
// the usual bits less the process's mask. new_name gives a fresh name for
// each attempt; exclusive creation never follows or reuses what sits at a
// name already. Errors name the target's shown path; when every name tried
// is taken, the error says whose file was in the way.
class Temporary {
public:
    Temporary(const TargetFile& target, const std::function<std::string()>& new_name);
    ~Temporary();
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    const std::string& name() const { return name_; }
    int fd() const { return fd_; }
    // Hands the descriptor over; the caller closes it.
    int release_fd() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // The file's path beside the target, as the target's folder was named.
    std::string path() const;
    // A path by which a writer that takes a file name opens this same file
    // (its descriptor's entry in /proc while this holds it open), so that
    // the writer reaches it whatever happens to the folders meanwhile.
    std::string writer_path() const;

    // Forces the content to the disk (through the descriptor still held; a
    // refusal raises its error and nothing is replaced), renames the file
    // over the target in one step and makes that durable. A rename refused
    // for permission raises FileLocked with the refusal as its cause.
    void put_in_place();

private:
    // The owner of what stands at name in the target's folder when that is
    // not the file written (this user's own for nothing there); none when
    // it is.
    std::optional<uid_t> other_file_at(const std::string& name, const struct stat& written) const;
    [[noreturn]] void raise_replaced(const std::string& why) const;

    const TargetFile& target_;
    std::string name_;
    int fd_ = -1;
    int lock_fd_ = -1;  // holds the writer's lock (leftovers.h)
    bool placed_ = false;
    std::optional<LiveTemporary> live_;
};

// The one road of every replacing write: opens the target (TargetFile::open),
// makes a temporary file beside it (Temporary; new_name names each attempt
// and may clear the name first), hands it to `write`, which leaves the
// complete file there, and puts it in place. Failures of the file system
// are worded for the user, naming path and never the temporary file
// (folder_error before the temporary file exists, write_error after); other
// errors reach the caller unchanged. Leaving by any error removes the
// temporary file. The leftovers of writes into the folder that were ended
// outright are removed first (leftovers.h).
void replace_through_temporary(const std::string& path,
                               const std::function<std::string(const TargetFile& target)>& new_name,
                               const std::function<void(Temporary& temporary)>& write);

// Opens for a writer the file it was handed, with `flags` and, when it is
// created, the usual bits less the process's mask: -1 and errno on a
// refusal. A temporary file's writer_path() names this process's own
// descriptor of that file, the one link followed; any other link at the
// path is refused (ELOOP), as a name in a folder another user may write in
// can have been swapped for one since the temporary file was made.
int open_for_writer(const std::string& path, int flags);

// Forces fd's content to the disk: 0, or the error number of a refusal (a
// file system that cannot flush at all is no refusal).
int flush_to_disk(int fd);

namespace detail {
// The flush-to-disk call, or the test's stand-in (fsync_seam.h).
int call_fsync(int fd);
}  // namespace detail

}  // namespace kelvara::core::file_safety

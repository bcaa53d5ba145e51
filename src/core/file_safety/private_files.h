// The files the program keeps for one user alone: the log, the command
// history, the window's settings and the folder of the window's pipe. They
// tell what the user did and which files they opened, and what the program
// reads back from them it runs or trusts, so another user must be able
// neither to read them nor to put anything in their place.
//
// Folders are made 0700 and files 0600 whatever the process's mask; a
// folder or file of the user's own with wider bits (made by an earlier
// version, or under a mask of 000) is narrowed to those. Nothing is reached
// through a link at the names the program chooses, and a folder or file that
// another user owns is refused: a refusal is a sentence that names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvara::core::file_safety {

struct PrivatePlace {
    std::string path;     // the folder or file, when it may be used
    std::string refusal;  // why it may not, a sentence; empty when it may
    bool usable() const { return refusal.empty(); }
};

// `base` joined with `own` (the levels the program names, such as
// {"Dravent", "Kelvara", "logs"}), made ready: missing folders of base are
// made 0700 (base itself may be a link, as the user or the environment gave
// it); each level of own is made 0700 when missing, else must be a folder
// of this user's, not a link, and is narrowed to 0700 through its
// descriptor (no /proc needed), refused when its bits stay wider. With own empty, base
// itself must be such a folder, and is neither made nor narrowed.
PrivatePlace private_folder(const std::string& base, const std::vector<std::string>& own);

// Whether private_folder(base, own) would take the folder as it is now,
// judged without making or changing anything: the same rules, with a level
// still missing, or one whose bits are wider than 0700, refused as well. A
// base that is not an absolute path is refused: what it names would change
// with the working folder. The sentence of a refusal, else empty.
std::string private_folder_refusal(const std::string& base, const std::vector<std::string>& own);

// A folder the user named (an environment variable), made when missing with
// its missing parents 0700; one that exists is taken as it is, a link too.
PrivatePlace made_folder(const std::string& folder);

// Opens path for flags (O_CREAT makes it 0600) without following a link at
// its name and without waiting: the one way the program opens its own files
// wherever they lie. Refused, with the descriptor -1: a link, anything but
// an ordinary file (a pipe, a device), a file of another user, a file with
// more than one name (a hard link). An open file of this user's with wider
// bits is narrowed to 0600, through its descriptor; one whose bits stay
// wider is refused. A refused file is left as it was, its mode too: O_TRUNC
// takes effect last, once every check has passed. *refusal receives
// the sentence; a failure of the system sets errno and leaves *refusal
// empty. The descriptor returned blocks as usual unless flags ask
// O_NONBLOCK.
int open_private_file(const std::string& path, int flags, std::string* refusal);

// A folder opened once, not through a link at its own name, whose files
// are then reached through its descriptor (the _at forms below): whatever
// is put at the folder's name afterwards, what is read, made or renamed in
// it stays in the folder that was looked at.
class HeldFolder {
public:
    // Opens the folder at path, following a link at its name. One that is
    // not there is missing(), which is no refusal; anything but a folder
    // there is refused.
    explicit HeldFolder(std::string path);
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    HeldFolder& operator=(HeldFolder&&) = delete;

    int fd() const { return fd_; }  // -1 when not held
    bool missing() const { return missing_; }
    const std::string& path() const { return path_; }
    // Why the folder may not be used, a sentence; empty when it may.
    const std::string& refusal() const { return refusal_; }
    std::string file_path(const std::string& name) const;
    // Judges the held folder through its descriptor as private_folder
    // judges a level the program names: refused when it is another user's,
    // narrowed to 0700 when its bits are wider. Returns (and keeps) the
    // refusal, empty when it may be used.
    std::string made_private();

private:
    int fd_ = -1;
    bool missing_ = false;
    std::string path_;
    std::string refusal_;
};

// open_private_file for the file `name` in the folder folder_fd (AT_FDCWD:
// the working folder, name then a path), path naming it in sentences.
int open_private_file_at(int folder_fd, const std::string& name, const std::string& path, int flags,
                         std::string* refusal);

// Replaces the file at path with bytes, for a folder others may write in:
// the bytes go to a file made afresh beside it under a name nobody can
// guess (open_private_file with O_EXCL, so 0600; locked while written, so
// that another writer's sweep of leftovers passes it by), forced to disk,
// and renamed over path only while path holds this user's ordinary file or
// nothing, and the folder is then forced to disk too, so that the new name
// outlasts a power cut. A rename replaces the name itself, so a link put
// there in the meantime is replaced, never followed. On failure nothing
// but the temporary file was written, and it is gone. Temporaries of
// writers that ended outright are removed on the way.
struct Replaced {
    std::string refusal;  // why path is not replaced, a sentence; empty when done
    int error = 0;        // the system's error number of a failed step, else 0
    bool done() const { return refusal.empty() && error == 0; }
};
Replaced replace_private_file(const std::string& path, std::string_view bytes);
// The same for the file `name` in the folder folder_fd, the temporary file,
// the rename and the flush of the folder all through that descriptor.
Replaced replace_private_file_at(int folder_fd, const std::string& name, const std::string& path,
                                 std::string_view bytes);

// Whether the file at path may be read as this user's own: absent (nothing
// to read), or an ordinary file of this user's with one name, not a link. The sentence
// of a refusal, else empty.
std::string private_file_refusal(const std::string& path);
std::string private_file_refusal_at(int folder_fd, const std::string& name, const std::string& path);

}  // namespace kelvara::core::file_safety

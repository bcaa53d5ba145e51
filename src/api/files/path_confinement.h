// The folders an MCP client may name files in. An assistant's paths reach
// the file system without a person typing them, so the server keeps them
// inside its working folder and the roots the client declares; the console
// and the window do not confine, since there the user types the path.
//
// A root is held as the folder it was when it was first given (by an open
// descriptor and its identity), not by its name: should another user swap
// the folder at that name for one of his own, a path there no longer
// reaches the root and is refused, naming it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelvara::api {

// A folder as the system tells one from another: its device and inode.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
    // "<device>:<inode>" in decimal, as a request to the window carries it.
    std::string text() const;
    static std::optional<FolderId> from_text(const std::string& text);
};

class PathConfinement {
public:
    // Absolute folders; each is resolved through its links once here, so a
    // later check compares real locations, and held as the folder found
    // there. A folder given before keeps the hold it had: a later call
    // with the same folders (the client's roots again) holds nothing anew.
    // `ids`, when given for a folder (the server's hold of it, forwarded),
    // is the folder it must be, whatever its name leads to now. A folder
    // not there yet is held the first time a check finds it.
    void set_roots(const std::vector<std::string>& folders, const std::vector<std::string>& ids = {});
    // The resolved roots, in the order given.
    std::vector<std::string> roots() const;
    // Each root's hold as FolderId::text(), "" for one not held yet, in the
    // order of roots(): what a call forwarded to the window carries.
    std::vector<std::string> root_ids() const;

    // Throws CommandError unless the path, judged by where it leads (every
    // link on the way resolved, also one whose target does not exist yet:
    // core/file_safety resolved_path), is one of the roots or lies inside
    // one, and that root is still the folder held: the folder the file
    // operation holds (core/file_safety guarded_folder) lies below it, or,
    // for a check by words alone, the root's name still leads to it. A
    // link inside a root that points outside it is therefore refused,
    // whether or not its target exists.
    void check(const std::string& absolute_path) const;

private:
    struct Root {
        std::string given;  // absolute, as given
        std::string real;   // resolved
        // The folder held, and its descriptor (shared by copies), once found.
        mutable std::optional<FolderId> held;
        mutable std::shared_ptr<const int> fd;
        void hold() const;
        bool reaches(int folder_fd) const;
    };
    std::vector<Root> roots_;  // as given order
    // Guards a root's hold taken at a check: the checks of one call may run
    // on the window's thread and its worker at once.
    std::shared_ptr<std::mutex> holding_ = std::make_shared<std::mutex>();
};

// The folder an MCP server works in: $KELVARA_MCP_ROOT when set and not
// empty, else the current folder.
std::string mcp_working_folder();

// Why another user may swap the folder an MCP server works in, or one on
// the way to it, for one of his own (core/file_safety renamed_by_others):
// the warning the server gives at its start, or empty.
std::string working_folder_warning(const std::string& folder);

}  // namespace kelvara::api

// Where a user's file really lies, and the folders a thread's file
// operations may reach.
//
// A front end that lets an assistant name files (the MCP tools) puts a
// guard in place for the length of each call. Every user file that the
// file-safety functions then open, create or replace on that thread is shown
// to the guard by where it really lies: the folder as it was opened, every
// link resolved. The guard sees the descriptor that the operation goes on to
// use, so changing the folders along the path after the check moves nothing
// elsewhere; a guard that throws stops the operation before anything is read
// or written, and its error reaches the caller unchanged.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kelvara::core::file_safety {

// Throws to refuse a real, absolute path.
using PathGuard = std::function<void(const std::string& real_path)>;

// Puts guard in place on the calling thread for the life of the object; the
// guard must outlive it. An empty guard leaves the one in place (if any).
class GuardScope {
public:
    explicit GuardScope(const PathGuard& guard);
    ~GuardScope();
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    const PathGuard* previous_;
};

// The program's own files (its settings and catalogues) are no one's
// choice of path: inside this scope nothing is confined.
class Unconfined {
public:
    Unconfined();
    ~Unconfined();
    Unconfined(const Unconfined&) = delete;
    Unconfined& operator=(const Unconfined&) = delete;

private:
    const PathGuard* previous_;
};

// Whether a guard is in place on this thread.
bool confined();

// Shows real_path to the guard in place, if any. folder_fd, when not -1,
// is the folder that holds what real_path names, held open by the
// operation that goes on to use it.
void check_confinement(const std::string& real_path, int folder_fd = -1);

// While a guard runs, the folder the operation shown to it holds (the
// folder_fd of check_confinement); -1 at any other time, and when the
// operation holds none (a check by the path's words alone). A guard that
// judges by what is held rather than by names asks it: a folder swapped
// for another at the same name then cannot pass for the one it replaced.
int guarded_folder();

// The current location of what an open descriptor refers to, as the system
// knows it; nullopt when the system does not tell.
std::optional<std::string> descriptor_location(int fd);

// Where a path leads when a file is opened or created by it: the absolute
// path with every symbolic link on the way replaced by what it points to,
// a link whose target does not exist yet included, and "." and ".." taken
// as the system takes them (".." after a link goes up from the link's
// target). From the first part that does not exist on, the rest is joined
// as written. A relative path is taken from the current folder. A loop of
// links raises the system's ELOOP error.
std::string resolved_path(const std::string& path);

}  // namespace kelvara::core::file_safety

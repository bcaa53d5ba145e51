// The temporary files and helper processes of writes under way, so that
// Ctrl+C (SIGINT) or SIGTERM in the middle of a save or an export leaves no
// temporary file behind and no child still writing one.
//
// While any entry is live, SIGINT and SIGTERM whose action is the default
// (ending the process) are caught: the handler removes every live temporary
// file and folder, ends every live child with SIGKILL, and then ends the
// process by the same signal with its default action, so the parent sees
// the usual status. Only async-signal-safe calls run in the handler. A
// signal the process ignores, or one a part of the program catches itself,
// is left as it is.
//
// Entries live in a fixed table; any thread may add and drop them.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace kelvara::core::file_safety {

// One temporary name, registered for the life of the object. The name is
// relative to folder_fd (a descriptor the owner keeps open for at least as
// long), or an absolute path with folder_fd AT_FDCWD. A folder entry is
// removed after every file entry. Registration never fails: when the table
// is full the name is simply not removed on a signal.
class LiveTemporary {
public:
    LiveTemporary(int folder_fd, const std::string& name, bool is_folder = false) noexcept;
    ~LiveTemporary();
    LiveTemporary(const LiveTemporary&) = delete;
    LiveTemporary& operator=(const LiveTemporary&) = delete;

private:
    int slot_;
};

// A child process that writes a temporary file, ended with it.
class LiveChild {
public:
    explicit LiveChild(pid_t pid) noexcept;
    ~LiveChild();
    LiveChild(const LiveChild&) = delete;
    LiveChild& operator=(const LiveChild&) = delete;

private:
    int slot_;
};

// For a handler of its own that a part of the program puts on these
// signals in place of the default action: removes every live temporary and
// ends every live child, then ends the process by sig with its default
// action once the handler returns, as the handler of this table does.
// Async-signal-safe.
void end_by_signal(int sig) noexcept;

// Holds SIGINT and SIGTERM back on the calling thread for its life, so that
// making a temporary and registering it happen as one step; a signal that
// arrives meanwhile is delivered when the object ends.
class SignalsHeld {
public:
    SignalsHeld() noexcept;
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    // The signal mask in place before, for a child that must start with it.
    const sigset_t& previous_mask() const { return previous_; }

private:
    sigset_t previous_;
};

}  // namespace kelvara::core::file_safety

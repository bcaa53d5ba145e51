// A signal to one process a test started. kill() reads a pid of 0 or below
// as a process group or as every process the caller may signal, which for
// a test run as root is every process of the machine: a fork that failed
// (-1) or a child already reaped and forgotten must never reach it. Such a
// pid signals nothing and fails the test instead.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <gtest/gtest.h>

namespace kelvara::testing {

// True when the signal was sent.
inline bool signal_child(pid_t pid, int sig) {
    if (pid <= 0) {
        ADD_FAILURE() << "no process of the test's to signal (pid " << pid << ")";
        return false;
    }
    return ::kill(pid, sig) == 0;
}

}  // namespace kelvara::testing

// The table of live temporaries and the handler that clears them away when
// the process is interrupted.
#include "core/file_safety/live_temporaries.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace kelvara::core::file_safety {

namespace {

constexpr int SLOTS = 64;
constexpr int FREE = 0, CLAIMED = 1, LIVE = 2;
constexpr int CAUGHT[] = {SIGINT, SIGTERM};

// Written only while CLAIMED by the thread that claimed it; the handler
// reads the fields of LIVE slots only.
struct Slot {
    std::atomic<int> state{FREE};
    int folder_fd = AT_FDCWD;
    bool is_folder = false;
    pid_t pid = 0;  // a child when > 0
    char name[PATH_MAX] = {};
};

Slot g_slots[SLOTS];

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the table without locks");

void remove_all() noexcept {
    for (Slot& s : g_slots)
        if (s.state.load(std::memory_order_acquire) == LIVE && s.pid == 0 && !s.is_folder)
            ::unlinkat(s.folder_fd, s.name, 0);
    for (Slot& s : g_slots)
        if (s.state.load(std::memory_order_acquire) == LIVE && s.pid > 0) ::kill(s.pid, SIGKILL);
    for (Slot& s : g_slots)
        if (s.state.load(std::memory_order_acquire) == LIVE && s.pid == 0 && s.is_folder)
            ::unlinkat(s.folder_fd, s.name, AT_REMOVEDIR);
}

extern "C" void remove_temporaries_and_end(int sig) {
    const int saved = errno;
    end_by_signal(sig);
    errno = saved;
}

// Puts the handler in place of every default action among the caught
// signals. Asked at each registration, so that a part of the program that
// sets an action of its own meanwhile keeps it.
void catch_default_signals() {
    static std::mutex lock;
    const std::lock_guard hold(lock);
    for (int sig : CAUGHT) {
        struct sigaction now {};
        if (::sigaction(sig, nullptr, &now) != 0) continue;
        if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = remove_temporaries_and_end;
        sigemptyset(&ours.sa_mask);
        for (int other : CAUGHT) sigaddset(&ours.sa_mask, other);
        ours.sa_flags = SA_RESTART;
        ::sigaction(sig, &ours, nullptr);
    }
}

int claim() {
    catch_default_signals();
    for (int i = 0; i < SLOTS; ++i) {
        int expected = FREE;
        if (g_slots[i].state.compare_exchange_strong(expected, CLAIMED, std::memory_order_acq_rel)) return i;
    }
    return -1;
}

void publish(int slot) { g_slots[slot].state.store(LIVE, std::memory_order_release); }

void drop(int slot) {
    if (slot < 0) return;
    Slot& s = g_slots[slot];
    s.state.store(CLAIMED, std::memory_order_release);
    s.pid = 0;
    s.name[0] = '\0';
    s.state.store(FREE, std::memory_order_release);
}

}  // namespace

void end_by_signal(int sig) noexcept {
    remove_all();
    // The signal is held while a handler runs: raised again, it ends the
    // process with its default action as soon as the handler returns.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

LiveTemporary::LiveTemporary(int folder_fd, const std::string& name, bool is_folder) noexcept : slot_(claim()) {
    if (slot_ < 0) return;
    if (name.empty() || name.size() >= PATH_MAX) {
        g_slots[slot_].state.store(FREE, std::memory_order_release);
        slot_ = -1;
        return;
    }
    Slot& s = g_slots[slot_];
    s.folder_fd = folder_fd;
    s.is_folder = is_folder;
    s.pid = 0;
    std::memcpy(s.name, name.c_str(), name.size() + 1);
    publish(slot_);
}

LiveTemporary::~LiveTemporary() { drop(slot_); }

LiveChild::LiveChild(pid_t pid) noexcept : slot_(pid > 0 ? claim() : -1) {
    if (slot_ < 0) return;
    g_slots[slot_].pid = pid;
    publish(slot_);
}

LiveChild::~LiveChild() { drop(slot_); }

SignalsHeld::SignalsHeld() noexcept {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : CAUGHT) sigaddset(&held, sig);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace kelvara::core::file_safety

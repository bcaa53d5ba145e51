// Another user who may rename entries in a folder (his own open to all, or
// one open to all without the sticky bit) and who swaps each new folder
// made there for one of his own the moment it appears: the attack on a
// program that makes a scratch folder there and then uses it by its name.
// Needs root to become him; a child process plays him until this ends.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

namespace kelvara::testing {

class FolderSwapper {
public:
    // Every folder made in `shared` whose name starts with `prefix` (and
    // has no dot) is renamed to "<name>.aside" and a folder of his, 0755,
    // put at its name, then `plant` runs on it (as him).
    FolderSwapper(const std::string& shared, uid_t him, const std::string& prefix,
                  const std::function<void(const std::string& folder)>& plant) {
        int started[2];
        if (::pipe(stop_) != 0 || ::pipe(started) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(stop_[1]);
            ::close(started[0]);
            if (::setgid(him) != 0 || ::setuid(him) != 0) {
                (void)::write(started[1], "u", 1);
                ::_exit(0);
            }
            const int watch = ::inotify_init1(IN_CLOEXEC);
            if (watch < 0 || ::inotify_add_watch(watch, shared.c_str(), IN_CREATE | IN_ONLYDIR) < 0) {
                (void)::write(started[1], "i", 1);
                ::_exit(0);
            }
            if (::write(started[1], "y", 1) != 1) ::_exit(4);
            alignas(inotify_event) char events[4096];
            std::set<std::string> his;  // the names whose folder he swapped
            for (;;) {
                pollfd waits[2] = {{watch, POLLIN, 0}, {stop_[0], POLLIN, 0}};
                if (::poll(waits, 2, -1) < 0) continue;
                if (waits[1].revents != 0) ::_exit(0);
                const ssize_t n = ::read(watch, events, sizeof events);
                for (ssize_t at = 0; at < n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                    const std::string name = event->len > 0 ? event->name : "";
                    if (!name.starts_with(prefix) || name.find('.') != std::string::npos) continue;
                    // His own folder's creation is told him too: it stays.
                    if (!his.insert(name).second) continue;
                    const std::string folder = shared + "/" + name;
                    if (::rename(folder.c_str(), (folder + ".aside").c_str()) != 0) continue;
                    if (::mkdir(folder.c_str(), 0755) == 0) plant(folder);
                }
            }
        }
        ::close(stop_[0]);
        ::close(started[1]);
        char said = 0;
        if (pid_ > 0 && ::read(started[0], &said, 1) == 1) {
            running_ = said == 'y';
            if (said == 'u') unavailable_ = "the second user cannot be taken here";
            if (said == 'i') unavailable_ = "he cannot watch the folder (inotify is missing or at its limit)";
        }
        ::close(started[0]);
    }
    ~FolderSwapper() { stopped(); }
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;

    // Whether he watches the folder; when he cannot, why, as a reason to
    // skip (empty otherwise).
    bool running() const { return running_; }
    const std::string& unavailable() const { return unavailable_; }
    // Ends him; whether he ended as he should (status 0).
    bool stopped() {
        if (pid_ <= 0) return false;
        ::close(stop_[1]);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0) {
        }
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int stop_[2] = {-1, -1};
    bool running_ = false;
    std::string unavailable_;
};

}  // namespace kelvara::testing

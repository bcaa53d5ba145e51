/*
 * Keeps one guard pointer per thread and works out where paths really lead. Scope objects swap
 * that pointer and put the old one back on destruction, so they must end in the reverse order of
 * their creation. A check calls the guard synchronously on the same thread, publishing the held
 * folder's descriptor for just that call. Path resolution is separate: it walks the parts one by
 * one from a queue, and link targets are fed back into its front.
 */
#include "core/file_safety/path_guard.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "core/base/errors.h"
#include "core/base/os_error.h"

namespace kelvara::core::file_safety {

namespace {

// The guard of this thread; nullptr: none.
thread_local const PathGuard* g_guard = nullptr;

// The most links one resolution follows, as the system allows.
constexpr int MAX_LINKS = 40;

std::string current_folder() {
    std::vector<char> buf(PATH_MAX);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) raise_os_error(errno);
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// The parts of path between its separators, empty ones and "." left out.
void push_parts_front(std::deque<std::string>& parts, const std::string& path) {
    std::vector<std::string> found;
    std::size_t i = 0;
    // The bound includes path.size() so that a trailing separator ends in an empty part, which is
    // dropped: "a//./b/" yields a and b.
    while (i <= path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (!part.empty() && part != ".") found.push_back(std::move(part));
        i = j + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
}

std::string parent_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::optional<std::string> link_text(const std::string& path) {
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return std::nullopt;
        // readlink cuts a long target silently and writes no terminator, so a completely filled
        // buffer may hold only part of it and is retried at twice the size.
        if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

}  // namespace

GuardScope::GuardScope(const PathGuard& guard) : previous_(g_guard) {
    if (guard) g_guard = &guard;
}

GuardScope::~GuardScope() { g_guard = previous_; }

Unconfined::Unconfined() : previous_(g_guard) { g_guard = nullptr; }

Unconfined::~Unconfined() { g_guard = previous_; }

bool confined() { return g_guard != nullptr; }

namespace {

thread_local int g_guarded_folder = -1;

}  // namespace

void check_confinement(const std::string& real_path, int folder_fd) {
    if (g_guard == nullptr) return;
    // Restores the earlier descriptor even when the guard throws, and lets a check nest inside a
    // running guard.
    struct Shown {
        int previous;
        explicit Shown(int fd) : previous(g_guarded_folder) { g_guarded_folder = fd; }
        ~Shown() { g_guarded_folder = previous; }
    } const shown(folder_fd);
    (*g_guard)(real_path);
}

int guarded_folder() { return g_guarded_folder; }

std::optional<std::string> descriptor_location(int fd) {
    std::optional<std::string> where = link_text("/proc/self/fd/" + std::to_string(fd));
    // Descriptors without a path, such as a pipe, read as "pipe:[123]" here, hence the test for a
    // leading slash.
    if (!where || where->empty() || where->front() != '/') return std::nullopt;
    return where;
}

std::string resolved_path(const std::string& path) {
    // The system calls would stop at the null byte and examine a shorter path than the string
    // holds.
    if (path.find('\0') != std::string::npos) throw ValueError("embedded null byte");
    std::deque<std::string> todo;
    push_parts_front(todo, path);
    // Pushed second, so the current folder's parts come before those of path.
    if (path.empty() || path.front() != '/') push_parts_front(todo, current_folder());
    std::string done = "/";
    bool missing = false;  // done no longer exists: the rest is joined as written
    int links = 0;
    while (!todo.empty()) {
        const std::string part = std::move(todo.front());
        todo.pop_front();
        if (part == "..") {
            // Links in done are already replaced, so cutting its last part goes up from the link's
            // target; at "/" it stays there.
            done = parent_of(done);
            continue;
        }
        const std::string next = joined(done, part);
        struct stat st;
        if (missing || ::lstat(next.c_str(), &st) != 0) {
            missing = true;
            done = next;
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (++links > MAX_LINKS) raise_os_error(ELOOP, path);
        const std::optional<std::string> target = link_text(next);
        if (!target) {
            missing = true;
            done = next;
            continue;
        }
        push_parts_front(todo, *target);
        // A relative target continues from done, still the folder holding the link. With /a/l
        // pointing to /x/y, "/a/l/../f" restarts at "/" with x, y, .., f queued and gives /x/f.
        if (!target->empty() && target->front() == '/') done = "/";
    }
    return done;
}

}  // namespace kelvara::core::file_safety

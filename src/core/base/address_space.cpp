/*
 * Measures the room under the soft RLIMIT_AS in two ways: by subtracting the size the kernel
 * reports from the limit, and by trying a mapping of the wanted size. The subtraction lets large
 * work be refused before it starts; the trial explains a refusal that has already happened, such
 * as a thread that would not start. The limit is read anew at each question, and without one
 * nothing is restricted.
 */
#include "core/base/address_space.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kelvara::core {

namespace {

// The process's size (VmSize of /proc/self/status) in bytes, read without
// asking for memory: near the limit, a request could be the one refused.
std::optional<std::size_t> held_now() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buf[4096];
    std::size_t got = 0;
    for (;;) {
        // A read may return less than asked, so the loop gathers pieces; one byte stays free for
        // the terminator that strstr needs.
        const ssize_t n = ::read(fd, buf + got, sizeof buf - 1 - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        if (got == sizeof buf - 1) break;
    }
    ::close(fd);
    buf[got] = '\0';
    const char* at = std::strstr(buf, "\nVmSize:");
    if (at == nullptr) return std::nullopt;
    char* end = nullptr;
    // The 8 skips the newline and "VmSize:"; the figure is in KiB, so 2048 gives 2097152 bytes.
    const unsigned long long kib = std::strtoull(at + 8, &end, 10);
    if (end == at + 8) return std::nullopt;
    return static_cast<std::size_t>(kib) * 1024;
}

}  // namespace

std::optional<std::size_t> address_space_left() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    const std::optional<std::size_t> held = held_now();
    if (!held) return std::nullopt;
    const auto most = static_cast<std::size_t>(limit.rlim_cur);
    // The sizes are unsigned: a process already over a lowered limit must get 0, not a wrapped
    // huge number.
    return most > *held ? most - *held : 0;
}

void need_address_space(std::size_t bytes) {
    const std::optional<std::size_t> left = address_space_left();
    if (left && *left < bytes) throw std::bad_alloc();
}

bool address_space_refuses(std::size_t bytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    // PROT_NONE with MAP_NORESERVE counts towards the limit without using memory for pages.
    void* const at = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return errno == ENOMEM;
    ::munmap(at, bytes);
    return false;
}

void keep_heap_within_address_space() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    ::mallopt(M_ARENA_MAX, 2);
}

bool thread_refused_for_memory(const std::system_error& refused) {
    // EAGAIN also stands for the limit of threads, so only the trial mapping tells the two apart.
    return refused.code().category() == std::system_category() && refused.code().value() == EAGAIN &&
           address_space_refuses(thread_stack_size() + 4096);
}

std::size_t thread_stack_size() {
    pthread_attr_t attr;
    std::size_t size = 8 * MIB;
    if (::pthread_getattr_default_np(&attr) == 0) {
        std::size_t given = 0;
        if (::pthread_attr_getstacksize(&attr, &given) == 0 && given > 0) size = given;
        ::pthread_attr_destroy(&attr);
    }
    return size;
}

}  // namespace kelvara::core

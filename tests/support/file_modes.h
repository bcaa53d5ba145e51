// The permission bits of a path and the process's file-creation mask, for
// the tests of what the program makes private or keeps as it found it.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace kelvara::testing {

// Sets the process's file-creation mask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t m) : old_(::umask(m)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// The bits of what is at the path itself, a link not followed; 0 for nothing.
inline mode_t permission_bits(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace kelvara::testing

// A private runtime folder for the benchmarks that open a pipe, so that
// their server listens off screen and never meets the user's window. It is
// made once per process, readable by its owner alone, and removed when the
// process exits: runs come in the hundreds and would otherwise leave their
// folders (and the pipe's lock and marker files) in the temporary folder.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kelvara::bench {

inline void use_own_runtime_folder(const std::string& stem) {
    // Kept for the process's whole life: the removal at exit runs after the
    // destructors of statics made later than its registration.
    static const std::filesystem::path* const folder = [&stem] {
        const auto* path = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                                     (stem + "-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*path);
        ::chmod(path->c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", path->c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return path;
    }();
}

}  // namespace kelvara::bench

// The shared command history's file: its bytes written where the history
// lives (a temporary per-user folder of the fuzz run's own), read back as
// the history command and replay read it, and each record labelled.
// Refusals are the program's own errors; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/history/command_history.h"
#include "core/base/errors.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The run's working folder is its own temporary one (run_fuzz).
    const std::filesystem::path home = std::filesystem::current_path() / "appdata";
    std::filesystem::create_directories(home);
    setenv("APPDATA", home.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara::api;
    namespace fs = std::filesystem;
    const fs::path file = command_history::path();
    // The history is read only where it is this user's alone.
    for (fs::path folder = file.parent_path(); !fs::exists(folder); folder = file.parent_path()) {
        fs::create_directories(folder);
        for (fs::path up = folder; up != fs::current_path() && up.has_relative_path(); up = up.parent_path())
            fs::permissions(up, fs::perms::owner_all);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    try {
        for (const kelvara::core::Value& record : command_history::read().records)
            (void)command_history::label(record);
        const command_history::ReadResult last = command_history::read(3);
        if (!last.refusal.empty()) (void)command_history::untrusted_text(last.refusal);
    } catch (const kelvara::core::Error&) {
    }
    return 0;
}

#include "api/offscreen/offscreen_loader.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <mutex>

#include "api/pipe/window_pipe.h"
#include "api/text/command_error.h"
#include "core/base/errors.h"
#include "core/base/module_loader.h"

namespace kelvara::api {

namespace {

constexpr const char* MODULE_FILE = "libkelvara_offscreen.so";
constexpr const char* ENTRY = "kelvara_offscreen_application";
constexpr const char* RUNTIME_ENTRY = "kelvara_offscreen_runtime_folder";

std::string load_failure(const std::string& why) {
    return "Cannot load the off-screen drawing module (are the Qt libraries installed?): " + why;
}

}  // namespace

std::string detail::offscreen_module_path() {
    return core::file_beside_binary_of(reinterpret_cast<const void*>(&detail::offscreen_module_path), MODULE_FILE);
}

bool detail::ensure_offscreen_application(const std::string& module_path) {
    using Entry = int (*)(char*, std::size_t);
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    // Never closed: the application lives in the module until the process
    // ends. Loading an already loaded module only finds it again.
    const core::ModuleEntry loaded = core::load_module_entry(module_path, ENTRY);
    if (loaded.entry == nullptr) throw CommandError(load_failure(loaded.error));
    auto entry = reinterpret_cast<Entry>(loaded.entry);
    // Qt's runtime folder, when the environment names none: the window
    // pipe's folder, this user's alone and nobody else's to rename.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        using SetFolder = void (*)(const char*);
        static const std::optional<std::string> folder = ensure_runtime_folder().folder;
        const core::ModuleEntry set = core::load_module_entry(module_path, RUNTIME_ENTRY);
        if (folder && set.entry != nullptr) reinterpret_cast<SetFolder>(set.entry)(folder->c_str());
    }
    std::array<char, 512> error{};
    const int made = entry(error.data(), error.size());
    if (made < 0) throw core::RuntimeError(error.data());
    return made == 1;
}

void ensure_offscreen_application() { detail::ensure_offscreen_application(detail::offscreen_module_path()); }

}  // namespace kelvara::api

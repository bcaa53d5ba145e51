#include "api/offscreen/offscreen_loader.h"

#include <dlfcn.h>

#include <array>
#include <mutex>

#include "api/command_error.h"
#include "core/base/errors.h"

namespace kelvara::api {

namespace {

constexpr const char* MODULE_FILE = "libkelvara_offscreen.so";
constexpr const char* ENTRY = "kelvara_offscreen_application";

std::string load_failure() {
    const char* err = ::dlerror();
    return "Cannot load the off-screen drawing module (are the Qt libraries installed?): " +
           std::string(err ? err : "unknown error");
}

}  // namespace

std::string detail::offscreen_module_path() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&detail::offscreen_module_path), &info) == 0 || info.dli_fname == nullptr)
        return MODULE_FILE;
    const std::string self = info.dli_fname;
    const std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + MODULE_FILE;
}

bool detail::ensure_offscreen_application(const std::string& module_path) {
    using Entry = int (*)(char*, std::size_t);
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    // Never closed: the application lives in the module until the process
    // ends. Loading an already loaded module only finds it again.
    void* handle = ::dlopen(module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw CommandError(load_failure());
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, ENTRY));
    if (entry == nullptr) throw CommandError(load_failure());
    std::array<char, 512> error{};
    const int made = entry(error.data(), error.size());
    if (made < 0) throw core::RuntimeError(error.data());
    return made == 1;
}

void ensure_offscreen_application() { detail::ensure_offscreen_application(detail::offscreen_module_path()); }

}  // namespace kelvara::api

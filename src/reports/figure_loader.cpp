/*
 * Loads the figure drawing library at run time and hands out its table of functions, so callers
 * need not link Qt. The first successful call opens the library beside this code's own binary and
 * keeps the table's pointer; later calls reuse it under a lock.
 */
#include "reports/figure_loader.h"

#include <dlfcn.h>

#include <mutex>

#include "api/command_error.h"
#include "api/offscreen/offscreen_loader.h"

namespace kelvara::reports {

namespace {

constexpr const char* MODULE_FILE = "libkelvara_figures.so";
// Looked up as text, so it must equal the module's extern "C" function name; the compiler checks
// neither.
constexpr const char* MODULE_ENTRY = "kelvara_report_figures";

}  // namespace

std::string detail::default_figure_module_path() {
    Dl_info info{};
    // A bare name leaves the finding to dlopen's own search path.
    if (::dladdr(reinterpret_cast<void*>(&detail::default_figure_module_path), &info) == 0 || info.dli_fname == nullptr)
        return MODULE_FILE;
    const std::string self = info.dli_fname;
    const std::size_t slash = self.rfind('/');
    // "/opt/k/libr.so" gives "/opt/k/libkelvara_figures.so"; without a slash,
    // "./libkelvara_figures.so".
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/" + MODULE_FILE;
}

const figures::FigureModule& figure_module() {
    using Entry = const figures::FigureModule* (*)();
    api::ensure_offscreen_application();
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    static const figures::FigureModule* module = nullptr;
    // Still null after a failed load, so the next call tries again.
    if (module != nullptr) return *module;
    const auto failure = [] {
        // dlerror clears the message it returns, so it is read once.
        const char* err = ::dlerror();
        return api::CommandError("Cannot load the figure module (are the Qt libraries installed?): " +
                                 std::string(err ? err : "unknown error"));
    };
    // Never closed: the module's drawing code lives as long as the process.
    void* handle = ::dlopen(detail::default_figure_module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw failure();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, MODULE_ENTRY));
    if (entry == nullptr) throw failure();
    module = entry();
    return *module;
}

}  // namespace kelvara::reports

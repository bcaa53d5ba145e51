/*
 * Loads the figure library on first use and hands later callers the same module object, kept in a
 * static under a mutex.
 */
#include "reports/export/figure_loader.h"

#include <mutex>

#include "api/offscreen/offscreen_loader.h"
#include "api/text/command_error.h"
#include "core/base/module_loader.h"

namespace kelvara::reports {

namespace {

constexpr const char* MODULE_FILE = "libkelvara_figures.so";
constexpr const char* MODULE_ENTRY = "kelvara_report_figures";

}  // namespace

std::string detail::default_figure_module_path() {
    // The function's own address identifies the binary it was loaded from, so the lookup does not
    // depend on the working directory.
    return core::file_beside_binary_of(reinterpret_cast<const void*>(&detail::default_figure_module_path), MODULE_FILE);
}

const figures::FigureModule& figure_module() {
    using Entry = const figures::FigureModule* (*)();
    // Comes before the module is loaded and runs on each call, outside the lock.
    api::ensure_offscreen_application();
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    static const figures::FigureModule* module = nullptr;
    // Set only after a successful load, so a call that threw leaves it null and the next call
    // tries again.
    if (module != nullptr) return *module;
    // Never closed: the module's drawing code lives as long as the process.
    const core::ModuleEntry loaded = core::load_module_entry(detail::default_figure_module_path(), MODULE_ENTRY);
    if (loaded.entry == nullptr)
        throw api::CommandError("Cannot load the figure module (are the Qt libraries installed?): " + loaded.error);
    auto entry = reinterpret_cast<Entry>(loaded.entry);
    module = entry();
    return *module;
}

}  // namespace kelvara::reports

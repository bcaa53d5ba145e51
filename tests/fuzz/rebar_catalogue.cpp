// The custom rebar catalogue's file: its bytes written where the catalogue
// lives (a temporary per-user folder of the fuzz run's own) and read as
// every project reads it, rows and failure message both. Refusals are the
// program's own errors; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/base/errors.h"
#include "core/catalog/custom_rebar.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The run's working folder is its own temporary one (run_fuzz).
    const std::filesystem::path home = std::filesystem::current_path() / "appdata";
    std::filesystem::create_directories(home);
    setenv("APPDATA", home.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara::core::catalog;
    std::ofstream(detail::custom_rebar_path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        (void)load_custom_rebar();
        (void)custom_rebar_error();
        (void)custom_bar_catalog();
    } catch (const kelvara::core::Error&) {
    }
    return 0;
}

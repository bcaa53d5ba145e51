// A load-test data file's content, read into a project of either unit
// system. Refusals are the program's own errors; anything else escaping
// is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/base/errors.h"
#include "core/load_test_file/ltdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* units : {"SI", "US"}) {
        try {
            (void)kelvara::core::load_test_file::read_contents(text, units);
        } catch (const kelvara::core::Error&) {
        }
    }
    return 0;
}

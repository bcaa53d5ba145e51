// An LRFD combinations file's bytes. Refusals are the program's own
// errors; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/files/combinations_file.h"
#include "core/base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)kelvara::api::read_combinations(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const kelvara::core::Error&) {
    }
    return 0;
}

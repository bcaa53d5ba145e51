// A project file saved and opened again: its text read and checked as at
// open (an older format migrated on the way), written as the program saves
// it, and that file opened and written once more. A saved project must open
// again to the very text it was saved as; refusals of the first reading are
// the program's own errors. Anything else escaping, a saved file that
// opening refuses, or a second save that differs from the first is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara::core;
    std::string saved;
    try {
        const Project opened = input_validation::from_dict(
            input_validation::read_project_text({reinterpret_cast<const char*>(data), size}), true);
        saved = project::project_to_text(opened);
    } catch (const Error&) {
        return 0;
    }
    std::string again;
    try {
        again = project::project_to_text(input_validation::from_dict(input_validation::read_project_text(saved), true));
    } catch (const Error&) {
        std::abort();
    }
    if (again != saved) std::abort();
    return 0;
}

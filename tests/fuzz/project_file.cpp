// A project file's text: read as JSON with unique keys, built and
// checked as at open, and written back. Refusals are the program's own
// errors; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kelvara::core;
    try {
        const Value read = from_json(std::string_view(reinterpret_cast<const char*>(data), size), JsonKeys::Unique);
        const Project project = input_validation::from_dict(read, true);
        (void)to_json(Value(project::to_dict(project)));
    } catch (const Error&) {
    }
    return 0;
}

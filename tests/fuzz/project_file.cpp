// A project file's text: read as JSON with unique keys, built and
// checked as at open, and written back; and read again with its levels
// taken straight into records, which must open it to the same text or
// refuse it in the same words. Refusals are the program's own errors;
// anything else escaping, or the two readings differing, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"

namespace {

using namespace kelvara::core;

std::string read_whole(std::string_view text) {
    try {
        const Value read = from_json(text, JsonKeys::Unique);
        const Project project = input_validation::from_dict(read, true);
        (void)to_json(Value(project::to_dict(project)));
        return project::project_to_text(project);
    } catch (const Error& e) {
        return std::string("refused: ") + e.what();
    }
}

std::string read_taking_levels(std::string_view text) {
    try {
        const Project project = input_validation::from_dict(input_validation::read_project_text(text), true);
        return project::project_map_to_text(project::to_dict_parts(project));
    } catch (const Error& e) {
        return std::string("refused: ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (read_whole(text) != read_taking_levels(text)) std::abort();
    return 0;
}

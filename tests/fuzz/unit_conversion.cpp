// A whole project's unit conversion both ways: a project file's text, read
// and checked as at open, converted to the other system and back. Refusals
// are the program's own errors; anything else escaping, a conversion that
// says it succeeded while storing an infinity the project did not hold, or
// one whose project the file reader then refuses, is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/convert/convert_project.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"

namespace {

using namespace kelvara::core;

std::size_t infinities(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("Infinity"); at != std::string::npos; at = text.find("Infinity", at + 1)) ++n;
    return n;
}

// The project converted to `system`: none when the conversion refuses it.
// Aborts, which the fuzzer reports, when a conversion that succeeded holds
// more infinities than its source, or writes a file opening refuses.
std::optional<Project> converted(const Project& from, std::string_view system) {
    const std::string before = project::project_to_text(from);
    convert::Converted out;
    try {
        out = convert::convert_project_copy(from, system);
    } catch (const Error&) {
        return std::nullopt;
    }
    const std::string after = project::project_to_text(out.project);
    if (infinities(after) > infinities(before)) std::abort();
    try {
        (void)input_validation::from_dict(from_json(after, JsonKeys::Unique), true);
    } catch (const Error&) {
        std::abort();
    }
    return std::move(out.project);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Project read;
    try {
        read = input_validation::from_dict(from_json({reinterpret_cast<const char*>(data), size}, JsonKeys::Unique), true);
    } catch (const Error&) {
        return 0;
    }
    const std::string home = read.options.units == "US" ? "US" : "SI";
    const std::optional<Project> there = converted(read, home == "US" ? "SI" : "US");
    if (there) (void)converted(*there, home);
    return 0;
}

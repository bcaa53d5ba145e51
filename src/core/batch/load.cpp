// Loading one project file of a batch into a project of its own.
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/batch/batch.h"
#include "core/file_safety/read_whole.h"
#include "core/input_validation/validated_read.h"

namespace kelvara::core::batch {

using file_safety::read_user_file;

namespace {

// Whether the name, in lower case, ends with suffix (ASCII, lower case).
// Of all characters only the Kelvin sign U+212A lowers into one of the
// suffixes' letters ("k"), so it counts as one.
bool has_suffix(std::string_view file_name, std::string_view suffix) {
    std::size_t i = file_name.size();
    for (std::size_t k = suffix.size(); k-- > 0;) {
        if (i == 0) return false;
        const char want = suffix[k];
        char c = file_name[i - 1];
        if (want == 'k' && i >= 3 && file_name.substr(i - 3, 3) == "\xE2\x84\xAA") {
            i -= 3;
            continue;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != want) return false;
        --i;
    }
    return true;
}

}  // namespace

Project load_project(const std::string& path) {
    if (!has_suffix(path, ".kelv") && !has_suffix(path, ".vdx") && !has_suffix(path, ".json"))
        throw TypeError("unsupported file type (Kelvara project files: *.kelv)");
    // The JSON reader drops a leading byte-order mark and refuses bytes
    // that are not UTF-8 with a one-line ValueError.
    // The levels are read straight into records, as opening reads them.
    return input_validation::from_dict(
        input_validation::read_project_text(read_user_file(path, file_safety::PROJECT_FILE)), true);
}

}  // namespace kelvara::core::batch

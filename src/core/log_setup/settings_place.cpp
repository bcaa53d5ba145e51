#include "core/log_setup/settings_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "config/paths.h"
#include "core/file_safety/renamed_folders.h"

namespace kelvara::core::log_setup {

namespace {

// path taken from the current folder when relative.
std::string absolute(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char* here = ::getcwd(nullptr, 0);
    if (here == nullptr) return path;
    std::string out = here;
    std::free(here);
    return (out == "/" ? out : out + "/") + path;
}

// Why another user may make the program's first level in base before it
// does: base is open to others for writing (the sticky bit only keeps him
// from renaming what is hers) and the level is not there yet.
std::string taken_first(const std::string& base, const std::string& level) {
    struct stat st {};
    if (base.empty() || ::stat(base.c_str(), &st) != 0 || (st.st_mode & 002) == 0) return {};
    char* real = ::realpath(base.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string folder = real;
    std::free(real);
    const std::string entry = (folder == "/" ? folder : folder + "/") + level;
    struct stat there {};
    if (::lstat(entry.c_str(), &there) == 0) return {};
    return folder + " may be written by other users, who may make " + entry + " first";
}

constexpr const char* ADVICE = "; set KELVARA_SETTINGS_DIR to a folder of yours alone.";

}  // namespace

std::string settings_place_warning() {
    const char* named = std::getenv("KELVARA_SETTINGS_DIR");
    std::string why;
    std::string first;
    if (named != nullptr && *named != '\0') {
        why = file_safety::renamed_by_others(absolute(named), {});
    } else {
        const config::DataFolderParts data = config::data_folder_parts();
        const std::string base = absolute(data.base);
        why = file_safety::renamed_by_others(base, {config::MAKER_FOLDER, config::PRODUCT_FOLDER});
        if (why.empty()) first = taken_first(base, config::MAKER_FOLDER);
    }
    if (!why.empty())
        return why + ", so the command history and the custom rebar catalogue there may be moved aside by that user" +
               ADVICE;
    if (!first.empty())
        return first + ", so the command history and the custom rebar catalogue may not be kept there" + ADVICE;
    return {};
}

}  // namespace kelvara::core::log_setup

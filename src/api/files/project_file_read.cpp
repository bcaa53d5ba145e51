/*
 * Turns the file at a path into a parsed value and then into a project, and rewords the faults it
 * catches on the way as CommandError sentences. Reading checks that something is there, takes the
 * bytes within the project file limit, brings line ends to line feeds, parses, and requires a JSON
 * object at the top. The checked reading adds a search for unpaired surrogates, and building takes
 * the parsed data over. The same size limit is applied from the other side: a project map is
 * measured, and one too large to be read again gives an error before a save or a warning on
 * opening.
 */
#include "api/files/project_file_read.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/os_error.h"
#include "core/base/text_place.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"

namespace kelvara::api {

namespace {

// Nothing at all at the path (a path through a file counts as none); a
// folder, a pipe or a file without permission is there and is read, so
// that the system's own reason names the fault.
bool nothing_at(const std::string& path) {
    struct stat st;
    // The system would look at the part before a NUL: another file.
    if (path.find('\0') != std::string::npos) return true;
    // errno is looked at only once stat has failed, since a successful call leaves it without
    // meaning. Any other failure, such as EACCES, answers false, so the caller goes on to read and
    // reports that reason instead of "File not found".
    return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The system's description of an operating-system error, or its whole text
// when it carries none.
std::string reason_of(const std::exception& e) {
    if (const std::optional<core::OsErrorInfo> info = core::os_error_info(e); info && info->strerror)
        return *info->strerror;
    return e.what();
}

// At least four upper-case hex digits, without the "U+" that the caller writes: 0xD800 gives
// "D800". The buffer holds the eight digits of the largest 32-bit value.
std::string code_point_text(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

core::input_validation::ProjectFileData read_checked_project_file(const std::string& path) {
    core::input_validation::ProjectFileData data = read_project_file(path);
    // Only the first finding is told, so a file with several such texts names another one at each
    // new attempt.
    if (const std::optional<SurrogateFinding> bad = first_surrogate(data.map))
        throw CommandError("Invalid project data: " + bad->path +
                           ": the text contains an invalid character (an unpaired surrogate, U+" +
                           code_point_text(bad->code_point) + ").");
    return data;
}

// Takes the data by value and moves it on, so a caller that no longer needs its copy can move it
// in.
core::Project build_opened_project(core::input_validation::ProjectFileData data) {
    static constexpr std::string_view prefix = "Invalid project data";
    try {
        return core::input_validation::from_dict(std::move(data), true);
    } catch (const core::ValueError& e) {
        const std::string text = e.message();
        // A message that already opens with the prefix is passed on as it is; otherwise the
        // sentence would say "Invalid project data" twice.
        if (text.rfind(prefix, 0) == 0) throw CommandError(text);
        throw CommandError(std::string(prefix) + ": " + text);
    } catch (const core::TypeError& e) {
        // The TypeError stays nested in the CommandError, so a handler further up can still reach
        // the cause; the other two branches carry over its text only.
        std::throw_with_nested(CommandError(std::string(prefix) + ": " + e.kind_name() + ": " + e.message()));
    } catch (const core::RecursionError& e) {
        throw CommandError(std::string(prefix) + ": " + e.kind_name() + ": " + e.message());
    }
}


core::input_validation::ProjectFileData read_project_file(const std::string& path) {
    if (nothing_at(path)) throw CommandError("File not found: " + path);
    const std::string name = core::file_safety::detail::file_name_of(path);
    std::string bytes;
    try {
        bytes = core::file_safety::read_user_file(path, core::file_safety::PROJECT_FILE);
    } catch (const std::exception& e) {
        // Only operating-system errors are reworded here; anything else, such as running out of
        // memory, goes on unchanged.
        if (!core::is_os_error(e)) throw;
        throw CommandError("Cannot read " + path + ": " + reason_of(e));
    }
    // Converted only where needed: a large file is not held twice.
    if (bytes.find('\r') != std::string::npos) bytes = with_line_feeds(bytes);
    core::input_validation::ProjectFileData data;
    try {
        data = core::input_validation::read_project_text(bytes);
    } catch (const core::JsonError& e) {
        // Places are worked out on the same converted bytes the parser was given, so its positions
        // and the text agree. Bytes taken before the line ends were converted would shift them.
        switch (e.fault) {
            case core::JsonError::Fault::NotUtf8:
                throw CommandError("Cannot read " + name + ": it is not UTF-8 text (" + core::json_fault_place(e, bytes) +
                                   "; Kelvara project files are UTF-8 JSON).");
            case core::JsonError::Fault::Syntax:
                throw CommandError("Cannot read " + name + ": it is not a Kelvara project file (invalid JSON at " +
                                   core::json_fault_place(e, bytes) + ": " + core::json_fault_words(e) + ").");
            case core::JsonError::Fault::TooDeep:
                throw CommandError("Cannot read " + name + ": the data is nested too deeply for a Kelvara project file (at " +
                                   core::json_fault_place(e, bytes) + ").");
            case core::JsonError::Fault::DuplicateKey:
                // Which of the two values was meant cannot be told.
                throw CommandError("Cannot read " + name + ": a key is given twice (" + core::json_fault_words(e) +
                                   " at " + core::json_fault_place(e, bytes) + "); give each key once.");
        }
        // Reached only for a fault that no case above names; the parser's error then passes on as
        // it came.
        throw;
    } catch (const core::ValueError& e) {
        throw CommandError("Cannot read " + name + ": " + e.message());
    }
    // Valid JSON may still be a list, a number or a text at the top, which parses without an error
    // and has to be refused here.
    if (!data.map.is_map())
        throw CommandError("Cannot read " + name + ": it is not a Kelvara project file (a JSON object is expected).");
    return data;
}

namespace {

// The size on disk of the file of a project map, in MB to a tenth, when it
// is larger than reading takes. Rounded up, so that a file just past the
// limit never reads as on it.
std::optional<std::string> megabytes_beyond_limit(const core::project::ProjectMapParts& project_map) {
    const core::JsonTextSize measure = core::project::project_map_text_size(project_map);
    const std::size_t size = core::file_safety::stored_size(measure.bytes, measure.line_feeds);
    if (size <= core::file_safety::PROJECT_FILE.bytes) return std::nullopt;
    // Counts tenths of a megabyte and rounds up: with a limit of 256 MB, one byte more gives just
    // over 2560 tenths, raised to 2561 and shown as "256.1". Rounding to nearest would show
    // "256.0", which contradicts the refusal.
    const double tenths = std::ceil(static_cast<double>(size) * 10.0 / static_cast<double>(core::file_safety::MEGABYTE));
    char mb[32];
    std::snprintf(mb, sizeof mb, "%.1f", tenths / 10.0);
    return std::string(mb);
}

std::string limit_clause() {
    const core::file_safety::ReadLimit& limit = core::file_safety::PROJECT_FILE;
    // Whole-number division, so the sentence is exact only while the limit is a whole number of
    // megabytes.
    return "more than the " + std::to_string(limit.bytes / core::file_safety::MEGABYTE) + " MB that " +
           std::string(limit.kind) + " may hold";
}

}  // namespace

void require_openable_size(const core::project::ProjectMapParts& project_map) {
    if (const std::optional<std::string> mb = megabytes_beyond_limit(project_map))
        throw CommandError("Cannot save: the project's file would take " + *mb + " MB, " + limit_clause() +
                           ", so it could not be opened again. Nothing was written.");
}

// Looks at the project after opening, so the values counted are the converted ones. Zero is the
// same in metres and millimetres and is left out: movements of 0, 5 and 12 count as 2.
std::optional<std::string> migrated_movements_warning(double claimed_version, const core::Project& opened) {
    if (claimed_version >= 2.0 || opened.options.units != "SI") return std::nullopt;
    std::size_t moved = 0;
    const auto count = [&moved](const std::vector<core::SoilMovementPoint>& points) {
        for (const core::SoilMovementPoint& p : points)
            if (p.movement.value() != 0.0) ++moved;
    };
    // Movements are held in two places, the project's own list and the list of each pile head
    // load; both add to the same count.
    count(opened.soil_movements);
    for (const core::PileHeadLoad& load : opened.pile_head_loads) count(load.soil_move_points);
    if (moved == 0) return std::nullopt;
    return "The file is of format 1, which held soil movements in metres: " +
           std::to_string(moved) + " soil movement(s) were converted to mm (times 1000); check them before a run.";
}

// Measures the map a save would make, with the same test as require_openable_size, but returns a
// sentence instead of throwing, so that the project still opens.
std::optional<std::string> unsaveable_warning(const core::Project& project) {
    const std::optional<std::string> mb = megabytes_beyond_limit(core::project::to_dict_parts(project));
    if (!mb) return std::nullopt;
    return "This project cannot be saved as it stands: its file would take " + *mb + " MB, " + limit_clause() +
           ". Make it smaller (fewer load-test levels, shorter texts) before making changes you want to keep.";
}

}  // namespace kelvara::api

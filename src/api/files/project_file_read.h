// Reading a project file into its parsed value: the one reading that the
// console's open, the window's Open and the window pipe's open share, so
// that each fault of a file is told in one sentence, naming the file, on
// every front end.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "core/input_validation/validated_read.h"
#include "core/project/records.h"

namespace kelvara::api {

// The parsed content of the project file at path (UTF-8 JSON, a byte-order
// mark skipped, any line ends), which must be a JSON object; the load
// test's plain levels are read straight into records (read_project_text). Every way the
// file can be unreadable raises a CommandError naming it:
// - nothing at path: "File not found: <path>";
// - the system refuses to read it (a folder, a pipe or device, no
//   permission, too large): "Cannot read <path>: <the system's reason>";
// - not UTF-8, not JSON, nested too deeply, or no JSON object:
//   "Cannot read <name>: it is ..." with the parser's position and message
//   where there is one.
core::input_validation::ProjectFileData read_project_file(const std::string& path);

// The refusal of a file whose name is no project file's.
inline constexpr std::string_view NOT_A_PROJECT_FILE = "Kelvara opens project files (*.kelv).";

// read_project_file, and a text holding an unpaired surrogate refused
// naming its place: "Invalid project data: <place>: the text contains an
// invalid character (an unpaired surrogate, U+D800)."
core::input_validation::ProjectFileData read_checked_project_file(const std::string& path);

// The project that content builds as opening builds it; what it refuses
// raises a CommandError in the sentence every front end tells of it:
// "Invalid project data: ..." with the places and what is wrong at each.
core::Project build_opened_project(core::input_validation::ProjectFileData data);

// The other side of the same limit, for every save: a project map (in its
// parts) whose
// file reading would refuse as too large raises a CommandError, measured
// before any text is made or anything written: "Cannot save: the project's
// file would take 271.0 MB, more than the 256 MB that a project file may
// hold, so it could not be opened again. Nothing was written."
void require_openable_size(const core::project::ProjectMapParts& project_map);

// What opening tells of a project that could not be saved as it stands, its
// file being larger than reading takes, before any change is made to it;
// nullopt for every project that can be saved.
std::optional<std::string> unsaveable_warning(const core::Project& project);

// What opening tells of a file older than format 2 in SI units whose soil
// movements reading took from metres to millimetres (each times 1000): the
// numbers now shown are not those the file holds. `claimed_version` is the
// file's format version as the front ends read it (0 when absent); nullopt
// when nothing was converted or every movement is 0.
std::optional<std::string> migrated_movements_warning(double claimed_version, const core::Project& opened);

}  // namespace kelvara::api

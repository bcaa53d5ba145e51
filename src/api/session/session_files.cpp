// New, open and save: the project documents of a session. Opening turns
// every way a file can be unreadable into one sentence naming the file and
// the reason, and leaves the session as it was; saving goes through the
// atomic writer, so a failed save never damages the file already there.

#include <new>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/files/file_paths.h"
#include "api/files/project_file_read.h"
#include "api/session/session.h"
#include "core/base/cancel.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/words.h"
#include "api/values/model_paths.h"
#include "config/constants.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/file_safety/file_safety.h"
#include "core/input_validation/validated_read.h"
#include "core/project/project_file.h"
#include "core/runs/load_scope.h"

namespace kelvara::api {

namespace {

// The system's description of an operating-system error, or its whole text
// when it carries none (the atomic writer's own sentences).
std::string session_files_system_text(const std::exception& e) {
    if (const std::optional<core::OsErrorInfo> info = core::os_error_info(e); info && info->strerror)
        return *info->strerror;
    return e.what();
}

std::string code_point_text(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

// The check every path a command reads or writes passes: the session's own
// refusal of a NUL character, then the front end's check, when one is set.
void Session::check_path(const std::string& absolute_path) const {
    if (const std::size_t nul = absolute_path.find('\0'); nul != std::string::npos) {
        std::string shown = absolute_path;
        for (std::size_t at = nul; at != std::string::npos; at = shown.find('\0', at)) shown.replace(at, 1, "\\u0000");
        throw CommandError("The path " + shown + " contains a NUL character, which a file name cannot hold.");
    }
    if (path_check_) path_check_(absolute_path);
}

core::Map Session::new_project(std::string_view units) {
    core::Project fresh = blank(units);
    undo_history().clear();
    replace_project(std::move(fresh));
    set_file(std::nullopt);
    discard_results();
    set_modified(false);
    return status();
}

core::Map Session::open(std::string_view given) {
    const std::string path = absolute_path(given);
    check_path(path);
    if (!config::is_project_file_name(path)) throw CommandError(std::string(NOT_A_PROJECT_FILE));
    double version = 0.0;
    core::Project opened;
    std::optional<std::string> unsaveable;
    try {
        core::input_validation::ProjectFileData data = read_checked_project_file(path);
        version = claimed_format_version(data.map);
        opened = build_opened_project(std::move(data));
        // Derived values are read in step, as every edit keeps them: a file
        // whose load-scope flags lag behind its tables is analysed with the
        // flags its tables call for, and shows what the analysis uses.
        recompute_sections(opened);
        core::runs::sync_load_flags(opened);
        // Asked before the project is replaced: it writes the project out
        // once, which a large project may not have the memory for.
        unsaveable = unsaveable_warning(opened);
    } catch (const std::bad_alloc&) {
        // The open project is untouched so far; what was read is freed.
        throw CommandError("Not enough memory to open " + core::file_safety::detail::file_name_of(path) +
                           "; the open project is kept.");
    }

    undo_history().clear();
    replace_project(std::move(opened));
    set_file(path);
    discard_results();
    set_modified(false);

    core::Map summary = status();
    std::string warning;
    if (version > core::project::VDX_FORMAT_VERSION)
        warning = "Saved by a newer Kelvara (format " + core::format_float(version, "g") +
                  "); unknown data is dropped when saved.";
    if (const std::optional<std::string> migrated = migrated_movements_warning(version, project()))
        warning += (warning.empty() ? "" : " ") + *migrated;
    if (unsaveable) warning += (warning.empty() ? "" : " ") + *unsaveable;
    if (!warning.empty()) summary.set("warning", warning);
    return summary;
}

std::unique_ptr<Session> Session::open_file(std::string_view path) {
    auto session = std::make_unique<Session>();
    session->open(path);
    return session;
}

std::string Session::save(std::optional<std::string_view> given) {
    std::string target;
    if (given && !given->empty()) {
        target = std::string(*given);
    } else if (file()) {
        target = *file();
    } else {
        throw CommandError("No file name: use save <file.kelv>.");
    }
    std::string path = absolute_path(target);
    if (!config::is_project_file_name(path)) path += config::EXT;
    check_path(path);
    // The flags are part of what is saved; they follow the tables even when
    // the write then fails.
    sync_load_flags();
    write_project(path);
    set_file(path);
    set_modified(false);
    return path;
}

void Session::write_project(const std::string& path) {
    // The levels stay records throughout: a large project's maps would
    // take several times the room of its file.
    const core::project::ProjectMapParts data = core::project::to_dict_parts(project());
    if (const std::optional<SurrogateFinding> bad = first_surrogate(data.map))
        throw CommandError("Cannot save: " + bad->path + " contains an invalid character (an unpaired surrogate, U+" +
                           code_point_text(bad->code_point) + "); change that text first.");
    try {
        core::input_validation::require_reopenable(data);
    } catch (const core::ValueError& e) {
        throw CommandError(e.message());
    }
    require_openable_size(data);
    // The check judged the levels as they stand, whether or not the write
    // then succeeds: the changes after take them as judged.
    std::as_const(*this).project().load_test.points.mark_checked();
    const std::string text = core::project::project_map_to_text(data);
    try {
        core::file_safety::write_atomically(path, [&](core::file_safety::FileWriter& out) {
            out.write(text);
            // The last moment a cancel keeps the former file as it was.
            if (core::CANCEL_EVENT.is_set()) throw core::Cancelled(core::CANCEL_MESSAGE);
        });
    } catch (const std::exception& e) {
        if (!core::is_os_error(e)) throw;
        throw CommandError("Cannot write " + path + ": " + session_files_system_text(e));
    }
    // The file is in place: the write is done whatever is asked now.
    core::CANCEL_EVENT.commit();
}

}  // namespace kelvara::api

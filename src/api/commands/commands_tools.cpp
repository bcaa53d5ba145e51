// The tool commands: batch (Multi-File Analysis of other project files),
// batter (the battered-pile load calculator) and combos (LRFD combinations
// to and from a file). Each is the command form of a window tool and uses
// the same engine helpers, so a command and its tool give identical figures.
#include <glob.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/files/combinations_file.h"
#include "api/files/file_paths.h"
#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api/text/text_table.h"
#include "api/text/words.h"
#include "api/values/value_words.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/batch/batch.h"
#include "core/batch/batch_run.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/read_whole.h"
#include "core/project/batter_rotation.h"
#include "core/project/reflect.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

using core::List;
using core::Map;
using core::Value;

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A named value that counts as given: present and not empty.
const std::string* given_value(const NamedValues& named, std::string_view name) {
    const std::string* v = named_value(named, name);
    return v != nullptr && !v->empty() ? v : nullptr;
}

// --- batch ------------------------------------------------------------------

bool is_pattern(std::string_view word) { return word.find_first_of("*?[") != std::string_view::npos; }

// Whether the session's check lets the path through.
bool allowed(const Session& s, const std::string& path) {
    try {
        s.check_path(absolute_path_as_given(path));
        return true;
    } catch (const CommandError&) {
        return false;
    }
}

// The paths a pattern matches, relative as the pattern is, sorted by
// character code. A backslash is an ordinary character, as in file names.
// The pattern's own folder passes the session's check first; a match the
// check refuses (through a link that leads out) is left out, so that a
// reply never names what lies outside.
std::vector<std::string> pattern_matches(const Session& s, const std::string& pattern) {
    s.check_path(absolute_path_as_given(pattern));
    glob_t found{};
    std::vector<std::string> out;
    if (::glob(pattern.c_str(), GLOB_NOESCAPE | GLOB_NOSORT, nullptr, &found) == 0)
        for (std::size_t i = 0; i < found.gl_pathc; ++i)
            if (allowed(s, found.gl_pathv[i])) out.emplace_back(found.gl_pathv[i]);
    ::globfree(&found);
    std::sort(out.begin(), out.end());
    return out;
}

constexpr const char* BATCH_USAGE = "Usage: batch <file.kelv|pattern> ... [list=files.txt] [csv=out.csv]";

std::vector<std::string> batch_files(const Session& s, const Words& positional, const NamedValues& named) {
    std::vector<std::string> files;
    for (const std::string& word : positional) {
        if (!is_pattern(word)) {
            files.push_back(word);
            continue;
        }
        const std::vector<std::string> matches = pattern_matches(s, word);
        if (matches.empty()) throw CommandError("No file matches " + word + ".");
        files.insert(files.end(), matches.begin(), matches.end());
    }
    if (const std::string* list = given_value(named, "list")) {
        // The path checked is the path read.
        const std::string list_path = absolute_path_as_given(*list);
        s.check_path(list_path);
        std::string bytes;
        try {
            bytes = core::file_safety::read_user_file(list_path, core::file_safety::FILE_LIST);
        } catch (const core::OSError& e) {
            throw CommandError(core::file_safety::read_error(e, *list));
        }
        std::vector<std::string> listed;
        try {
            listed = core::batch::read_list(bytes);
        } catch (const core::ValueError&) {
            throw CommandError(std::string(core::batch::NOT_A_LIST));
        }
        files.insert(files.end(), listed.begin(), listed.end());
    }
    if (files.empty()) throw CommandError(BATCH_USAGE);
    return files;
}

Value optional_real(const std::optional<double>& x) { return x ? Value(*x) : Value(); }

Reply batch_command(Session& s, const Words& positional, const NamedValues& named) {
    const std::vector<std::string> files = batch_files(s, positional, named);
    // Every file is checked before any is analysed, and the CSV target too,
    // so that a refused path leaves nothing half done.
    for (const std::string& f : files) s.check_path(absolute_path_as_given(f));
    const std::string* csv = given_value(named, "csv");
    std::string csv_path;
    if (csv != nullptr) {
        csv_path = absolute_path_as_given(*csv);
        if (!ends_with(ascii_lower(csv_path), ".csv")) csv_path += ".csv";
        s.check_path(csv_path);
    }
    std::vector<core::batch::BatchRecord> records;
    records.reserve(files.size());
    // The files are analysed behind the front end, as its own batch runs
    // go: their cost grows with what they hold.
    s.run_behind("Multi-File Analysis", [&] {
        for (const std::string& f : files) records.push_back(core::batch::run_one(absolute_path_as_given(f)));
        if (csv != nullptr) core::batch::write_csv(csv_path, records);
    });

    std::size_t ok = 0;
    std::vector<Map> rows;
    List data;
    for (const core::batch::BatchRecord& r : records) {
        if (r.status == "OK") ++ok;
        rows.push_back(Map{{"file", Value(r.file)},
                           {"load_cases", Value(static_cast<long long>(r.nlc))},
                           {"max_y_head", optional_real(r.y_top)},
                           {"max_Mmax", optional_real(r.mmax)},
                           {"status", Value(r.status)},
                           {"s", Value(core::round_half_even(r.sec, 2))}});
        data.emplace_back(core::batch::to_map(r, false));
    }
    std::string text = text_table(rows, {"file", "load_cases", "max_y_head", "max_Mmax", "status", "s"},
                                  std::to_string(ok) + "/" + std::to_string(records.size()) + " files OK");
    if (csv != nullptr) text += "\nCSV written to " + csv_path;
    // A batch none of whose files could even be read has nothing to show:
    // it failed, at every door alike (a console's exit status among them),
    // with the table that says why.
    const bool any_read = std::any_of(records.begin(), records.end(), [](const auto& r) { return r.opened; });
    return Reply(any_read, std::move(text), Value(Map{{"files", Value(std::move(data))}}));
}

// --- batter -----------------------------------------------------------------

constexpr const char* BATTER_USAGE = "Usage: batter <H> <V> [angle=deg] | batter paste <lc> <H> <V> | batter rotate";

std::string g6(double x) { return number_text(Value(x)); }

// Publishes a new load table as one undo step, through the same validation
// and dialog limits as any set.
void publish_loads(Session& s, const std::vector<core::PileHeadLoad>& loads) {
    List items;
    items.reserve(loads.size());
    for (const core::PileHeadLoad& lc : loads)
        items.emplace_back(core::project::record_to_map(core::project::ConstRecordRef(lc)));
    s.apply_set({s.resolve_set("pile_head_loads", Value(std::move(items)))});
}

Reply batter_rotate(Session& s, const Words& positional, double angle) {
    if (positional.size() != 1) throw CommandError("Usage: batter rotate [angle=deg]");
    std::vector<core::PileHeadLoad> loads = s.project().pile_head_loads;
    const std::int64_t count = core::project::rotate_all_load_cases(loads, angle);
    publish_loads(s, loads);
    return Reply(true,
                 "Rotated the shear and axial forces of " + std::to_string(count) + " load case(s) by " + g6(angle) +
                     " degrees (load cases that specify a pile-head deflection are not changed).",
                 Value(Map{{"rotated", Value(static_cast<long long>(count))}}));
}

Reply batter_paste(Session& s, const Words& positional, double angle, const std::string& force) {
    if (positional.size() != 4) throw CommandError("Usage: batter paste <load case> <H> <V> [angle=deg]");
    const std::int64_t n = read_int(Value(positional[1]));
    std::vector<core::PileHeadLoad> loads = s.project().pile_head_loads;
    const auto count = static_cast<std::int64_t>(loads.size());
    if (n < 1 || n > count)
        throw CommandError("Load case " + std::to_string(n) + " does not exist (1.." + std::to_string(count) + ").");
    const double h = read_float(Value(positional[2]));
    const double v = read_float(Value(positional[3]));
    const auto [transverse, axial] = core::project::rotate_force(h, v, angle);

    core::PileHeadLoad& lc = loads[static_cast<std::size_t>(n - 1)];
    std::string note;
    if (core::project::is_shear_load_type(lc.load_type)) {
        lc.v1 = transverse;
    } else {
        note = " Load case " + std::to_string(n) + " specifies the pile-head deflection and " +
               (lc.load_type == 4 ? "moment" : "slope") +
               ", so there is no shear force to replace. Only the axial force was pasted.";
    }
    lc.axial = axial;
    publish_loads(s, loads);
    return Reply(true,
                 "Load case " + std::to_string(n) + ": transverse " + g6(transverse) + " " + force + ", axial " +
                     g6(axial) + " " + force + "." + note,
                 Value(Map{{"transverse", Value(transverse)}, {"axial", Value(axial)}}));
}

Reply batter_command(Session& s, const Words& positional, const NamedValues& named) {
    const std::string* given = named_value(named, "angle");
    const double angle = given != nullptr ? read_float(Value(*given)) : double(s.project().pile_batter_angle);
    for (const auto& [name, value] : named)
        if (name != "angle") throw CommandError("'" + name + "' is not an option of batter (angle=).");
    const std::string force = core::units::u(s.project().options.units, "force");

    const std::string form = positional.empty() ? std::string() : ascii_lower(positional.front());
    if (form == "rotate") return batter_rotate(s, positional, angle);
    if (form == "paste") return batter_paste(s, positional, angle, force);
    if (positional.size() != 2) throw CommandError(BATTER_USAGE);
    const double h = read_float(Value(positional[0]));
    const double v = read_float(Value(positional[1]));
    const auto [transverse, axial] = core::project::rotate_force(h, v, angle);
    return Reply(true,
                 "Pile batter " + g6(angle) + " degrees: transverse force = " + g6(transverse) + " " + force +
                     ", axial force = " + g6(axial) + " " + force,
                 Value(Map{{"transverse", Value(transverse)}, {"axial", Value(axial)}, {"angle", Value(angle)}}));
}

// --- combos -----------------------------------------------------------------

constexpr const char* COMBOS_USAGE = "Usage: combos save <file.lrfdc> | combos load <file.lrfdc>";

Reply combos_save(Session& s, const std::string& path) {
    const std::vector<core::LRFDCase>& combinations = s.project().lrfd_cases;
    if (combinations.empty())
        throw CommandError(
            "There are no LRFD load combinations to save yet. Define them first (lrfdcases, Loading > Load & "
            "Resistance Cases).");
    try {
        write_combinations_file(path, combinations);
    } catch (const CombinationsBeyondLimit& e) {
        throw CommandError(e.what());
    }
    return Reply(true, "Saved " + std::to_string(combinations.size()) + " LRFD combinations: " + path,
                 Value(Map{{"file", Value(path)}}));
}

Reply combos_load(Session& s, const std::string& path) {
    std::vector<core::LRFDCase> combinations;
    std::size_t read = 0;
    // Refused with the file's places rather than by the edit, which would
    // name the project's lrfd_cases instead.
    try {
        combinations = load_combinations_file(path, read, Refusing::what_an_edit_refuses);
    } catch (const core::OSError& e) {
        throw CommandError(combinations_read_error(e, path));
    } catch (const core::ValueError& e) {
        throw CommandError(combinations_read_error(e, path));
    }
    if (combinations.empty()) throw CommandError("No LRFD combinations were found in that file.");
    List items;
    items.reserve(combinations.size());
    for (const core::LRFDCase& c : combinations)
        items.emplace_back(core::project::record_to_map(core::project::ConstRecordRef(c)));
    s.apply_set({s.resolve_set("lrfd_cases", Value(std::move(items)))});
    const auto n = static_cast<long long>(combinations.size());
    return Reply(true, loaded_combinations_text(combinations.size(), read, path),
                 Value(Map{{"n", Value(n)}, {"file", Value(path)}}));
}

Reply combos_command(Session& s, const Words& positional, const NamedValues&) {
    const std::string form = positional.size() == 2 ? ascii_lower(positional.front()) : std::string();
    if (form != "save" && form != "load") throw CommandError(COMBOS_USAGE);
    std::string path = absolute_path_as_given(positional[1]);
    // The name is completed before it is checked: the path checked is the
    // path written.
    if (form == "save" && !ends_with(ascii_lower(path), ".lrfdc") && !ends_with(ascii_lower(path), ".json"))
        path += ".lrfdc";
    s.check_path(path);
    return form == "save" ? combos_save(s, path) : combos_load(s, path);
}

constexpr std::array<HandlerEntry, 3> commands_tools_handlers{{
    {"batch", batch_command},
    {"batter", batter_command},
    {"combos", combos_command},
}};

}  // namespace

std::span<const HandlerEntry> tool_handlers() { return commands_tools_handlers; }

}  // namespace kelvara::api

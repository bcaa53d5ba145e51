// The session's output files. The extension alone chooses what is written;
// every kind goes through a temporary file and one replace, so a failed
// export leaves the former file as it was. Report files and pictures are
// made by the report layer, which a front end passes in
// (Session::set_report_writer, Session::set_picture_maker).
#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <sys/stat.h>

#include "api/files/file_paths.h"
#include "api/files/report_temporary.h"
#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/reply.h"
#include "api/text/words.h"
#include "api/values/value_words.h"
#include "config/constants.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/file_safety/file_safety.h"
#include "core/file_safety/target_file.h"
#include "core/runs/load_case_result.h"

namespace kelvara::api {

namespace {

using core::Value;
namespace fs = core::file_safety;

// The report's sections in report order.
constexpr std::array<std::string_view, 11> REPORT_SECTION_KEYS{
    "project", "options", "sections", "soils", "loads", "special",
    "validation", "mcurves", "summary", "profiles", "pycurves",
};

// The columns of the load-case summary file, in file order.
constexpr std::array<std::string_view, 13> CSV_COLUMNS{
    "lc", "load_type", "v1", "v2", "axial", "converged", "y_top",
    "slope_top", "M_max", "z_M_max", "V_max", "z_V_max", "abort_reason",
};

// The atomic writer's temporary suffix, counted for every format alike.
constexpr int TEMP_SUFFIX_CHARS = 4;

// The last component's text from its last dot, lower-cased; empty when the
// name has no dot after its leading dots (".json" is a name, not an
// extension).
std::string extension_of(std::string_view path) {
    const std::string name = fs::detail::file_name_of(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    if (name.find_first_not_of('.') >= dot) return {};
    return ascii_lower(std::string_view(name).substr(dot));
}

bool is_folder(const std::string& path) {
    struct stat st;
    return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The system's description of an operating-system error, or the whole text
// of the atomic writer's own sentences, which carry none.
std::string system_text(const std::exception& e) {
    if (const std::optional<core::OsErrorInfo> info = core::os_error_info(e); info && info->strerror)
        return *info->strerror;
    return e.what();
}

// One cell of the summary file: nothing for an absent or non-finite value.
std::string csv_cell(const Value& v) {
    if (v.is_none()) return {};
    if (v.is_real() && !std::isfinite(v.as_real())) return {};
    return core::str(v);
}

std::string csv_text(const core::List& rows) {
    std::string text;
    for (std::size_t i = 0; i < CSV_COLUMNS.size(); ++i) {
        if (i) text += ',';
        text += CSV_COLUMNS[i];
    }
    text += '\n';
    for (const Value& row : rows) {
        const core::Map& cells = row.as_map();
        for (std::size_t i = 0; i < CSV_COLUMNS.size(); ++i) {
            if (i) text += ',';
            const Value* cell = cells.get(CSV_COLUMNS[i]);
            text += cell ? csv_cell(*cell) : std::string();
        }
        text += '\n';
    }
    return text;
}

// The special results as one map by kind word. A table with extra columns
// keeps them in a companion "<kind>_extra" after all ordinary entries.
Value special_results_json(const std::vector<std::pair<std::string, SpecialOutcome>>& stored) {
    core::Map out;
    std::vector<std::pair<std::string, Value>> companions;
    for (const auto& entry : stored) {
        // A named reference, not a structured binding: lambdas may not
        // capture bindings before C++20's rule reached every compiler.
        const std::string& kind = entry.first;
        const auto& outcome = entry.second;
        Value v = std::visit(
            [&](const auto& r) -> Value {
                using T = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<T, core::Map>)
                    return jsonable(Value(r));
                else if constexpr (std::is_same_v<T, std::map<std::int64_t, std::vector<core::special::TableEntry>>>)
                    return jsonable(r);
                else if constexpr (std::is_same_v<T, std::vector<core::special::TableEntry>>) {
                    const Value extras = parallel_extras(r);
                    if (!extras.is_none()) companions.emplace_back(kind + "_extra", extras);
                    return jsonable(r);
                } else
                    return special_json(kind, r);
            },
            outcome);
        out.set(kind, std::move(v));
    }
    for (auto& [k, v] : companions) out.set(std::move(k), std::move(v));
    return Value(std::move(out));
}

// The sections a report gets when none are named: all in report order but
// the generated p-y curves, the moment-curvature tables only in the
// nonlinear-EI mode, and the two result sections only after a run.
std::vector<std::string> default_sections(const core::Project& project, bool has_results) {
    std::vector<std::string> keys;
    for (std::string_view key : REPORT_SECTION_KEYS) {
        if (key == "pycurves") continue;
        if (key == "mcurves" && project.options.mode != config::MODE_NONLINEAR_EI) continue;
        if ((key == "summary" || key == "profiles") && !has_results) continue;
        keys.emplace_back(key);
    }
    return keys;
}

// "sections=none": the one word that asks for no report section (a report
// of figures alone), as an empty list given directly does.
bool names_no_section(const std::vector<std::string>& sections) {
    return sections.size() == 1 && sections.front() == "none";
}

// The report's own arguments, checked before anything is built; the request
// without its path.
ReportRequest check_report_arguments(const std::string& ext, const std::optional<std::vector<std::string>>& sections,
                                     const std::optional<std::vector<std::string>>& figures,
                                     const Value& print_increment, const Value& narrow) {
    if (figures && !figures->empty()) {
        if (ext == ".xlsx") throw CommandError("Excel exports tables only: figures go to .docx or .pdf.");
        // A results file holds numbers alone: figures asked of it would be
        // dropped without a word.
        if (ext == ".json") throw CommandError("JSON exports the results only: figures go to .docx or .pdf.");
        if (ext == ".csv") throw CommandError("CSV exports the load-case summary only: figures go to .docx or .pdf.");
    }
    const std::int64_t pi = read_int(core::truthy(print_increment) ? print_increment : Value(1));
    if (pi < 1 || pi > 999) throw CommandError("print_increment must be 1 to 999 nodes.");
    if (sections && !names_no_section(*sections)) {
        std::vector<std::string> unknown;
        for (const std::string& key : *sections) {
            bool known = false;
            for (std::string_view k : REPORT_SECTION_KEYS) known = known || key == k;
            if (!known) unknown.push_back(key);
        }
        if (!unknown.empty()) {
            std::string text = "Unknown report sections: ";
            for (std::size_t i = 0; i < unknown.size(); ++i) text += (i ? ", " : "") + unknown[i];
            text += ". Sections: ";
            for (std::size_t i = 0; i < REPORT_SECTION_KEYS.size(); ++i)
                text += std::string(i ? ", " : "") + std::string(REPORT_SECTION_KEYS[i]);
            throw CommandError(text);
        }
    }
    ReportRequest request;
    request.format = ext;
    request.print_increment = pi;
    request.narrow = read_bool(narrow);
    if (figures) request.figures = *figures;
    return request;
}

void write_report(Session& s, const std::string& path, const std::string& ext,
                  const std::optional<std::vector<std::string>>& sections,
                  const std::optional<std::vector<std::string>>& figures, const Value& print_increment,
                  const Value& narrow, std::vector<std::string>& warnings) {
    ReportRequest request = check_report_arguments(ext, sections, figures, print_increment, narrow);
    const Session::ReportWriter writer = s.report_writer();
    if (!writer) throw CommandError("This build cannot write " + ext + " reports yet.");
    const SessionResults& stored = s.results();
    if (!sections)
        request.sections = default_sections(s.project(), stored.load_cases && !stored.load_cases->empty());
    else if (!names_no_section(*sections))
        request.sections = *sections;
    s.sync_load_flags();
    // The target is judged before the report is built; the report is
    // written into one temporary file beside the file the target finally
    // names, which takes the target's place in one rename. The temporary's
    // name is this export's own while it runs (another export into the
    // folder takes another).
    std::optional<ReportTemporary> held;
    fs::replace_through_temporary(
        path,
        [&](const fs::TargetFile& target) {
            held.reset();
            held.emplace(target, ext);
            return held->name();
        },
        [&](fs::Temporary& temporary) {
            request.path = temporary.path();
            request.writer_path = temporary.writer_path();
            request.progress = s.export_progress();
            request.warn = [&warnings](const std::string& line) { warnings.push_back(line); };
            // A long report may be cancelled (Ctrl+C in the console) while
            // it is written: the writers stop at their next step and the
            // temporary goes, the target untouched. The replace is not.
            const core::InterruptCancels cancellable;
            writer(s, request);
        });
}

// The title of an export's work: "Export PDF", "Export JSON".
std::string export_title(const std::string& ext) { return "Export " + ascii_upper(std::string_view(ext).substr(1)); }

// The results file's text: the state's report `status`, then what the
// session holds of its last run.
std::string results_text(Session& s, const Value& status) {
    const SessionResults& stored = s.results();
    const bool has_results = stored.load_cases && !stored.load_cases->empty();
    Value profiles;
    if (has_results) {
        core::List list;
        const auto n = static_cast<std::int64_t>(stored.load_cases->size());
        for (std::int64_t lc = 1; lc <= n; ++lc) list.push_back(Value(s.profile(Value(lc))));
        profiles = Value(std::move(list));
    }
    core::Map whole{
        {"status", status},
        {"units", Value(s.result_units())},
        {"summary", has_results ? Value(s.summary()) : Value()},
    };
    // The cases a stopped run left out have no summary row: named here.
    if (has_results)
        if (const auto sentence = core::runs::left_out_sentence(s.project(), *stored.load_cases)) {
            core::List numbers;
            for (const std::int64_t n : core::runs::cases_left_out(s.project(), *stored.load_cases))
                numbers.emplace_back(n);
            whole.set("not_run", Value(std::move(numbers)));
            whole.set("stopped", Value(*sentence));
        }
    whole.set("profiles", std::move(profiles));
    whole.set("special", stored.special.empty() ? Value() : special_results_json(stored.special));
    whole.set("findings", Value(finding_list(stored.findings)));
    core::JsonWriteOptions opts;
    opts.indent = 1;
    opts.ensure_ascii = false;
    opts.allow_nan = false;
    return core::to_json(jsonable(Value(whole)), opts);
}

std::string write_output(Session& s, const std::string& path, const std::string& ext,
                         const std::optional<std::vector<std::string>>& sections,
                         const std::optional<std::vector<std::string>>& figures, const Value& print_increment,
                         const Value& narrow, const std::optional<std::string>& view,
                         std::vector<std::string>& warnings) {
    // What grows with the project is made and written behind the front end
    // (Session::read_behind); the session's own state is read here.
    if (ext == config::EXT || ext == ".vdx") {
        // A copy, not a save: the session's file name and modified flag stay.
        s.sync_load_flags();
        s.read_behind(export_title(ext), [&](Session& reader) { reader.write_project(path); });
        return path;
    }
    // The results files take the report's options for the rows they would
    // hold: a value a report refuses is refused here too, never ignored.
    if (ext == ".json" || ext == ".csv") (void)check_report_arguments(ext, sections, figures, print_increment, narrow);
    if (ext == ".json") {
        const Value status(s.status());
        s.read_behind(export_title(ext), [&](Session& reader) {
            const std::string text = results_text(reader, status);
            fs::write_atomically(path, [&](fs::FileWriter& out) { out.write(text); });
        });
        return path;
    }
    if (ext == ".csv") {
        s.read_behind(export_title(ext), [&](Session& reader) {
            const std::string text = csv_text(reader.summary());
            fs::write_atomically(path, [&](fs::FileWriter& out) { out.write(text); }, "w", "utf-8", std::string());
        });
        return path;
    }
    if (ext == ".png") {
        const Session::PictureMaker maker = s.picture_maker();
        if (!maker) throw CommandError("This build cannot draw .png pictures yet.");
        const std::vector<std::uint8_t> png = maker(s, view, warnings);
        fs::write_atomically(
            path, [&](fs::FileWriter& out) { out.write({reinterpret_cast<const char*>(png.data()), png.size()}); },
            "wb");
        return path;
    }
    if (ext != ".xlsx" && ext != ".docx" && ext != ".pdf")
        throw CommandError("Export formats: .xlsx .docx .pdf .json .csv .kelv .png");
    write_report(s, path, ext, sections, figures, print_increment, narrow, warnings);
    return path;
}

}  // namespace

Value detail::special_results_json(const SpecialOutcomes& stored) { return api::special_results_json(stored); }

void Session::run_behind(std::string_view, const std::function<void()>& work) { work(); }

void Session::read_behind(std::string_view, const std::function<void(Session& reader)>& work) { work(*this); }

void Session::run_here_in_pieces(std::string_view,
                                 const std::function<void(const std::function<void()>& between)>& work) {
    work([] {});
}

std::string Session::export_file(std::string_view given, const std::optional<std::vector<std::string>>& sections,
                                 const std::optional<std::vector<std::string>>& figures, const Value& print_increment,
                                 const Value& narrow, const std::optional<std::string>& view) {
    export_warnings_.clear();
    const std::string path = absolute_path(given);
    check_path(path);
    const std::string ext = extension_of(path);
    if (const std::optional<fs::FileError> too_long = fs::path_error(path, TEMP_SUFFIX_CHARS))
        throw CommandError(too_long->message());
    const std::string folder = fs::detail::folder_of(path);
    if (!is_folder(folder)) throw CommandError("Folder does not exist: " + folder);
    try {
        return write_output(*this, path, ext, sections, figures, print_increment, narrow, view, export_warnings_);
    } catch (const CommandError&) {
        throw;
    } catch (const core::ValueError& e) {
        throw_command_error("The export failed: ", e);
    } catch (const core::ArithmeticError& e) {
        throw_command_error("The export failed: ", e);
    } catch (const std::exception& e) {
        if (!core::is_os_error(e)) throw;
        throw CommandError("Cannot write " + path + ": " + system_text(e));
    }
}

}  // namespace kelvara::api

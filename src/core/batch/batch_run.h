// The batch run: many project files analysed one after another, each
// summarised in one record and one CSV row. The Multi-File Analysis dialog
// and the batch command both use these, so they show the same statuses.
//
// run_one loads each file into a project of its own; the project open in a
// front end is never touched. It runs on its caller's thread, takes no lock
// and only reads the cancel flag CANCEL_EVENT (clearing it is the caller's
// business).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.h"
#include "core/model_check/check_finding.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"

namespace kelvara::core::batch {

// The summary of one file of a batch. The unit fields are set only once the
// file was loaded and passed the run gate.
struct BatchRecord {
    std::string file;  // last component of the path
    std::string path;  // as passed in
    std::int64_t nlc = 0;  // number of load-case results
    std::optional<double> y_top;  // largest |head deflection| of the clean cases
    std::optional<double> mmax;   // largest |maximum moment| of the clean cases
    std::string status;
    double sec = 0.0;  // wall-clock seconds of run_one
    std::vector<std::string> note_lines;  // loader message lines or finding lines
    std::optional<std::string> units;
    std::optional<std::string> length_unit;
    std::optional<std::string> moment_unit;
    // Whether the file was read as a project at all (whatever its status
    // after): a batch none of whose files could be is a failed one.
    bool opened = false;
};

// The record as a map with its keys in their fixed order (the unit keys only
// when set); with_path false leaves out "path", as the batch command's
// reply does.
Map to_map(const BatchRecord& r, bool with_path = true);

// One combination of an LRFD run: its result map ("name", "converged",
// "phiMn", "phiVn", "moment_pass", "shear_pass", ...) and, when it has one,
// the load-case result of its analysis.
struct LrfdRow {
    Map result;
    std::optional<runs::LoadCaseResult> case_result;
};

// What the batch run needs of the LRFD analysis: run_lrfd with its profiles
// and check_lrfd on its rows. The built-in service is the special
// analyses' own; tests supply their own.
class LrfdService {
public:
    virtual ~LrfdService() = default;
    virtual std::vector<LrfdRow> run_lrfd(const Project& proj, bool include_profiles) const = 0;
    virtual std::vector<model_check::CheckFinding> check_lrfd(const std::vector<Map>& results) const = 0;
};

const LrfdService& lrfd_service();

// Runs one project file and returns its record. Never throws: every failure
// (cancellation included) becomes the status of the file.
BatchRecord run_one(const std::string& path, const LrfdService& lrfd = lrfd_service());

namespace detail {
// The last component of a path: after the last backslash or slash, and
// after a drive prefix such as "C:".
std::string file_basename(std::string_view path);

// Steps after the analysis: nlc, the maxima of the clean cases and the
// status from the load-case results (and, in LRFD mode, the combination
// rows, whose capacity check can turn "OK" into a failure).
void summarize_results(BatchRecord& r, const std::vector<runs::LoadCaseResult>& case_results,
                    const std::vector<Map>* lrfd_rows = nullptr);
}  // namespace detail

// The header of the batch CSV.
inline constexpr std::array<std::string_view, 9> CSV_COLUMNS = {
    "file", "load_cases", "max_abs_y_head", "max_abs_Mmax", "status", "seconds", "units", "length_unit", "moment_unit"};

// The nine values of one CSV row, in the order of CSV_COLUMNS: nlc as an
// integer, the maxima as reals or None, sec as text with three decimals,
// absent unit keys as empty text.
std::vector<Value> csv_row(const BatchRecord& r);

namespace detail {
// One CSV row as written, CR LF included: texts bare unless they hold a
// comma, a double quote, CR or LF (then quoted, quotes doubled); integers in
// decimal; reals in shortest round-trip form (2.0, 1e-05, nan, inf); None
// empty.
std::string csv_row_text(const std::vector<Value>& fields);
}  // namespace detail

// Writes the batch CSV (header, then one row per record) to path through
// the atomic writer, UTF-8 without byte-order mark and with no line-end
// translation. Errors of the atomic writer pass through; the old file stays.
void write_csv(const std::string& path, const std::vector<BatchRecord>& rows);

}  // namespace kelvara::core::batch

// One file of a batch: load, check, run and condense into a record whose
// status tells what happened. Nothing a file does may stop the batch.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <set>

#include "config/constants.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/os_error.h"
#include "core/base/text_lines.h"
#include "core/base/utf8.h"
#include "core/batch/batch.h"
#include "core/batch/batch_run.h"
#include "core/file_safety/file_safety.h"
#include "core/model_check/check_model.h"
#include "core/model_check/run_gate.h"
#include "core/runs/runs.h"
#include "core/units/units.h"

namespace kelvara::core::batch {

namespace {

using model_check::CheckFinding;

// The lines of a message that are not blank, each unchanged, cut at every
// line break a text knows.
std::vector<std::string> content_lines(std::string_view t) {
    std::vector<std::string> out;
    for (const std::string_view line : split_lines(t))
        if (!strip(line).empty()) out.emplace_back(line);
    return out;
}

std::string finding_line(const CheckFinding& t) {
    std::string level = t.level();
    for (char& c : level)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return level + " " + t.code() + ": " + t.message();
}

// The kind name a status shows for a failure: the program's own kinds by
// their stable names, errors of the runtime library by the nearest kind.
std::string exception_kind_name(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Error*>(&e)) return k->kind_name();
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "MemoryError";
    if (is_file_not_found_error(e)) return "FileNotFoundError";
    if (is_permission_error(e)) return "PermissionError";
    if (is_os_error(e)) return "OSError";
    if (dynamic_cast<const std::invalid_argument*>(&e) != nullptr) return "ValueError";
    if (dynamic_cast<const std::out_of_range*>(&e) != nullptr) return "IndexError";
    return "Exception";
}

void set_error_status(BatchRecord& r, const std::string& kind_code, std::string_view message) {
    r.status = kind_code + ": " + std::string(first_chars(message, 60));
}

void execute(BatchRecord& r, const LrfdService& lrfd) {
    Project proj;
    try {
        proj = load_project(r.path);
    } catch (const TypeError& e) {
        r.status = "Unsupported file: " + e.message();
        return;
    } catch (const ValueError& e) {
        r.note_lines = content_lines(e.message());
        const std::size_t n = r.note_lines.size();
        std::string_view note_line = "?";
        if (n >= 2) note_line = r.note_lines[1];
        else if (n == 1) note_line = r.note_lines[0];
        r.status = "Invalid project data: " + std::string(first_chars(note_line, 80));
        return;
    }
    r.opened = true;

    const std::vector<CheckFinding> finding_list = model_check::check_model(proj);
    const std::vector<CheckFinding> block = model_check::prerun_errors(proj, finding_list);
    for (const CheckFinding& t : block) r.note_lines.push_back(finding_line(t));
    for (const CheckFinding& t : finding_list)
        if (!t.is_error()) r.note_lines.push_back("WARNING " + t.code() + ": " + t.message());
    if (!block.empty()) {
        std::set<std::string> codes;
        for (const CheckFinding& t : block) codes.insert(t.code());
        std::string s;
        for (const std::string& k : codes) s += (s.empty() ? "" : ", ") + k;
        r.status = "Input error: " + s;
        return;
    }

    r.units = proj.options.units;
    r.length_unit = units::u(proj.options.units, "length");
    r.moment_unit = units::u(proj.options.units, "moment");

    if (proj.options.mode == config::MODE_NONLINEAR_EI) {
        r.status = "Section only: use M-phi / Interaction";
        return;
    }

    std::vector<runs::LoadCaseResult> case_results;
    std::optional<std::vector<Map>> lrfd_rows;
    if (proj.options.mode == config::MODE_LRFD) {
        if (proj.lrfd_loads.empty() || proj.lrfd_cases.empty()) {
            r.status = "Input error: define LRFD loads and combinations";
            return;
        }
        std::vector<LrfdRow> rows = lrfd.run_lrfd(proj, true);
        lrfd_rows.emplace();
        for (LrfdRow& b : rows) {
            if (b.case_result) case_results.push_back(std::move(*b.case_result));
            lrfd_rows->push_back(std::move(b.result));
        }
        for (const CheckFinding& t : lrfd.check_lrfd(*lrfd_rows)) r.note_lines.push_back(finding_line(t));
    } else {
        case_results = runs::run_all(proj).results;
    }

    // A cancel that the analysis did not notice.
    if (CANCEL_EVENT.is_set()) {
        r.status = "Cancelled";
        return;
    }
    detail::summarize_results(r, case_results, lrfd_rows ? &*lrfd_rows : nullptr);
}

}  // namespace

std::string detail::file_basename(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
    const std::size_t i = path.find_last_of("/\\");
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

void detail::summarize_results(BatchRecord& r, const std::vector<runs::LoadCaseResult>& case_results,
                    const std::vector<Map>* lrfd_rows) {
    r.nlc = static_cast<std::int64_t>(case_results.size());
    if (case_results.empty()) {
        r.status = "no load cases";
        return;
    }
    for (const auto& lc : case_results) {
        if (!lc.solve.converged || !lc.solve.abort_reason.empty()) continue;
        const double y = std::fabs(lc.top_deflection), m = std::fabs(lc.max_moment);
        // A running maximum: a NaN neither replaces a value nor is replaced.
        if (!r.y_top || y > *r.y_top) r.y_top = y;
        if (!r.mmax || m > *r.mmax) r.mmax = m;
    }

    std::string cancel, not_yet;
    bool has_run = false;
    for (const auto& lc : case_results) {
        if (lc.solve.abort_reason == "not_run") continue;
        has_run = true;
        if (!lc.solve.abort_reason.empty()) cancel += (cancel.empty() ? "" : ",") + std::to_string(lc.index);
        if (!lc.solve.converged) not_yet += (not_yet.empty() ? "" : ",") + std::to_string(lc.index);
    }
    if (!cancel.empty()) {
        r.status = "aborted LC " + cancel;
    } else if (!not_yet.empty()) {
        r.status = "not converged LC " + not_yet;
    } else if (!has_run) {
        // Every case had its run flag off: nothing was analysed, which must
        // not read as a clean result.
        r.status = "no load cases run";
        return;
    } else {
        r.status = "OK";
    }

    if (lrfd_rows == nullptr || r.status != "OK") return;
    const auto is_true = [](const Map& m, std::string_view k) {
        const Value* v = m.get(k);
        return v == nullptr || truthy(*v);
    };
    const auto is_present = [](const Map& m, std::string_view k) {
        const Value* v = m.get(k);
        return v != nullptr && !v->is_none();
    };
    std::size_t failures = 0;
    for (const Map& b : *lrfd_rows) {
        if (!is_true(b, "converged")) continue;
        if ((is_present(b, "phiMn") && !is_true(b, "moment_pass")) || (is_present(b, "phiVn") && !is_true(b, "shear_pass"))) ++failures;
    }
    if (failures != 0)
        r.status = "LRFD capacity FAIL: " + std::to_string(failures) + "/" + std::to_string(lrfd_rows->size()) +
                   " combinations";
}

BatchRecord run_one(const std::string& path, const LrfdService& lrfd) {
    const auto start_time = std::chrono::steady_clock::now();
    BatchRecord r;
    try {
        r.path = path;
        r.file = detail::file_basename(path);
        execute(r, lrfd);
    } catch (const std::bad_alloc&) {
        // The allocator's own name means nothing to a user.
        r.status = "MemoryError: not enough memory to analyse " + r.file;
    } catch (const std::exception& e) {
        try {
            // A file the system refused is told in one sentence, as every
            // reader tells it, not in the system's own form; the row names
            // the file already, so the sentence is its cause alone.
            set_error_status(r, exception_kind_name(e), is_os_error(e) ? file_safety::read_error(e) : std::string(e.what()));
        } catch (...) {
            r.status = "MemoryError: ";
        }
    } catch (...) {
        r.status = "Exception: ";
    }
    r.sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
    return r;
}

}  // namespace kelvara::core::batch

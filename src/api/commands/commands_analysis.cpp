// The commands that check and analyse the project and show the outcome:
// check, run, special and results.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "api/commands/analysis_texts.h"
#include "api/commands/handler_families.h"
#include "api/session/session.h"
#include "api/session/lrfd_verdicts.h"
#include "api/session/session_analysis.h"
#include "api/text/text_table.h"
#include "api/text/words.h"
#include "api/values/value_words.h"
#include "core/runs/load_case_result.h"
#include "core/special/analysis_basis.h"
#include "core/special/buckling.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

using core::Value;

// The findings of the run listed by code in its reply; the rest are counted.
constexpr std::size_t NOTED_CODES = 8;

// The result table of the load-case summary rows: a case without a
// solution shows why in the ok column and no head deflection or maxima.
std::string results_table(const Session& s, const core::List& rows) {
    const core::Map units = s.result_units();
    std::vector<core::Map> shown;
    shown.reserve(rows.size());
    for (const Value& row : rows) {
        core::Map r = row.as_map();
        const Value* converged = r.get("converged");
        const bool solved = converged != nullptr && converged->is_bool() && converged->as_bool();
        const Value* reason = r.get("abort_reason");
        std::string ok = "NO";
        if (solved)
            ok = "yes";
        else if (reason != nullptr && reason->is_text() && reason->as_text() == "not_run")
            ok = "not run";
        else if (reason != nullptr && !reason->is_none() && !(reason->is_text() && reason->as_text().empty()))
            ok = text_form(*reason);
        r.set("ok", Value(ok));
        if (!solved)
            for (const char* key : {"y_top", "M_max", "z_M_max", "V_max"}) r.set(key, Value());
        shown.push_back(std::move(r));
    }
    const std::string title = "Results (y " + units.at("y_top").as_text() + ", M " + units.at("M_max").as_text() +
                              ", V " + units.at("V_max").as_text() + ", z " + units.at("z_M_max").as_text() + ")";
    std::string table = text_table(
        shown, {"lc", "load_type", "v1", "v2", "axial", "ok", "y_top", "M_max", "z_M_max", "V_max"}, title);
    // The cases a stopped run left out have no row: the stop names them.
    if (const auto& cases = s.results().load_cases)
        if (const auto sentence = core::runs::left_out_sentence(s.project(), *cases)) table += "\n" + *sentence;
    return table;
}

Reply check_command(Session& s, const Words&, const NamedValues&) {
    const std::vector<FindingRecord> findings = s.check();
    if (findings.empty()) return Reply(true, "Model check: no problems found.", Value(core::List{}));
    const auto errors = static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [](const FindingRecord& f) { return f.level == "error"; }));
    std::vector<std::string> lines{"Model check: " + std::to_string(errors) + " error(s), " +
                                   std::to_string(findings.size() - errors) + " warning(s)."};
    for (const FindingRecord& f : findings) lines.push_back(finding_line(f));
    return Reply(errors == 0, joined(lines, "\n"), Value(finding_list(findings)));
}

// Where and why each stored special analysis of `only` (all when empty)
// stopped short of its last step, one line each.
std::vector<std::string> stop_lines(const SessionResults& stored, std::string_view only = {}) {
    std::vector<std::string> lines;
    const core::model_check::ResultsByKind by_kind = core::model_check::results_by_kind(stored.special);
    for (const auto& entry : by_kind) {
        if (!only.empty() && entry.first != only) continue;
        for (const core::model_check::CheckFinding& f : core::model_check::check_special_stops({entry}))
            lines.push_back("  " + entry.first + " stopped: " + f.message());
    }
    return lines;
}

// The pile and the load of each stored stiffness or pushover result of
// `only` (both when empty) computed after the variable-length sweep, which
// are not the project's own: one line each.
std::vector<std::string> basis_lines(const Session& s, std::string_view only = {}) {
    std::vector<std::string> lines;
    for (const auto& [kind, outcome] : s.results().special) {
        if ((kind != "pushover" && kind != "stiffness") || (!only.empty() && kind != only)) continue;
        const auto* result = std::get_if<core::special::SpecialResult>(&outcome);
        if (result == nullptr) continue;
        const core::special::AnalysisBasis basis =
            kind == "pushover" ? core::special::pushover_basis(*result) : core::special::stiffness_basis(*result);
        if (const auto sentence = core::special::basis_sentence(kind, basis, s.project().options.units))
            lines.push_back("  " + kind + ": " + *sentence);
    }
    return lines;
}

// The stored buckling result's word on yield, when its fit lies above the
// squash load.
std::optional<std::string> yield_line(const Session& s) {
    const auto& stored = s.results().special;
    const auto at = std::find_if(stored.begin(), stored.end(), [](const auto& e) { return e.first == "buckling"; });
    if (at == stored.end()) return std::nullopt;
    const auto* buckling = std::get_if<core::special::BucklingResult>(&at->second);
    if (buckling == nullptr || !core::special::yield_governs(*buckling)) return std::nullopt;
    const std::string squash =
        number_text(Value(*buckling->squash_load)) + " " + core::units::u(s.project().options.units, "force");
    return "  buckling: " + core::special::yield_governs_statement(squash);
}

Reply run_command(Session& s, const Words&, const NamedValues& named) {
    const std::string* given = named_value(named, "force");
    const bool force = read_bool(Value(given != nullptr ? *given : std::string("no")));
    const core::List rows = s.run(force);
    const SessionResults& stored = s.results();
    std::vector<std::string> parts{results_table(s, rows)};

    std::vector<std::string> kinds;
    for (const auto& entry : stored.special) kinds.push_back(entry.first);
    // A special analysis switched on that did not run leaves the run short
    // of what was asked: the reply fails, with the results it has.
    bool special_failed = false;
    std::sort(kinds.begin(), kinds.end());
    if (!kinds.empty()) {
        parts.push_back("Special analyses: " + joined(kinds, ", "));
        for (const std::string& kind : kinds) {
            const auto at = std::find_if(stored.special.begin(), stored.special.end(),
                                         [&](const auto& e) { return e.first == kind; });
            const auto* failure = std::get_if<core::Map>(&at->second);
            if (failure == nullptr) continue;
            const Value* error = failure->get("error");
            if (error == nullptr || !core::truthy(*error)) continue;
            parts.push_back("  " + kind + " stopped: " + text_form(*error));
            special_failed = true;
        }
        for (std::string& line : stop_lines(stored)) parts.push_back(std::move(line));
        for (std::string& line : basis_lines(s)) parts.push_back(std::move(line));
    }
    // An LRFD run's verdicts are its outcome: a combination over capacity
    // must not pass for a clean run.
    if (stored.lrfd)
        for (std::string& line : lrfd_lines(s.project().options.units, *stored.lrfd)) parts.push_back(std::move(line));

    const std::vector<FindingRecord>& findings = stored.findings;
    // A state off the soil's curves looks like a result but is none: its
    // node is told in full, as the notes tell it.
    for (const FindingRecord& f : findings)
        if (f.code == "RUN-OFF-CURVE") parts.push_back(finding_line(f));
    if (!findings.empty()) {
        std::vector<std::string> codes;
        for (std::size_t i = 0; i < findings.size() && i < NOTED_CODES; ++i) codes.push_back(findings[i].code);
        parts.push_back(std::to_string(findings.size()) + " note(s): " + joined(codes, "; "));
    }

    core::List kind_list;
    for (const std::string& k : kinds) kind_list.push_back(Value(k));
    core::Map data{{"summary", Value(rows)},
                   {"special", Value(std::move(kind_list))},
                   {"findings", Value(finding_list(findings))}};
    if (stored.lrfd) data.set("lrfd", Value(lrfd_verdicts(*stored.lrfd)));
    return Reply(!special_failed, joined(parts, "\n"), Value(std::move(data)));
}

Reply special_command(Session& s, const Words& positional, const NamedValues&) {
    if (positional.empty()) detail::refuse_special_usage();
    const std::string& word = positional.front();
    const Value d = s.run_special(Value(word));
    const std::string kind(detail::kind_of_word(word));
    const Value* counted = &d;
    if (d.is_map())
        if (const Value* part = d.as_map().get(kind); part != nullptr && part->is_list()) counted = part;
    std::string text;
    const core::special::SpecialResult* stiffness = nullptr;
    if (kind == "stiffness")
        for (const auto& [stored_kind, outcome] : s.results().special)
            if (stored_kind == kind) stiffness = std::get_if<core::special::SpecialResult>(&outcome);
    const std::optional<std::string> matrix =
        stiffness != nullptr ? stiffness_table(s.project().options.units, *stiffness) : std::nullopt;
    if (matrix) {
        // The matrix is what the analysis computed: its numbers, not its keys.
        text = word + " computed \u2014 " + *matrix;
        if (const Value* band = stiffness->value("catatan_pita"); band != nullptr && band->is_text() &&
                                                                  !band->as_text().empty())
            text += "\n  " + band->as_text();
    } else if (counted->is_list()) {
        text = word + " computed \u2014 " + std::to_string(counted->as_list().size()) + " item(s)";
    } else if (d.is_map()) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : d.as_map())
            if (key.empty() || key.front() != '_') keys.push_back(key);
        text = word + " computed \u2014 keys: " + joined(keys, ", ");
    } else {
        text = word + " computed \u2014 1 item(s)";
    }
    for (const std::string& line : stop_lines(s.results(), kind)) text += "\n" + line;
    for (const std::string& line : basis_lines(s, kind)) text += "\n" + line;
    if (kind == "buckling")
        if (const std::optional<std::string> line = yield_line(s)) text += "\n" + *line;
    if (kind == "lrfd" && s.results().lrfd)
        for (const std::string& line : lrfd_lines(s.project().options.units, *s.results().lrfd)) text += "\n" + line;
    return Reply(true, std::move(text), d);
}

Reply results_command(Session& s, const Words&, const NamedValues&) {
    const core::List rows = s.summary();
    return Reply(true, results_table(s, rows),
                 Value(core::Map{{"summary", Value(rows)}, {"units", Value(s.result_units())}}));
}

constexpr std::array<HandlerEntry, 4> handlers{{
    {"check", check_command},
    {"run", run_command},
    {"special", special_command},
    {"results", results_command},
}};

}  // namespace

std::span<const HandlerEntry> analysis_handlers() { return handlers; }

}  // namespace kelvara::api

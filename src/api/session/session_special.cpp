// The special analyses reached from the session: one at once (run_special),
// whatever its switch, and the ones switched on in the project after a
// conventional run.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "api/session/session.h"
#include "api/session/session_analysis.h"
#include "api/text/command_error.h"
#include "api/text/json_values.h"
#include "api/text/reply.h"
#include "api/values/value_words.h"
#include "api/values/vocabulary.h"
#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/model_check/check_model.h"
#include "core/special/length_sweep.h"
#include "core/special/pushover.h"
#include "core/special/stiffness.h"
#include "core/special/top_y_per_lc.h"

namespace kelvara::api {

namespace {

using core::Value;
namespace special = core::special;

// The switches of the analyses a conventional run adds, in run order.
struct SwitchRow {
    std::string_view kind;
    // Pointer to member, so a row names a switch without holding a project; run_enabled_specials
    // reads it from the project it is given.
    bool core::SpecialAnalyses::*enabled;
};
// The order decides what is lost when one analysis stops at its iteration limit, since the rows
// after it are then not run. lrfd has no row, so the loop over this table does not start it.
constexpr std::array<SwitchRow, 5> SWITCHES{{
    {"varlen", &core::SpecialAnalyses::var_len_enabled},
    {"stiffness", &core::SpecialAnalyses::stiffness_enabled},
    {"pushover", &core::SpecialAnalyses::pushover_enabled},
    {"buckling", &core::SpecialAnalyses::buckling_enabled},
    {"sheardemand", &core::SpecialAnalyses::shear_demand_enabled},
}};

// The stop codes of a stiffness (45) or pushover (248) computation that
// reached the iteration limit.
constexpr double STIFFNESS_ITERATION_STOP = 45;
constexpr double PUSHOVER_ITERATION_STOP = 248;

// A failed analysis becomes a map with its text under "error", which fits the same outcome type as
// a result and so keeps its place in the list.
core::Map error_entry(std::string text) { return core::Map{{"error", Value(std::move(text))}}; }

// True only for a SpecialResult whose "_stop_iteration_limit" is a non-empty map with a numeric
// "code" of 45 or 248. An error entry is a plain map and gives false, so a failure does not end
// the run of the remaining analyses.
bool stopped_at_iteration_limit(const SpecialOutcome& outcome) {
    const auto* result = std::get_if<special::SpecialResult>(&outcome);
    if (result == nullptr) return false;
    const Value* stop = result->value("_stop_iteration_limit");
    if (stop == nullptr || !stop->is_map() || stop->as_map().empty()) return false;
    const Value* code = stop->as_map().get("code");
    if (code == nullptr || !(code->is_number() || code->is_bool())) return false;
    const double k = code->to_double();
    return k == STIFFNESS_ITERATION_STOP || k == PUSHOVER_ITERATION_STOP;
}

// A setting left empty or at zero lets the sweep choose.
std::optional<double> given(double v) { return v == 0.0 ? std::nullopt : std::optional<double>(v); }

void need_load_case(const core::Project& proj, const char* message) {
    if (proj.pile_head_loads.empty()) throw CommandError(message);
}

// The settings pick what must be present: method 1 needs a load case and its own check without
// errors, otherwise distribution 2 needs one positive displacement, and any other distribution
// needs a positive maximum deflection.
SpecialOutcome pushover_analysis(const core::Project& proj) {
    const core::SpecialAnalyses& sp = proj.special;
    if (sp.pushover_method == 1) {
        need_load_case(proj, "Define load case 1 first (pushover based on Load Case 1).");
        // Returns when the findings hold nothing of error level, so lesser findings do not keep
        // the pushover from running.
        detail::refuse_input_errors(core::model_check::detail::check_pushover_lc1(proj));
    } else if (sp.pushover_distribution == 2) {
        bool positive = false;
        // One positive entry is enough: 0, -1, 2 passes at the third value, while an empty list or
        // 0, 0 is refused below.
        for (const Value& d : sp.pushover_disps)
            if (core::py_float(d) > 0.0) {
                positive = true;
                break;
            }
        // Written as a negated comparison in the branch below, so that a NaN deflection is refused
        // along with zero and negative ones.
        if (!positive) throw CommandError("Set at least one positive value in special.pushover_disps first.");
    } else if (!(static_cast<double>(sp.pushover_max_defl) > 0.0)) {
        throw CommandError("Set a positive special.pushover_max_defl first.");
    }
    return special::pushover(proj);
}

// Lower case as the command words are compared: ASCII, and the Kelvin sign,
// the one other character whose lower case is an ASCII letter.
std::string fold_case(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Near the end of the text compare takes only the bytes that are left, which then cannot
        // equal the three-byte sign. On a match, i += 2 and the loop's own step pass over all
        // three bytes, and one 'k' is written.
        if (s.compare(i, 3, "\xE2\x84\xAA") == 0) {
            out.push_back('k');
            i += 2;
            continue;
        }
        const char c = s[i];
        // Plain range tests keep the result independent of the locale; bytes of other multi-byte
        // characters pass through unchanged.
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

// The branch is chosen at compile time from the type the outcome holds. Sweeps keyed by load case
// go through jsonable, which takes no kind; the others are shaped by special_json for their kind.
Value outcome_json(std::string_view kind, const SpecialOutcome& outcome) {
    return std::visit(
        [&](const auto& r) -> Value {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, core::Map>)
                return special_json(kind, Value(r));
            else if constexpr (std::is_same_v<T, std::map<std::int64_t, std::vector<special::TableEntry>>>)
                return jsonable(r);
            else
                return special_json(kind, r);
        },
        outcome);
}

}  // namespace

// The folded text is a temporary that ends with this statement, so the view returned must not
// point into it. An empty view means the word is no known kind, which run_special refuses.
std::string_view detail::kind_of_word(std::string_view typed) { return special_kind(fold_case(typed)); }

void detail::refuse_special_usage() {
    throw CommandError("special pushover | buckling | stiffness | varlen | lrfd | sheardemand");
}

// Unmet preconditions leave as CommandError, while ValueError and ArithmeticError from the
// computation pass through for the caller to word. Only the lrfd branch writes to stored.
SpecialOutcome detail::special_analysis(core::Project& proj, std::string_view kind, SessionResults& stored) {
    const core::SpecialAnalyses& sp = proj.special;
    if (kind == "sheardemand") {
        refuse_input_errors(core::model_check::check_shear_demand(proj));
        return special::shear_demand(proj);
    }
    if (kind == "pushover") return pushover_analysis(proj);
    if (kind == "buckling") {
        if (!(static_cast<double>(sp.buckling_max_thrust) > 0.0))
            throw CommandError("Set a positive special.buckling_max_thrust first.");
        return special::pile_buckling(proj);
    }
    if (kind == "stiffness") {
        need_load_case(proj, "Define load case 1 first.");
        return special::pile_head_stiffness(proj);
    }
    if (kind == "varlen") {
        need_load_case(proj, "Define load case 1 first.");
        special::ArgsSweep args;
        args.top = given(sp.var_len_top);
        args.bottom = given(sp.var_len_bottom);
        args.increment = given(sp.var_len_increment);
        // Zero leaves the count at the default of ArgsSweep, as given() leaves a zero length
        // unset: top 0 with bottom 12 fixes the bottom alone.
        if (sp.var_len_count != 0) args.count = sp.var_len_count;
        return special::critical_length(proj, args);
    }
    if (kind == "lrfd") {
        std::vector<special::CombinationRecord> records = special::run_lrfd(proj, true);
        // Kept here as well as returned, because summary() takes its load-case names from
        // stored.lrfd.
        stored.lrfd = records;
        return records;
    }
    refuse_special_usage();
}

// Errors of the caught kinds become entries in the list, so one failed analysis does not cost the
// results of the others.
detail::SpecialOutcomes detail::run_enabled_specials(core::Project& proj, SessionResults& stored) {
    SpecialOutcomes out;
    if (special::has_topy_lc(proj)) {
        std::optional<SpecialOutcome> sweeps;
        try {
            special::ArgsSweepPerLc kw;
            auto by_case = special::top_y_vs_length_per_lc(proj, kw);
            // With no sweeps the optional stays unset and no "topy_lc" entry is added, unlike a
            // failure, which does add one.
            if (!by_case.empty()) sweeps = std::move(by_case);
        } catch (const core::ValueError& e) {
            sweeps = error_entry(error_sentence(e));
        } catch (const core::ArithmeticError& e) {
            sweeps = error_entry(error_sentence(e));
        }
        if (sweeps) out.emplace_back("topy_lc", std::move(*sweeps));
    }
    for (const SwitchRow& row : SWITCHES) {
        if (!(proj.special.*row.enabled)) continue;
        SpecialOutcome outcome;
        try {
            outcome = special_analysis(proj, row.kind, stored);
        } catch (const CommandError& e) {
            outcome = error_entry(e.message());
        } catch (const core::ValueError& e) {
            // Section and capacity errors give their own text here.
            outcome = error_entry(error_sentence(e));
        } catch (const core::ArithmeticError& e) {
            outcome = error_entry(error_sentence(e));
        }
        // Asked before the next line moves the outcome away.
        const bool stop = stopped_at_iteration_limit(outcome);
        out.emplace_back(std::string(row.kind), std::move(outcome));
        // The stopped outcome is already recorded. If stiffness ends with code 45, an earlier
        // varlen result stays, and pushover, buckling and sheardemand are not run.
        if (stop) break;
    }
    return out;
}

Value Session::run_special(const Value& kind) {
    const std::string word(detail::kind_of_word(text_form(kind)));
    if (word.empty()) detail::refuse_special_usage();
    std::optional<core::Project> synced;
    // Called for its effect on synced, which is filled only if the flags needed a copy; the
    // analysis then works on that copy and not on the session's project.
    detail::analysed_project(project(), synced);
    // The special analyses are handed a writable project (an LRFD run keeps
    // its load flags in step), which is a change to the document.
    core::Project& analysed = synced ? *synced : project_for_change();
    detail::ModelCheck checked = detail::check_with_gate(analysed);
    // Findings matched by nothing_to_run do not hold back a special analysis; they are dropped
    // before the rest are tested.
    std::erase_if(checked.blocking, core::model_check::nothing_to_run);
    if (!checked.blocking.empty()) detail::refuse_input_errors(checked.blocking);
    SpecialOutcome outcome;
    // A CommandError is not caught and keeps its own wording. Whichever error leaves here, the
    // entry stored earlier for this kind is untouched, as storing comes after.
    try {
        outcome = detail::special_analysis(analysed, word, results());
    } catch (const core::ValueError& e) {
        throw_command_error("The " + word + " analysis stopped: ", e);
    } catch (const core::ArithmeticError& e) {
        throw_command_error("The " + word + " analysis stopped: ", e);
    }
    auto& stored = results().special;
    // Each kind has one entry here: a second pushover overwrites the first in its place, and a new
    // kind goes to the end.
    auto at = std::find_if(stored.begin(), stored.end(), [&](const auto& e) { return e.first == word; });
    if (at != stored.end())
        at->second = outcome;
    else
        stored.emplace_back(word, outcome);
    // Must come before the outcome is moved into the list below.
    Value data = outcome_json(word, outcome);
    // A list of this one outcome, so the result check does not report on analyses stored earlier.
    const detail::SpecialOutcomes alone{{word, std::move(outcome)}};
    const auto findings = core::model_check::check_special_results(detail::results_by_kind(alone), analysed.options.units);
    // Findings can be attached only to a map; a reply of another form is returned without them.
    if (!findings.empty() && data.is_map()) {
        std::vector<FindingRecord> records;
        for (const auto& f : findings) records.push_back(FindingRecord::of(f));
        data.as_map().set("findings", Value(finding_list(records)));
    }
    return data;
}

}  // namespace kelvara::api

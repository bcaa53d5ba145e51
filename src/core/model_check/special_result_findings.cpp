// Findings from what the special analyses recorded: stops without a solution
// or at the iteration limit, shear-demand lengths without a converged
// solution, and curvature beyond the moment-curvature curve.
#include <cctype>
#include <string_view>

#include "core/base/numtext.h"
#include "core/model_check/special_findings.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

namespace {

// Null for an entry that holds a plain Value, so the rules skip row lists, LRFD records and
// failure texts without testing the kind.
const special::SpecialResult* as_special_result(const ResultEntry& e) { return std::get_if<special::SpecialResult>(&e); }

// A record stored as a plain value in a result: null when absent, not a
// map, or empty.
const Map* find_record(const special::SpecialResult& h, std::string_view name) {
    // The caller gets a pointer into the stored value, not a copy, so the record must be used
    // while the result is alive. An empty map counts as absent, which lets callers treat a
    // non-null pointer as a recorded event.
    const Value* v = h.value(name);
    if (v == nullptr || !v->is_map() || v->as_map().empty()) return nullptr;
    return &v->as_map();
}

// A key's value as text; a key the analyses always write but that is absent
// prints as the absent value does.
std::string field_text(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v == nullptr ? str(Value()) : str(*v);
}

std::string g(double x, std::string_view spec) { return format_float(x, spec); }

// A number that prints as 0 when absent; a value that is no number raises.
double number_or_zero(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return v == nullptr ? 0.0 : v->to_double();
}

// Turns the record's "reason" into the clause that follows "because" in the messages. A missing or
// unlisted reason falls through to the last return, so the sentence stays complete; a new reason
// needs a line here to get its own clause.
std::string cause_text(const Map& missing_items) {
    const Value* r = missing_items.get("reason");
    const std::string s = r == nullptr ? std::string() : str(*r);
    if (r != nullptr) {
        if (s == "excessive_deflection") return "the pile-head deflection exceeded the deflection limit";
        if (s == "singular") return "the system of equations has a near-zero pivot";
        if (s == "ei_nol") return "a section has no bending curve for the axial load";
        if (s == "unstable") return "the pile buckled";
        if (s == "off_curve") return "the state found is off the soil's p-y curves";
        if (s == "iteration_limit") return "the iteration limit was reached";
        if (s == "axial_capacity") return "the thrust exceeds the axial capacity of a section";
    }
    return "the solution failed";
}

// The analysis is told from the keys of the record, not from the kind it was stored under:
// "factor", then "series", then "thrust", and the deflection pushover for what remains. The order
// decides when a record holds two of these keys, so a new analysis needs a key that no earlier
// test matches.
CheckFinding no_solution_finding(const Map& t) {
    const std::string cause = cause_text(t);
    // This stop is a warning, while the three below are errors. With factor 1.5, attempted_step 4
    // and completed_steps 3 the text reads "stopped at load factor 1.5 (step 4)" and "Only the 3
    // earlier step(s) are reported".
    if (t.contains("factor")) {
        return CheckFinding::warning(
            "PUSHOVER-LC1-NOSOL",
            "Pushover analysis based on Load Case 1 stopped at load factor " + g(number_or_zero(t, "factor"), ".6g") +
                " (step " + field_text(t, "attempted_step") + "): no solution because " + cause + ". Only the " +
                field_text(t, "completed_steps") + " earlier step(s) are reported.",
            "The pile cannot carry that multiple of Load Case 1. Lower the largest load factor, or check the "
            "loads and soil properties.");
    }
    if (t.contains("series")) {
        return CheckFinding::error("KMAT-NOSOL",
                             "Pile-head stiffness computation stopped at loading step " + field_text(t, "loading_step") +
                                 " of the " + field_text(t, "series") + " series: no solution because " + cause + ".",
                             "Lower the loading of load case 1 (or the specified displacements), or check the "
                             "deflection limit and the soil properties.");
    }
    if (t.contains("thrust")) {
        return CheckFinding::error(
            "BUCKLING-NOSOL",
            "Buckling analysis stopped at axial thrust " + g(number_or_zero(t, "thrust"), ".6g") + " (step " +
                field_text(t, "step") + "): no solution because " + cause +
                ". No thrust of the sweep has a solution, so no buckling load is reported.",
            "Lower the lateral load of the buckling analysis (or of load case 1), or check the deflection limit "
            "and the soil properties.");
    }
    // Reached by every record without the three keys above, even one that lacks "displacement";
    // the deflection then prints as 0 instead of raising.
    return CheckFinding::error(
        "PUSHOVER-NOSOL",
        "Pushover analysis stopped at pile-head deflection " + g(number_or_zero(t, "displacement"), ".6g") + " (" +
            field_text(t, "branch") + " head, step " + field_text(t, "attempted_step") + "): no solution because " + cause +
            ". Only the " + field_text(t, "completed_steps") + " earlier step(s) are reported.",
        "Lower the largest pushover deflection, or check the deflection limit and the soil properties.");
}

// Maps the stored numeric code to a finding: 45 gives RUN00045 and 248 gives RUN00048. Any other
// number, a missing code or a code that is no number adds nothing to the list.
void add_iteration_stop(const Map& s, std::vector<CheckFinding>& out) {
    const Value* code = s.get("code");
    if (code == nullptr || !code->is_number()) return;
    const double k = code->to_double();
    if (k == 45) {
        out.push_back(CheckFinding::error("RUN00045",
                                    "Pile-head stiffness computation stopped at the iteration limit (loading step " +
                                        field_text(s, "loading_step") + ", " + field_text(s, "series") + " series, " +
                                        field_text(s, "iterations") + " iterations).",
                                    "Increase the maximum number of iterations and run again."));
    } else if (k == 248) {
        out.push_back(CheckFinding::error("RUN00048",
                                    "Pushover analysis stopped at the iteration limit before all loading steps were "
                                    "completed (" +
                                        field_text(s, "branch") + " head, step " + field_text(s, "attempted_step") + ").",
                                    "Raising the iteration limit to 1000 may complete more loading steps."));
    }
}

// Each run of letters starts upper case, the rest lower case.
std::string kind_title(std::string_view kind) {
    std::string out;
    bool in_word = false;
    for (char c : kind) {
        // std::isalpha and its relatives are undefined for negative arguments, which a plain char
        // can hold for bytes above 127, so the byte is widened as unsigned first.
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u) != 0) {
            out.push_back(static_cast<char>(in_word ? std::tolower(u) : std::toupper(u)));
            in_word = true;
        } else {
            // Anything but a letter is kept and ends the word, so the next letter is upper case
            // again: "lc1push" becomes "Lc1Push".
            out.push_back(c);
            in_word = false;
        }
    }
    return out;
}

// Only an explicit boolean false marks a failure. A row without "converged", or with something
// other than a boolean there, counts as solved.
bool row_failed(const special::SpecialResultRow& b) {
    const special::ExtraValue* e = b.get_extra("converged");
    if (e == nullptr) return false;
    const Value* v = std::get_if<Value>(e);
    return v != nullptr && v->is_bool() && !v->as_bool();
}

void add_shear_demand(const ResultsByKind& outcome, std::vector<CheckFinding>& out) {
    const special::SpecialResult* sd = nullptr;
    for (const auto& [kind, e] : outcome) {
        // The scan does not stop at the first match, so the last entry of this kind decides; if
        // that one is a plain value, sd is null and no finding is made.
        if (kind == "sheardemand") sd = as_special_result(e);
    }
    if (sd == nullptr) return;
    const std::vector<special::SpecialResultRow>* rows = sd->table("rows");
    if (rows == nullptr) return;
    std::vector<std::size_t> failures;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        // Stored from 1, since these numbers are printed as row numbers for the user.
        if (row_failed((*rows)[i])) failures.push_back(i + 1);
    }
    if (failures.empty()) return;
    std::string ordinal;
    // For failures in rows 2 and 5 of 10 this builds "2, 5", and the message reads "2 of 10
    // section length(s) have no converged solution (rows 2, 5)".
    for (std::size_t i = 0; i < failures.size(); ++i) ordinal += (i > 0 ? ", " : "") + std::to_string(failures[i]);
    out.push_back(CheckFinding::warning(
        "SHEARDEMAND-NOSOL",
        "Shear demand: " + std::to_string(failures.size()) + " of " + std::to_string(rows->size()) +
            " section length(s) have no converged solution (row" + (failures.size() > 1 ? "s" : "") + " " + ordinal +
            "); those rows are not valid results.",
        "Check the soil movement and the pile-head loading for those section lengths."));
}

// Builds one warning from a curvature record. The place is put together from whichever of branch,
// step, thrust and depth the record has, and the parentheses disappear when it has none of them.
void add_curvature(const std::string& kind, const Map& d, std::string_view units, std::vector<CheckFinding>& out) {
    // A figure with the unit of its quantity when the unit system is known.
    auto with_unit = [units](double v, std::string_view quantity) {
        // The figure is printed as the record holds it; only the unit text is appended, without a
        // conversion.
        std::string text = g(v, ".6g");
        if (!units.empty()) text += " " + units::u(units, quantity);
        return text;
    };
    std::vector<std::string> context;
    // An empty branch text is left out, whereas step, thrust and depth are shown whenever their
    // key is present, zero included.
    if (const Value* b = d.get("branch"); b != nullptr && truthy(*b)) context.push_back(str(*b));
    if (const Value* s = d.get("step"); s != nullptr) context.push_back("step " + str(*s));
    if (const Value* t = d.get("thrust"); t != nullptr) context.push_back("thrust " + with_unit(t->to_double(), "force"));
    if (const Value* z = d.get("depth"); z != nullptr) context.push_back("pile depth " + with_unit(z->to_double(), "length"));
    std::string where;
    for (std::size_t i = 0; i < context.size(); ++i) where += (i > 0 ? ", " : "") + context[i];
    // Unlike the fields above, the ratio is read without a presence test, so a curvature record
    // has to carry it.
    const double ratio = d.at("ratio").to_double();
    // With kind "pushover", branch "fixed", step 3 and ratio 1.237 the detail reads "Pushover
    // (fixed, step 3): maximum ratio 1.24 times the available curve limit."
    out.push_back(CheckFinding::warning(
        "CURVATURE-LIMIT", "The computed curvature exceeded the largest curvature of the moment-curvature curve.",
        kind_title(kind) + (where.empty() ? std::string() : " (" + where + ")") + ": maximum ratio " + g(ratio, ".3g") +
            " times the available curve limit."));
}

}  // namespace

// Inside this function and check_special_results the name results_by_kind means the parameter,
// which hides the function of the same name further down.
std::vector<CheckFinding> check_special_stops(const ResultsByKind& results_by_kind) {
    std::vector<CheckFinding> out;
    for (const auto& [kind, e] : results_by_kind) {
        const special::SpecialResult* h = as_special_result(e);
        if (h == nullptr) continue;
        // The two stops are looked up independently, so one analysis can add both findings.
        if (const Map* missing_items = find_record(*h, "_stop_no_solution")) out.push_back(no_solution_finding(*missing_items));
        if (const Map* stop = find_record(*h, "_stop_iteration_limit")) add_iteration_stop(*stop, out);
    }
    return out;
}

// Goes through no_solution_finding like the stops of a whole run, so a view and the findings list
// word the same record alike.
std::optional<CheckFinding> buckling_stop(const special::BucklingResult& result) {
    if (!result.stop_no_solution) return std::nullopt;
    return no_solution_finding(*result.stop_no_solution);
}

std::vector<CheckFinding> check_special_results(const ResultsByKind& results_by_kind, std::string_view units) {
    std::vector<CheckFinding> out = check_special_stops(results_by_kind);
    add_shear_demand(results_by_kind, out);
    // A second pass over the same entries, so that the stops of all analyses and the shear-demand
    // finding come before the first curvature warning.
    for (const auto& [kind, e] : results_by_kind) {
        const special::SpecialResult* h = as_special_result(e);
        if (h == nullptr) continue;
        if (const Map* d = find_record(*h, "_curvature_warning")) add_curvature(kind, *d, units, out);
    }
    return out;
}

// Brings the different outcome types into the one form that the rules search by name. Each outcome
// gives exactly one entry, in the same order, and the typed fields are copied, so the outcomes
// stay unchanged.
ResultsByKind results_by_kind(const special::SpecialOutcomes& outcomes) {
    ResultsByKind out;
    out.reserve(outcomes.size());
    for (const auto& [kind, outcome] : outcomes) {
        special::SpecialResult view;
        if (const auto* r = std::get_if<special::SpecialResult>(&outcome)) {
            view = *r;
        } else if (const auto* b = std::get_if<special::BucklingResult>(&outcome)) {
            // The names set here must stay equal to those the rules look up; a renamed key would
            // make its finding vanish without an error.
            view.set("curve", b->curve);
            if (b->curvature_warning) view.set("_curvature_warning", Value(*b->curvature_warning));
            // Set only when the sweep recorded a stop, because the rules take the presence of a
            // filled record as the stop itself.
            if (b->stop_no_solution) view.set("_stop_no_solution", Value(*b->stop_no_solution));
        } else if (const auto* s = std::get_if<special::ShearDemandResult>(&outcome)) {
            // add_shear_demand asks for the table under this name.
            view.set("rows", s->rows);
        } else {
            // Row lists, the LRFD records and failure texts carry nothing
            // the rules read.
            out.emplace_back(kind, Value());
            continue;
        }
        out.emplace_back(kind, std::move(view));
    }
    return out;
}

}  // namespace kelvara::core::model_check

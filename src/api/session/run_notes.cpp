/*
 * Builds the plain-text run notes from a project, its findings and its load-case results. One
 * writer object appends lines to a single list: the settings first, then the findings, then a
 * block for each load case. Within a block the solver's abort reason chooses both the status words
 * and the detail lines, and the converged flag counts only where no reason is given. The list is
 * joined into one text at the end, and without results a short notice takes its place.
 */
#include "api/session/run_notes.h"

#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "config/constants.h"
#include "config/version.h"
#include "core/base/display_number.h"
#include "core/base/numtext.h"
#include "core/model_check/convergence_diagnosis.h"
#include "core/model_check/critical_text.h"
#include "core/model_check/run_gate.h"
#include "core/model_check/unsolved_text.h"
#include "core/runs/load_case_result.h"
#include "core/units/units.h"

namespace kelvara::api {

namespace {

using core::Value;
using core::model_check::CheckFinding;
using core::runs::LoadCaseResult;

const std::string RULE_EQUALS(40, '=');
const std::string RULE_HYPHENS(40, '-');

constexpr std::string_view NOT_RUN = "not_run";
constexpr std::string_view EXCESSIVE_DEFLECTION = "excessive_deflection";
constexpr std::string_view SINGULAR = "singular";

// Looked up by the solver's abort reason; a reason with no entry here is printed as it stands.
constexpr std::pair<std::string_view, std::string_view> STOP_STATUS[] = {
    {EXCESSIVE_DEFLECTION, "NO SOLUTION - deflection limit exceeded"},
    {SINGULAR, "NO SOLUTION - near-zero pivot"},
    {"ei_nol", "NO SOLUTION - zero bending stiffness (no curve for this axial load)"},
    {"unstable", "NO SOLUTION - the pile buckled (deflection against the head shear)"},
    {"off_curve", "NO SOLUTION - the state found is off the soil's p-y curves"},
    {NOT_RUN, "NOT ANALYSED - Run Analysis = No"},
};

template <std::size_t N>
std::string label_of(const std::array<config::KeyLabel, N>& table, const std::string& key) {
    // A key the table does not have is returned unchanged, so an unknown setting still shows in
    // the notes.
    for (const auto& [k, label] : table)
        if (k == key) return std::string(label);
    return key;
}

// Only the bytes a to z change, so the result does not depend on the locale and other UTF-8 bytes
// pass through intact.
std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// An entry of a diagnostics map, none counting as missing.
const Value* info_entry(const core::Map& info, std::string_view key) {
    const Value* v = info.get(key);
    return v != nullptr && !v->is_none() ? v : nullptr;
}

// A fixed width keeps the iteration rows in columns. Unlike fmt, this does not use the writer's
// decimal point.
std::string scientific_cell(const Value& v) { return core::format_float(v.to_double(), "11.4E"); }

// Text already at the width or beyond is kept whole, never cut: at width 5, "12" gains three
// spaces and "123456" stays as it is.
std::string padded_left(std::string s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

// Holds references to the input and a view of the decimal point, so both must outlive it. The
// project and results pointers must not be null; the model may be. lines() moves the collected
// text out, so a writer serves one call.
class NotesWriter {
public:
    NotesWriter(const RunNotesInput& in, std::string_view point)
        : in_(in), opt_(in.project->options), point_(point) {
        const std::string& sys = opt_.units;
        L_ = core::units::u(sys, "length");
        F_ = core::units::u(sys, "force");
        M_ = core::units::u(sys, "moment");
        D_ = core::units::u(sys, "depth");
        // Positions along the pile are multiplied by this factor and labelled with D_, while
        // deflections are printed unscaled with L_.
        fD_ = core::units::unit_display_factor(sys, "depth");
    }

    std::vector<std::string> lines() {
        header();
        model_check();
        load_cases();
        return std::move(out_);
    }

private:
    std::string fmt(double x) const { return core::display_number(x, "g", point_); }

    void header() {
        out_.push_back(std::string(app_name) + " - Processor Run Notes");
        out_.push_back(RULE_EQUALS);
        const std::string& title = in_.project->info.title;
        if (!title.empty()) out_.push_back("Project        : " + title);
        std::string analysis = "Analysis       : " + label_of(config::ANALYSIS_MODES, opt_.mode) +
                               "   Units: " + opt_.units +
                               "   Loading: " + label_of(config::LOADING_TYPES, opt_.loading_type);
        // The cycle count is named only for cyclic loading.
        if (opt_.loading_type == config::LOADING_CYCLIC) analysis += " (N=" + std::to_string(opt_.n_cycles) + ")";
        out_.push_back(std::move(analysis));
        out_.push_back(std::string("P-Delta        : ") + (opt_.use_pdelta ? "on" : "off") +
                       "   Layering (Georgiadis): " + (opt_.use_layering_correction ? "on" : "off"));
        if (const core::model::PileModel* m = in_.model) {
            out_.push_back("Discretization : " + std::to_string(m->n_nodes) + " nodes over length " +
                           fmt(m->length * fD_) + " " + D_ + " (increment " + fmt(m->h * fD_) + " " + D_ + ")");
            // A stored 0 is read as the default count, which the model
            // check does not know: the notes say what the run used.
            if (opt_.n_increments == 0)
                out_.push_back("                 (the 0 increments stored mean the default: " +
                               std::to_string(m->n_nodes - 1) + " increments used)");
        }
        // A tolerance that is not above 0 is shown as the default for the project's unit system,
        // marked as such, so the notes never print 0 as the tolerance.
        const double tol = opt_.convergence_tol;
        const std::string tol_text =
            tol > 0.0 ? fmt(tol) : fmt(config::default_analysis_limits(opt_.units).first) + " (default)";
        out_.push_back("Convergence    : tol " + tol_text + " " + L_ + "   deflection limit " +
                       fmt(opt_.deflection_limit) + " " + L_ + "   max iter " + std::to_string(opt_.max_iterations));
    }

    // Each (code, message) pair once, at its first place.
    void model_check() {
        // The pointers refer to findings held by the input, which stays unchanged while the notes
        // are written.
        std::vector<const CheckFinding*> listed;
        std::set<std::pair<std::string, std::string>> seen;
        // The pre-run group comes first, so a finding present in both groups keeps its pre-run
        // place. Two findings with the same message but different codes are both listed.
        for (const auto* group : {&in_.prerun_findings, &in_.result_findings})
            for (const CheckFinding& f : *group)
                if (seen.emplace(f.code(), f.message()).second) listed.push_back(&f);
        if (listed.empty()) return;
        out_.emplace_back();
        out_.push_back("Model check (" + std::to_string(listed.size()) + " item(s)):");
        out_.push_back(RULE_HYPHENS);
        for (const CheckFinding* f : listed) {
            out_.push_back("  [" + upper_ascii(f->level()) + "] " + f->message());
            if (!f->advice().empty()) out_.push_back("      -> " + f->advice());
        }
    }

    void load_cases() {
        const auto& results = *in_.results;
        out_.emplace_back();
        out_.push_back(std::to_string(results.size()) + " load case(s) processed:");
        out_.push_back(RULE_HYPHENS);
        bool any_failed = false;
        for (const LoadCaseResult& lc : results) {
            load_case(lc);
            // The case is written before the flag is evaluated, so every case gets its block even
            // after an earlier one has failed.
            any_failed = any_failed || core::runs::load_case_failed(lc);
        }
        if (any_failed) {
            out_.push_back("One or more load cases have no solution.");
            out_.emplace_back();
        }
        // Added only when there is a sentence to give, and it follows the note on failed cases.
        if (const auto left_out = core::runs::left_out_sentence(*in_.project, results)) {
            out_.push_back(*left_out);
            out_.emplace_back();
        }
    }

    static std::string status_of(const core::solver::SolveResult& sv) {
        // Must come before the table search, whose entry for "unstable" would otherwise match
        // first and hide that the critical load was passed.
        if (sv.abort_reason == "unstable" && sv.diagnostics.past_critical)
            return "NO SOLUTION - the pile buckled (axial load at or past its critical load)";
        // An abort reason outranks the converged flag, which is read only when the reason is
        // empty.
        if (!sv.abort_reason.empty()) {
            for (const auto& [reason, text] : STOP_STATUS)
                if (reason == sv.abort_reason) return std::string(text);
            return sv.abort_reason;
        }
        return sv.converged ? "converged" : "NO SOLUTION - did not converge";
    }

    void load_case(const LoadCaseResult& lc) {
        const core::solver::SolveResult& sv = lc.solve;
        out_.push_back("Load Case " + std::to_string(lc.index) + ":  " + status_of(sv));
        // A case that was not run gets its status line alone; the figures below would describe no
        // solve.
        if (sv.abort_reason == NOT_RUN) {
            out_.emplace_back();
            return;
        }
        // Every solve carries its last largest change.
        out_.push_back("    iterations = " + std::to_string(sv.iterations) + "   max dY (last) = " + fmt(sv.max_dy) +
                       " " + L_);
        // The detail lines come between the iteration count and the pile results. Those results
        // are printed for failed cases too, as the last state held.
        detail_lines(lc);
        out_.push_back("    y(top)  = " + fmt(lc.top_deflection) + " " + L_ + "    slope(top) = " + fmt(lc.top_slope) +
                       " rad");
        out_.push_back("    M(max)  = " + fmt(lc.max_moment) + " " + M_ + " at depth " + fmt(lc.depth_max_moment * fD_) +
                       " " + D_);
        out_.push_back("    V(max)  = " + fmt(lc.max_shear) + " " + F_ + " at depth " + fmt(lc.depth_max_shear * fD_) +
                       " " + D_);
        out_.emplace_back();
    }

    void detail_lines(const LoadCaseResult& lc) {
        using core::model_check::e_vorda;
        const core::solver::SolveResult& sv = lc.solve;
        const core::Map& info = sv.info;
        // Looks across all load cases of the run, not this one alone, to give the critical-load
        // texts a solved axial load to refer to.
        const std::optional<core::model_check::SolvedAxial> solved =
            core::model_check::highest_solved_axial(*in_.results, lc);
        const std::optional<std::string> critical = core::model_check::critical_load_sentence(lc, F_, solved);
        const std::optional<std::string> bending = core::model_check::bending_overload_sentence(lc, M_);
        // At most one explanation follows, and the critical-load sentence is preferred to the
        // bending one when both exist.
        if (sv.abort_reason == EXCESSIVE_DEFLECTION) {
            std::string line = "    Pile-head deflection " + e_vorda(lc.top_deflection) + " " + L_ +
                               " exceeded the deflection limit";
            if (const Value* limit = info_entry(info, "deflection_limit"))
                line += " " + e_vorda(limit->to_double()) + " " + L_;
            out_.push_back(line + ".");
            if (critical || bending) out_.push_back("    " + (critical ? *critical : *bending));
            return;
        }
        if (sv.abort_reason == SINGULAR) {
            std::string line = "    The system of equations has a near-zero pivot";
            // The node and the pivot are optional entries, each adding its own part, so the
            // sentence stays complete when either is missing.
            if (const Value* node = info_entry(info, "singular_node")) line += " at node " + core::str(*node);
            const Value* pivot = info_entry(info, "singular_pivot");
            // The tests run in this order because to_double may be asked only of an entry that
            // exists and is a number; a NaN pivot is left out of the text.
            if (pivot != nullptr && pivot->is_number() && !std::isnan(pivot->to_double()))
                line += " (pivot " + e_vorda(pivot->to_double(), 5) + ")";
            out_.push_back(line + ".");
            return;
        }
        if (sv.abort_reason == "unstable" || sv.abort_reason == "ei_nol") {
            std::string line = sv.abort_reason == "unstable" ? core::model_check::buckled_text(lc, L_, F_, solved)
                                                             : core::model_check::zero_stiffness_text();
            // The arithmetic relies on text that starts with a letter from a to z: "the" becomes
            // "The".
            line[0] = static_cast<char>(line[0] - 'a' + 'A');  // the sentence begins the line
            out_.push_back("    " + line);
            return;
        }
        if (sv.abort_reason == "off_curve") {
            std::string line = core::model_check::off_curve_text(sv, L_, F_);
            line[0] = static_cast<char>(line[0] - 'a' + 'A');  // the sentence begins the line
            out_.push_back("    " + line);
            out_.push_back("    " + core::model_check::off_curve_advice(sv, lc.axial));
            return;
        }
        // Comes after the branches for abort reasons, so those cases are explained first. What
        // passes this line did not converge, and its last iterations are listed.
        if (sv.converged) return;
        out_.push_back("    Last iterations:");
        // Each row is read by position: iteration, head deflection, largest change, the node of
        // that change, and the change in the last column. A row therefore needs at least five
        // entries.
        if (const Value* rows = info_entry(info, "iter_akhir"))
            for (const Value& r : rows->as_list())
                out_.push_back("      it " + padded_left(core::str(r[0]), 5) + "  y(top) " + scientific_cell(r[1]) +
                               "  max dY " + scientific_cell(r[2]) + " (node " + core::str(r[3]) + ")  change " +
                               scientific_cell(r[4]));
        if (critical || bending) {
            // At the critical load, or past the section's capacity, the
            // estimate of the iterations needed means nothing: the diagnosis
            // says why instead.
            const auto [head, advice] = core::model_check::convergence_text(sv, L_);
            // Only the head of the diagnosis is used here; its advice gives way to the buckling or
            // bending advice below. Blank lines get no indent, so they carry no trailing spaces.
            for (const std::string& line : head) out_.push_back(line.empty() ? std::string() : "    " + line);
            out_.push_back("    " + (critical ? *critical : *bending));
            out_.push_back("");
            out_.push_back("    Convergence diagnosis:");
            out_.push_back("    " + (critical ? core::model_check::buckling_advice()
                                              : core::model_check::bending_advice(lc)));
            return;
        }
        // Reached only when neither the critical load nor the bending capacity explains the
        // failure, so the full diagnosis, with its own advice, applies.
        for (const std::string& line : core::model_check::convergence_block(sv, L_))
            out_.push_back(line.empty() ? std::string() : "    " + line);
    }

    const RunNotesInput& in_;
    const core::ProgramOptions& opt_;
    std::string_view point_;
    std::string L_, F_, M_, D_;
    double fD_ = 1.0;
    std::vector<std::string> out_;
};

}  // namespace

// Null and empty results are dealt with before a writer is built, because the writer reads the
// results without testing the pointer. Each line ends with a newline, the last one included.
std::string run_notes_text(const RunNotesInput& input, std::string_view decimal_point) {
    std::vector<std::string> lines;
    if (input.results == nullptr || input.results->empty())
        lines = {"No analysis results are available yet.", "",
                 "Run an analysis (Analysis > Run Analysis, or press F9), then reopen",
                 "this view to see per-load-case convergence notes."};
    else
        lines = NotesWriter(input, decimal_point).lines();
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// Uses the system's decimal point; callers that need text independent of the machine pass their
// own to the other overload.
std::string run_notes_text(const RunNotesInput& input) {
    return run_notes_text(input, core::system_decimal_point());
}

}  // namespace kelvara::api

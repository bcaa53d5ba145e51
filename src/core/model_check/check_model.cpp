// Entry of the pre-run check: input validation, the working values shared
// by the rule groups, the check's own rules on pile length, load cases and
// table sizes, the fixed sequence of rule groups, and the final order.
#include "core/model_check/check_model.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/input_validation/input_check.h"
#include "core/model_check/check_model_internal.h"
#include "core/model_check/soil_check.h"
#include "core/units/units.h"

namespace kelvara::core::model_check {

using input_validation::input_errors;

namespace prerun {

std::optional<std::vector<Map>> CheckContext::combinations() const {
    try {
        return specials.lrfd_combinations(proj);
    } catch (const Cancelled&) {
        throw;
    } catch (const Error&) {
        return std::nullopt;
    }
}

void CheckContext::flag_error(std::string_view code, std::string message, std::string advice) {
    out.emplace_back(std::string(LEVEL_ERROR), std::string(code), std::move(message), std::move(advice));
}

void CheckContext::flag_warning(std::string_view code, std::string message, std::string advice) {
    out.emplace_back(std::string(LEVEL_WARNING), std::string(code), std::move(message), std::move(advice));
}

std::string section_label(std::size_t ordinal) { return "Section " + std::to_string(ordinal); }

}  // namespace prerun

namespace {

using prerun::CheckContext;

void pile_length_rule(CheckContext& k) {
    if (!(k.L_pile > 0.0) && !k.proj.is_blank_project)
        k.flag_error("PILE-LENGTH-ZERO", "The total pile length must be greater than zero.",
                "Enter the pile length in the Pile Sections step.");
    // A pile that stands wholly above the ground has no soil to hold it:
    // every load case would be singular.
    const double above = k.proj.pile_head_above_ground;
    if (k.L_pile > 0.0 && !(above < k.L_pile - 1e-9)) {
        const std::string length = units::u(k.o.units == "US" ? "US" : "SI", "length");
        k.flag_error("PILE-NOT-EMBEDDED",
                     "The pile head lies " + format_float(above, "g") + " " + length + " above the ground on a pile " +
                         format_float(k.L_pile, "g") + " " + length +
                         " long: no part of the pile reaches the soil, so no load case could be solved.",
                     "Enter a pile-head height above the ground smaller than the pile length.");
    }
}

// Without a section the pile has no stiffness and no width: nothing that a
// run could report would describe a pile.
void section_list_rule(CheckContext& k) {
    if (k.proj.sections.empty()) k.out.push_back(no_sections_finding());
}

// The run refuses a project with nothing to load the pile with; the check
// says so first, as an error in the modes whose run refuses. The special
// analyses that need no load case are not held back by it (nothing_to_run).
void no_load_case_rule(CheckContext& k) {
    if (k.lrfd()) {
        if (k.proj.lrfd_cases.empty())
            k.flag_error("LRFD-CASES-NONE",
                           "The project has no LRFD load combinations, so the analysis (run) has nothing to analyse.",
                           "Add at least one LRFD load combination (add lrfdcases \u2026).");
    } else if (k.lc().empty() && k.is_conventional()) {
        k.flag_error("LC-NONE",
                     "The project has no pile-head load cases, so the analysis (run) has nothing to analyse.",
                     "Add at least one pile-head load case (add loads \u2026).");
    } else if (k.lc().empty()) {
        k.flag_warning("LC-NONE",
                       "The project has no pile-head load cases, so the analysis (run) has nothing to analyse.",
                       "Add at least one pile-head load case (add loads \u2026).");
    }
}

void load_case_rule(CheckContext& k) {
    no_load_case_rule(k);
    if (!k.is_conventional() || k.lc().empty()) return;
    for (const PileHeadLoad& lc : k.lc())
        if (lc.run_analysis) return;
    k.flag_warning("LC-NONE-RUN", "Run Analysis is set to No for every load case, so no load case is analysed.",
                 "Set Run Analysis to Yes for the load cases to analyse (special analyses still run).");
}

void table_size_rule(CheckContext& k) {
    const struct {
        std::size_t n;
        const char* code;
        const char* subject;
    } row_limits[] = {
        {k.lc().size(), "LC-MAX", "pile-head load cases"},
        {k.proj.lrfd_loads.size(), "LRFD-LOADS-MAX", "unfactored LRFD loads"},
        {k.proj.lrfd_cases.size(), "LRFD-CASES-MAX", "LRFD load combinations"},
    };
    const std::string max_of = std::to_string(MAX_LOAD_ROWS);
    for (const auto& t : row_limits) {
        if (t.n <= static_cast<std::size_t>(MAX_LOAD_ROWS)) continue;
        k.flag_error(t.code,
                "The project has " + std::to_string(t.n) + " " + t.subject + "; up to " + max_of + " are allowed.",
                "Remove " + std::string(t.subject) + " until " + max_of +
                    " remain, or split the analysis into two projects.");
    }
}

// The axial loads the analysis will use: those of the LRFD combinations in
// LRFD mode (none when they cannot be evaluated), those of every load case
// in Conventional mode, none in Nonlinear EI Only mode.
void collect_axial_loads(CheckContext& k) {
    if (k.lrfd()) {
        std::set<double> s;
        try {
            for (const Map& combo : k.specials.lrfd_combinations(k.proj))
                s.insert(round_half_even(py_float(combo.at("axial")), 6));
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
            // The combinations are the LRFD rules' business; without them
            // the number of axial loads is simply unknown.
            return;
        }
        k.distinct_axials = std::move(s);
    } else if (k.mode != K::MODE_NONLINEAR_EI) {
        for (const PileHeadLoad& lc : k.lc()) k.distinct_axials.insert(round_half_even(lc.axial, 6));
    }
}

}  // namespace

bool nothing_to_run(const CheckFinding& f) { return f.code() == "LC-NONE" || f.code() == "LRFD-CASES-NONE"; }

CheckFinding no_sections_finding() {
    return CheckFinding::error("PILE-NO-SECTIONS", "The pile has no sections.",
                               "Add at least one pile section in the Pile Sections step.");
}

std::vector<CheckFinding> check_model(const Project& proj, bool fast, const SpecialService& specials, const MphiService& mphi) {
    const std::vector<std::string> malformed = input_errors(proj);
    if (!malformed.empty()) {
        std::vector<CheckFinding> out;
        out.reserve(malformed.size());
        for (const std::string& error_text : malformed)
            out.push_back(CheckFinding::error("INPUT-DATA", error_text, "Correct the indicated field before analysis."));
        return out;
    }

    std::vector<CheckFinding> out;
    CheckContext k{proj, proj.options, proj.special, specials, mphi, out};
    k.L_pile = proj.pile_total_length;
    pile_length_rule(k);
    section_list_rule(k);

    k.mode = proj.options.mode;
    k.kmat = proj.special.stiffness_enabled || proj.options.compute_stiffness_matrix;
    load_case_rule(k);
    table_size_rule(k);
    collect_axial_loads(k);

    prerun::physical_limit_rule(k);
    prerun::entry_range_rule(k);
    prerun::design_limit_rule(k);
    prerun::user_nonlinear_rule(k);
    prerun::section_data_rule(k);
    prerun::axial_capacity_rule(k);
    prerun::stiffness_step_rule(k);
    prerun::lrfd_rule(k);
    prerun::buckling_rule(k);
    prerun::variable_length_rule(k);
    prerun::load_profile_rule(k);
    prerun::load_row_rule(k);
    prerun::reinforcement_rule(k);
    prerun::topy_rule(k);

    std::vector<CheckFinding> soil_findings = detail::check_soil(proj, proj.options, fast, {}, mphi);
    out.insert(out.end(), std::make_move_iterator(soil_findings.begin()), std::make_move_iterator(soil_findings.end()));

    std::stable_sort(out.begin(), out.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.is_error() && !b.is_error(); });
    return out;
}

}  // namespace kelvara::core::model_check

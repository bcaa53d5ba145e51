/*
 * Works out which pile length and head load a stiffness or pushover result rests on, and puts it
 * into words. The same AnalysisBasis comes from two directions: read back from the entries of a
 * finished result, or predicted from the project's settings before a run. The two must follow the
 * same choices, or the announced basis would differ from the one shown afterwards. A basis without
 * a sweep length stands for the project's own pile and yields no sentence.
 */
#include "core/special/analysis_basis.h"

#include "core/base/display_number.h"
#include "core/special/length_sweep.h"
#include "core/special/shared_inputs.h"
#include "core/units/units.h"

namespace kelvara::core::special {

namespace {

// Both compared with the stored "_load_source" and returned by head_load_word, so reading and
// writing stay in step.
constexpr std::string_view VARIABLE_LENGTH = "variable_length";

std::optional<double> sweep_length_of(const SpecialResult& result) {
    const Value* length = result.value("_analysis_length");
    // A missing entry and one that is not numeric both count as no sweep; a bool is accepted as a
    // number.
    if (length == nullptr || !(length->is_number() || length->is_bool())) return std::nullopt;
    return length->to_double();
}

// Whether the sweep's control load takes the place of the load cases.
bool control_load_taken(const SpecialAnalyses& sp) { return varlen_control_load(sp).has_value(); }

}  // namespace

AnalysisBasis stiffness_basis(const SpecialResult& result) {
    AnalysisBasis b{sweep_length_of(result), HeadLoad::load_case_1};
    const Value* source = result.value("_load_source");
    // A missing entry, one that is not text or any other word leaves load case 1 in place.
    if (source != nullptr && source->is_text() && source->as_text() == VARIABLE_LENGTH)
        b.head_load = HeadLoad::variable_length_control;
    return b;
}

AnalysisBasis pushover_basis(const SpecialResult& result) {
    return {sweep_length_of(result), result.contains("lc1") ? HeadLoad::load_case_1 : HeadLoad::head_deflections};
}

AnalysisBasis planned_stiffness_basis(const Project& proj) {
    AnalysisBasis b;
    // The control load counts only within a sweep: without one the stiffness stays on load case 1,
    // even if a control load is set.
    if (const std::optional<Project> ctx = detail::after_length_variation(proj)) {
        b.sweep_length = static_cast<double>(ctx->pile_total_length);
        if (control_load_taken(proj.special)) b.head_load = HeadLoad::variable_length_control;
    }
    return b;
}

AnalysisBasis planned_pushover_basis(const Project& proj) {
    AnalysisBasis b;
    // The pushover method alone decides the head load, sweep or not; the control load plays no
    // part here. Any method other than 1 means prescribed deflections.
    b.head_load = proj.special.pushover_method == 1 ? HeadLoad::load_case_1 : HeadLoad::head_deflections;
    if (const std::optional<Project> ctx = detail::after_length_variation(proj))
        b.sweep_length = static_cast<double>(ctx->pile_total_length);
    return b;
}

std::string_view head_load_word(HeadLoad load) {
    switch (load) {
    case HeadLoad::variable_length_control: return VARIABLE_LENGTH;
    case HeadLoad::head_deflections: return "head_deflections";
    // Leaves the switch for the shared return below, which also gives a value outside the enum a
    // word.
    case HeadLoad::load_case_1: break;
    }
    return "first_load_case";
}

std::string sweep_length_text(double stored, std::string_view units, std::string_view decimal_point) {
    return display_number(units::to_display(units, "depth", stored), "g", decimal_point) + " " +
           units::u(units, "depth");
}

std::optional<std::string> basis_sentence(std::string_view kind, const AnalysisBasis& basis, std::string_view units,
                                          std::string_view decimal_point) {
    // The head load is not mentioned for the project's own pile, whatever it is.
    if (!basis.sweep_length) return std::nullopt;
    std::string load;
    switch (basis.head_load) {
    case HeadLoad::variable_length_control: load = "under the variable-length control load instead of load case 1"; break;
    case HeadLoad::head_deflections: load = "with prescribed pile-head deflections"; break;
    // Only the exact word "pushover" selects the pushover wording, here and in the opening of the
    // sentence; any other kind reads as stiffness.
    case HeadLoad::load_case_1: load = kind == "pushover" ? "with load case 1 factored" : "under load case 1"; break;
    }
    return std::string(kind == "pushover" ? "Pushover" : "Pile-head stiffness") + " computed on the " +
           sweep_length_text(*basis.sweep_length, units, decimal_point) +
           " pile, the last length of the variable-length analysis, " + load + ".";
}

}  // namespace kelvara::core::special

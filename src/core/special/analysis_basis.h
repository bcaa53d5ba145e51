// The pile and the head load that a pile-head stiffness or pushover result
// was computed on. With the variable-length analysis on, both run on the
// last length of its sweep, and the stiffness on its control load in place
// of load case 1; every window, reply and document that shows such a
// result says so in the one sentence made here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/project/records.h"
#include "core/special/rows.h"

namespace kelvara::core::special {

enum class HeadLoad {
    load_case_1,              // the project's first pile-head load case
    variable_length_control,  // the control load of the variable-length analysis
    head_deflections,         // prescribed pile-head deflections (pushover)
};

struct AnalysisBasis {
    // The pile length analysed, stored units, when it is the last length of
    // the variable-length analysis; none for the project's own pile.
    std::optional<double> sweep_length;
    HeadLoad head_load = HeadLoad::load_case_1;
};

// Read from a result's own entries: "_analysis_length", and the stiffness's
// "_load_source" or the pushover's branches ("lc1" runs on load case 1).
AnalysisBasis stiffness_basis(const SpecialResult& result);
AnalysisBasis pushover_basis(const SpecialResult& result);

// What the next stiffness or pushover run of the project will be computed
// on, as those analyses choose it. Errors of the length settings pass
// through.
AnalysisBasis planned_stiffness_basis(const Project& proj);
AnalysisBasis planned_pushover_basis(const Project& proj);

// The load words of the results: "first_load_case", "variable_length",
// "head_deflections".
std::string_view head_load_word(HeadLoad load);

// A length as the sentences give it: display depth units, decimal_point
// for the point.
std::string sweep_length_text(double stored, std::string_view units, std::string_view decimal_point = ".");

// The sentence that tells a stiffness ("stiffness") or pushover
// ("pushover") result computed after the variable-length sweep; none for
// one computed on the project's own pile.
std::optional<std::string> basis_sentence(std::string_view kind, const AnalysisBasis& basis, std::string_view units,
                                          std::string_view decimal_point = ".");

}  // namespace kelvara::core::special

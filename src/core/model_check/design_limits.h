// Values no design can have, though each passes the rules of its own kind:
// a resistance factor above 1 (0.9 typed as 9) or not above 0, a steel
// profile whose plates do not fit in it, a rotational-spring head or
// spring of negative stiffness, a shear-demand section length below the
// pile's tip. Each would change a verdict without a word; a command edit
// that makes one is refused with the sentence here, naming the field and
// its range, and the model check stops a run on those that a file may
// still hold. Load-test data shown without a level is told by the check
// as a warning.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project/records.h"

namespace kelvara::core::model_check {

struct DesignFault {
    std::string code;
    // The field as a command names it: "lrfd_cases[1].phi_flexure".
    std::string path;
    // "<path> must be ... (got ...)." in the stored units.
    std::string sentence;
    std::string advice;
    // What the fault is of, apart from where it stands in its list (the
    // field and its value): as many faults of one signature as before an
    // edit were not made by it.
    std::string signature;
    // Told, not refused: the check's warning.
    bool warning = false;
};

// Which faults: every stored value that no design can have (a command
// edit), or only those an analysis would use (the model check: a spring
// of an analysis switched off, or of a load case of another type, is left
// alone).
enum class DesignScope { Stored, Analysed };

// The faults of the project, in the order: resistance factors, plates,
// rotational springs, shear-demand lengths (Stored), load-test data
// (Analysed, a warning). The Analysed scope leaves out the factors, the
// plates and the shear demand's lengths,
// which the check judges with rules and sentences of its own
// (LRFD-PHI-*, SECTION-GEOMETRY, SD-PAST-PILE). `pile_length` stands for
// the project's own when that is not yet in step with its sections (an
// edit's candidate).
std::vector<DesignFault> design_faults(const Project& proj, DesignScope scope = DesignScope::Stored,
                                       std::optional<double> pile_length = std::nullopt);

// The first fault of `after` that `before` did not have (one more of its
// signature than before), or none: what a command edit from `before` to
// `after` made.
const DesignFault* fault_made_by_edit(const std::vector<DesignFault>& before, const std::vector<DesignFault>& after);

// The highest a resistance factor may be, and the bound it lies above.
inline constexpr double LARGEST_RESISTANCE_FACTOR = 1.0;

// The fields whose range is fixed, whatever the others hold: a resistance
// factor above 0 and at most 1, a rotational spring of an analysis's head
// of 0 or more. (A pile head's v2 is a spring only for load type 3, and a
// shear-demand length is bound by the pile: design_faults judges those.)
struct DesignRange {
    std::string_view record;
    std::string_view field;
    std::optional<double> above;     // an open lower bound
    std::optional<double> at_least;  // a closed one
    std::optional<double> at_most;
};
inline constexpr DesignRange DESIGN_RANGES[] = {
    {"LRFDCase", "phi_flexure", 0.0, std::nullopt, LARGEST_RESISTANCE_FACTOR},
    {"LRFDCase", "phi_shear", 0.0, std::nullopt, LARGEST_RESISTANCE_FACTOR},
    {"SpecialAnalyses", "buckling_rot_stiffness", std::nullopt, 0.0, std::nullopt},
    {"SpecialAnalyses", "var_len_rot_stiffness", std::nullopt, 0.0, std::nullopt},
};

}  // namespace kelvara::core::model_check

// Values no design can have, though each passes the rules of its own kind:
// a resistance factor above 1 (0.9 typed as 9) or not above 0, a steel
// profile whose plates do not fit in it, a rotational-spring head or
// spring of negative stiffness, a shear-demand section length below the
// pile's tip, and load-test data switched on without a level. Each would
// change a verdict without a word; a command edit that makes one is
// refused with the sentence here, naming the field and its range, and the
// model check stops a run on those that a file may still hold.
#pragma once

#include <optional>
#include <string>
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
    // What the fault is of, apart from where it stands in its list: a
    // fault with the same signature before an edit was not made by it.
    std::string signature;
};

// Which faults: every stored value that no design can have (a command
// edit), or only those an analysis would use (the model check: a spring
// of an analysis switched off, or of a load case of another type, is left
// alone).
enum class DesignScope { Stored, Analysed };

// The faults of the project, in the order: resistance factors, plates,
// rotational springs, shear-demand lengths, load-test data. The Analysed
// scope leaves out the factors, the plates and the shear demand's lengths,
// which the check judges with rules and sentences of its own
// (LRFD-PHI-*, SECTION-GEOMETRY, SD-PAST-PILE). `pile_length` stands for
// the project's own when that is not yet in step with its sections (an
// edit's candidate).
std::vector<DesignFault> design_faults(const Project& proj, DesignScope scope = DesignScope::Stored,
                                       std::optional<double> pile_length = std::nullopt);

// The first fault of `after` that `before` did not have (its signature
// differs), or none: what a command edit from `before` to `after` made.
const DesignFault* fault_made_by_edit(const std::vector<DesignFault>& before, const std::vector<DesignFault>& after);

// The highest a resistance factor may be, and the bound it lies above.
inline constexpr double LARGEST_RESISTANCE_FACTOR = 1.0;

}  // namespace kelvara::core::model_check

// STAND-IN: replaced by the nonlinear-EI module of the second half of the
// runs. Until then every node keeps its elastic EI.
#include "core/runs/runs_ei.h"

namespace kelvara::core::runs {

std::pair<EIPerSimpul, bool> _build_ei_of_M(const Project&, analysis::PileModel&, double) {
    return {std::nullopt, false};
}

}  // namespace kelvara::core::runs

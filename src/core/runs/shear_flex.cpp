// STAND-IN: replaced by the shear-flexibility module of the second half of
// the runs. Until then shear deformation never applies.
#include "core/runs/shear_flex.h"

namespace kelvara::core::runs {

std::optional<std::vector<double>> _shear_flex(const Project&, const analysis::PileModel&) { return std::nullopt; }

std::optional<std::vector<double>> _shear_flex_elem(const Project&, const analysis::PileModel&,
                                                    const std::optional<std::vector<double>>&) {
    return std::nullopt;
}

}  // namespace kelvara::core::runs

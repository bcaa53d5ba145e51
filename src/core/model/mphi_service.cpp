/*
 * Passes a section to the builder only when one is set and the section is nonlinear; calling an
 * empty std::function would throw.
 */
#include "core/model/mphi_service.h"

namespace kelvara::core::model {

std::optional<MphiResult> build_section_mphi(const MphiBuilder& builder, const Section& section,
                                            std::string_view units, double P) {
    if (!builder || !is_nonlinear_section(section)) return std::nullopt;
    return builder(section, units, P);
}

}  // namespace kelvara::core::model

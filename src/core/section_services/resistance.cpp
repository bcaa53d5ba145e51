// Flexural resistance factor and interaction diagrams.
#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/section_props/constants.h"
#include "core/section_props/switches.h"
#include "core/section_services/capacities.h"
#include "core/section_services/capacity.h"
#include "core/section_services/internal.h"
#include "core/section_services/section_mphi.h"

namespace kelvara::core::section_services {

namespace sp = section_props;

// Finds the flexural resistance factor from the tension strain at the nominal moment, and lists
// nominal and factored moments over a range of thrusts. resistance_factor_aci uses the caller's
// strain or gets one through nominal_eps_tens from the printed table. interaction_diagram_factored
// asks for a factor once per thrust, on top of the rows of interaction_diagram. phi_cc_for gives
// the compression-controlled end, with fixed values when its table has no match.
double detail::phi_cc_for(bool hoop) {
    for (const auto& [k, v] : sp::phi_cc())
        if (k == (hoop ? "hoop" : "spiral")) return v;
    return hoop ? 0.65 : 0.75;
}

// The model is built here first so that a section without one, or without capacity, is answered
// before the table is requested. Steel tables carry no eps_t_Mn and so give none.
std::optional<double> nominal_eps_tens(const Section& section, std::string_view units, double P) {
    const auto fib = fiber_builders::section_to_fiber(section, units);
    if (!fib) return std::nullopt;
    if (ps_without_capacity(*fib->sec, *fib->conc, fib->fpu_nt)) return std::nullopt;
    std::optional<MphiTable> tab;
    try {
        tab = mphi_table(section, units, P);
    } catch (const Cancelled&) {
        // The user's cancel ends the caller's work too; it is not "no strain".
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!tab || !tab->eps_t_Mn) return std::nullopt;
    return *tab->eps_t_Mn;
}

std::optional<FlexureResistanceFactor> resistance_factor_aci(const Section& section, std::string_view units, double P,
                                                      std::optional<double> eps_tens) {
    if (!truthy_at(section.params, "estimate_resistance")) return std::nullopt;
    if (section.type_key != "round_concrete" && section.type_key != "rect_concrete") return std::nullopt;
    if (!eps_tens) {
        eps_tens = nominal_eps_tens(section, units, P);
        if (!eps_tens) return std::nullopt;
    }
    // Tension strains are negative on the curve, so the magnitude is compared.
    const double e = std::fabs(*eps_tens);
    if (e >= sp::EPS_TC) return FlexureResistanceFactor{sp::PHI_TC, "TC"};
    const double phicc = detail::phi_cc_for(detail::is_hoop(section));
    if (e <= sp::EPS_CC) return FlexureResistanceFactor{phicc, "CC"};
    // Both limits returned above, so f lies strictly between 0 and 1. Halfway between ends of 0.65
    // and 0.90 the factor is 0.775.
    const double f = (e - sp::EPS_CC) / (sp::EPS_TC - sp::EPS_CC);
    return FlexureResistanceFactor{phicc + f * (sp::PHI_TC - phicc), "TR"};
}

std::vector<InteractionPoint> interaction_diagram(const Section& section, std::string_view units,
                                                const std::vector<double>& axials) {
    std::vector<InteractionPoint> out;
    for (double P : axials) {
        SectionMphiResultPtr r;
        try {
            r = build_section_mphi(section, units, P);
        } catch (const AxialCapacityError&) {
            // A thrust beyond capacity becomes a row of zero moment, so the rest of the diagram is
            // still computed; other exceptions leave the function.
            out.push_back({P, 0.0});
            continue;
        }
        out.push_back({P, r ? r->Mn : 0.0});
    }
    return out;
}

std::vector<FactoredInteractionPoint> interaction_diagram_factored(const Section& section, std::string_view units,
                                                               const std::vector<double>& axials) {
    std::vector<FactoredInteractionPoint> out;
    for (const InteractionPoint& t : interaction_diagram(section, units, axials)) {
        const auto rf = resistance_factor_aci(section, units, t.P);
        // Without a factor the nominal row is kept and its factored fields stay empty, so the
        // output matches axials row for row.
        if (rf)
            out.push_back({t.P, t.Mn, rf->phi, t.P * rf->phi, t.Mn * rf->phi});
        else
            out.push_back({t.P, t.Mn, std::nullopt, std::nullopt, std::nullopt});
    }
    return out;
}

}  // namespace kelvara::core::section_services

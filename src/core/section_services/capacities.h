// Flexural resistance factors, interaction diagrams, the thrusts at which
// the report prints its tables and the factored moment capacities.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/section_services/tables.h"

namespace kelvara::core::section_services {

// --- Resistance factor ------------------------------------------------------------

struct FlexureResistanceFactor {
    double phi;
    std::string class_code;  // "TC", "CC" or "TR"
    bool operator==(const FlexureResistanceFactor&) const = default;
};
// The estimated flexural resistance factor of a round or rectangular
// reinforced-concrete section whose `estimate_resistance` is on, classified
// by the tension strain at the nominal moment (`eps_tens`, computed from the
// printed table when none); none otherwise.
std::optional<FlexureResistanceFactor> resistance_factor_aci(const Section& section, std::string_view units, double P,
                                                      std::optional<double> eps_tens = std::nullopt);
// The printed table's eps_t_Mn at thrust P, or none. Cancellation by the
// user propagates.
std::optional<double> nominal_eps_tens(const Section& section, std::string_view units, double P);

// --- Interaction diagrams ------------------------------------------------------------

struct InteractionPoint {
    double P;
    double Mn;
};
struct FactoredInteractionPoint {
    double P;
    double Mn;
    std::optional<double> phi;
    std::optional<double> P_phi;
    std::optional<double> Mn_phi;
};
std::vector<InteractionPoint> interaction_diagram(const Section& section, std::string_view units,
                                                const std::vector<double>& axials);
std::vector<FactoredInteractionPoint> interaction_diagram_factored(const Section& section, std::string_view units,
                                                               const std::vector<double>& axials);

// --- Output thrusts and factored capacities -----------------------------------------

// The thrusts of the buckling sweep, in sweep order: the sweep solves them and
// the printed moment-curvature tables belong to exactly these. In LRFD mode
// the last thrust is cut to the smallest nominal compression capacity when
// that lies in [Pmin, Pmax).
std::vector<double> buckling_thrust_grid(const Project& proj);

// The thrusts at which the section's tables are printed.
std::vector<double> output_axial_thrusts(const Project& proj, const Section& section, std::string_view units);

namespace detail {
// The extra divisor of a section's LRFD thrusts.
double extra_phi_divisor(const Section& section);
}  // namespace detail

struct FactoredCapacityRow {
    long long no;
    double P;
    double Mn;
    double P_ult;
    bool bound;
    double M_ult;
    std::optional<double> EI_ult;
    double phi;
    std::string class_code;
};
struct FactoredCapacitySet {
    double phi;
    std::vector<FactoredCapacityRow> rows;
};
// The factored moment capacity rows of the tables the caller holds, one
// pair (thrust, table or none) per thrust.
std::vector<FactoredCapacitySet> factored_capacity_rows(const Section& section, std::string_view units,
                                              const std::vector<std::pair<double, std::optional<MphiTable>>>& tables_by_thrust);

// EI = M / phi(M), the curvature interpolated in moment along the table.
std::optional<double> ei_at_moment(const std::vector<MphiTableRow>& rows, std::optional<double> M);

}  // namespace kelvara::core::section_services

// The LRFD checks of one solved combination, section by section: factored
// moment and shear capacities against the largest demands inside each
// section's depth range, and the section that governs a check.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "core/lrfd/lrfd_combinations.h"

namespace kelvara::core::special {

using lrfd::FactoredCombination;

// What the checks read of the section capacities: the ACI shear capacity
// (Vc, Vs, Vn) and the estimated flexural resistance factor (phi, class).
std::optional<std::tuple<double, double, double>> shear_capacity(const Section& s, std::string_view units);
std::optional<std::pair<double, std::string>> resistance_factor_aci(const Section& s, std::string_view units,
                                                                    double P);

// A shear capacity in the form of shear_capacity, the default; tests pass
// stand-ins.
using ShearStrength =
    std::function<std::optional<std::tuple<double, double, double>>(const Section&, std::string_view units)>;

namespace detail {
// (Vn or none when the section has no shear check, the shear resistance
// factor that goes with it).
std::pair<std::optional<double>, double> lrfd_shear_capacity(const Section& s, std::string_view units,
                                                             double phi_user,
                                                             const ShearStrength& shear = shear_capacity);
}  // namespace detail

struct LrfdSectionRow {
    std::int64_t section = 0;  // counted from 1
    double z_top = 0.0, z_bot = 0.0;
    double dev_moment = 0.0, dev_shear = 0.0;
    std::optional<double> phiMn, phiVn;
    double phi_moment = 0.0, phi_shear = 0.0;
    bool moment_pass = true, shear_pass = true;
    std::optional<double> util_moment, util_shear;
};

namespace detail {
// One row per section, in section order.
std::vector<LrfdSectionRow> lrfd_per_section(const Project& proj, const runs::LoadCaseResult& res,
                                             std::string_view units, const FactoredCombination& cb, double phi_fl);

struct GoverningSummary {
    std::optional<double> cap;
    double dev = 0.0;
    std::int64_t section = 0;
};

// The row with the greatest utilisation for subject_text ("moment" or "shear"), the
// first on a tie; none when no row has one.
std::optional<GoverningSummary> lrfd_governing(const std::vector<LrfdSectionRow>& per_sec, std::string_view subject_text);
}  // namespace detail

// The 13-key map of a row and the 3-key map of a summary.
Map section_row_map(const LrfdSectionRow& b);
Map governing_map(const detail::GoverningSummary& g);

}  // namespace kelvara::core::special

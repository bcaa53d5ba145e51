/*
 * Turns one solved combination into a row per section, with demands, factored capacities, pass
 * flags and utilizations, then picks the governing row and converts both to maps. The row builder
 * takes depth ranges and peak demands from the range helpers, shear capacity together with its
 * factor from lrfd_shear_capacity, and works out the nominal moment by section type. An absent
 * capacity means no check: the row passes and has no utilization, so the governing search skips
 * it.
 */
#include "core/special/lrfd_checks.h"

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/model/mphi_service.h"
#include "core/soil_profile/switches.h"
#include "core/section_services/capacities.h"
#include "core/section_services/capacity.h"
#include "core/section_services/section_mphi.h"
#include "core/special/lrfd_ranges.h"

namespace kelvara::core::special {

namespace {

Value optional_value(const std::optional<double>& x) { return x ? Value(*x) : Value(); }

// A zero capacity cannot be divided by, so any demand against it gives infinity, which outranks
// every finite ratio in lrfd_governing. A demand of 50 gives 0.25 against 200 and infinity against
// 0, while 0 against 0 gives none.
std::optional<double> utilization(double dev, const std::optional<double>& cap) {
    if (!cap) return std::nullopt;
    if (*cap != 0.0) return dev / *cap;
    if (std::fabs(dev) > 0.0) return std::numeric_limits<double>::infinity();
    return std::nullopt;
}

}  // namespace

std::optional<std::tuple<double, double, double>> shear_capacity(const Section& s, std::string_view units) {
    const auto cap = section_services::shear_capacity(s, units);
    if (!cap) return std::nullopt;
    return std::make_tuple(cap->Vc, cap->Vs, cap->Vn);
}

std::optional<std::pair<double, std::string>> resistance_factor_aci(const Section& s, std::string_view units,
                                                                    double P) {
    const auto f = section_services::resistance_factor_aci(s, units, P);
    if (!f) return std::nullopt;
    return std::make_pair(f->phi, f->class_code);
}

std::pair<std::optional<double>, double> detail::lrfd_shear_capacity(const Section& s, std::string_view units,
                                                                     double phi_user, const ShearStrength& shear) {
    if (s.type_key == "elastic") return {std::nullopt, phi_user};
    if (truthy_at(s.params, "estimate_resistance") &&
        soil_profile::contains_key(soil_profile::SHEAR_ESTIMATE_TYPES, s.type_key)) {
        const double phi = soil_profile::ACI_SHEAR_PHI.get();
        const auto cap = shear(s, units);
        // A missing or zero estimate returns 0.0 rather than none, and shear_cap is not tried
        // instead. The section therefore stays in the check and fails under any nonzero shear.
        if (cap && std::get<2>(*cap) != 0.0) return {std::get<2>(*cap), phi};
        return {0.0, phi};
    }
    // An entered capacity goes with the caller's factor, not the ACI one. Zero, negative or absent
    // input means that the section has no shear check.
    const double vn = num_or(s.params, "shear_cap", 0.0);
    if (vn > 0.0) return {vn, phi_user};
    return {std::nullopt, phi_user};
}

std::vector<LrfdSectionRow> detail::lrfd_per_section(const Project& proj, const runs::LoadCaseResult& res,
                                                     std::string_view units, const FactoredCombination& cb, double phi_fl) {
    const auto ranges = detail::lrfd_section_ranges(proj, units);
    std::vector<LrfdSectionRow> rows;
    const std::size_t n = std::min(ranges.size(), proj.sections.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Section& s = proj.sections[i];
        const auto [za, zb] = ranges[i];
        LrfdSectionRow b;
        b.section = static_cast<std::int64_t>(i + 1);
        b.z_top = za;
        b.z_bot = zb;
        std::tie(b.dev_moment, b.dev_shear) = detail::lrfd_max_in_range(res, za, zb, i == 0);
        const auto [Vn, phiv] = detail::lrfd_shear_capacity(s, units, cb.phi_shear);
        if (Vn) b.phiVn = phiv * *Vn;

        // None and zero differ here: none skips the moment check, while 0.0 keeps it and fails the
        // section under any nonzero moment.
        std::optional<double> Mn;
        if (s.type_key == "elastic_mcap") {
            const double m = num_or(s.params, "plas_mom_cap", 0.0);
            if (m != 0.0) Mn = m;
        } else if (s.type_key == "user_nonlinear" && soil_profile::LRFD_USERMPHI_ZERO.get()) {
            Mn = 0.0;
        } else if (model::is_nonlinear_section(s)) {
            // The section curve is built at the nominal axial load, the factored one divided by
            // phi: 900 with phi 0.9 gives 1000. A zero phi leaves the load undivided.
            const double P = phi_fl != 0.0 ? cb.axial / phi_fl : cb.axial;
            const auto h = section_services::build_section_mphi(s, units, P);
            if (h && h->Mn != 0.0) Mn = h->Mn;
        }
        if (Mn) b.phiMn = phi_fl * *Mn;
        b.phi_moment = phi_fl;
        b.phi_shear = phiv;
        // The comparison is inclusive, so a demand equal to the factored capacity passes.
        b.moment_pass = !b.phiMn || b.dev_moment <= *b.phiMn;
        b.shear_pass = !b.phiVn || b.dev_shear <= *b.phiVn;
        b.util_moment = utilization(b.dev_moment, b.phiMn);
        b.util_shear = utilization(b.dev_shear, b.phiVn);
        rows.push_back(b);
    }
    return rows;
}

std::optional<detail::GoverningSummary> detail::lrfd_governing(const std::vector<LrfdSectionRow>& per_sec, std::string_view subject_text) {
    // Any text other than "shear" selects the moment check.
    const bool for_shear = subject_text == "shear";
    const LrfdSectionRow* selected = nullptr;
    for (const LrfdSectionRow& b : per_sec) {
        const auto& u = for_shear ? b.util_shear : b.util_moment;
        if (!u) continue;
        // Dereferencing the selected row's utilization is valid because a row is selected only
        // after the none test above, for the same check.
        if (!selected || *u > *(for_shear ? selected->util_shear : selected->util_moment)) selected = &b;
    }
    if (!selected) return std::nullopt;
    return detail::GoverningSummary{for_shear ? selected->phiVn : selected->phiMn,
                                    for_shear ? selected->dev_shear : selected->dev_moment, selected->section};
}

Map section_row_map(const LrfdSectionRow& b) {
    Map m;
    m.set("section", Value(static_cast<long long>(b.section)));
    m.set("z_top", b.z_top);
    m.set("z_bot", b.z_bot);
    m.set("dev_moment", b.dev_moment);
    m.set("dev_shear", b.dev_shear);
    // Absent capacities are stored as empty Values, so the key is present in every row map.
    m.set("phiMn", optional_value(b.phiMn));
    m.set("phiVn", optional_value(b.phiVn));
    m.set("phi_moment", b.phi_moment);
    m.set("phi_shear", b.phi_shear);
    m.set("moment_pass", b.moment_pass);
    m.set("shear_pass", b.shear_pass);
    m.set("util_moment", optional_value(b.util_moment));
    m.set("util_shear", optional_value(b.util_shear));
    return m;
}

Map governing_map(const detail::GoverningSummary& g) {
    Map m;
    m.set("cap", optional_value(g.cap));
    m.set("dev", g.dev);
    m.set("section", Value(static_cast<long long>(g.section)));
    return m;
}

}  // namespace kelvara::core::special

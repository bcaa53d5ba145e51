/*
 * Decides which axial thrusts a section can take. Capacity bounds come from the fibre model or
 * from the steel shape; one path tests a single thrust against them and either throws a worded
 * error or returns a refusal with the limit, and the other turns a user's list of thrusts or load
 * factors into sorted, distinct values within the capacity. The single-thrust fibre tests share
 * fibre_thrust_refusal(), so the throwing and the returning form agree. The list path applies the
 * bounds without that function's margin.
 */
#include "core/section_services/capacity.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"
#include "core/section_props/constants.h"
#include "core/section_props/steel_geometry.h"
#include "core/section_services/internal.h"
#include "core/steel_fiber/steel_profile.h"

namespace kelvara::core::section_services {

namespace {

// Tolerance of 2 % on the fibre bounds: with pn_c = 1000 a thrust is refused only above 1020, and
// with pn_t = -200 only below -204.
constexpr double MARGIN = 1.02;

}  // namespace

double detail::steel_fy(const Section& section, std::string_view units) {
    const Value* v = section.params.get("fy");
    if (is_blank(v)) return units == "US" ? STEEL_FY_US : STEEL_FY_SI;
    return py_float(*v);
}

// Four significant digits with thousands separators, for message text only; the comparisons use
// the unrounded values.
std::string message_number(double x) { return format_float(x, ",.4g"); }

FibreThrustRefusal fibre_thrust_refusal(double P, const AxialCapacity& cap, bool prestressed) {
    // Must come before the plain compression test, which would also match and hide the more
    // specific reason. A section that is not prestressed gets the compression refusal even when
    // pn_c is zero or less.
    if (cap.pn_c && P > MARGIN * *cap.pn_c && *cap.pn_c <= 0.0 && prestressed)
        return FibreThrustRefusal::no_compressive_capacity;
    if (cap.pn_c && P > MARGIN * *cap.pn_c) return FibreThrustRefusal::compression;
    if (cap.pn_t && P < MARGIN * *cap.pn_t) return FibreThrustRefusal::tension;
    return FibreThrustRefusal::none;
}

void detail::check_axial_capacity(double P, const mc::FiberSection& sec, const mc::Concrete& conc, const Section& section,
                           std::optional<double> fpu_nt) {
    const auto cap = axial_capacity_bounds(sec, conc, fpu_nt);
    // Without bounds there is nothing to compare with, so the thrust passes unchecked.
    if (!cap) return;
    const std::string& name = section.name;
    // The cases may dereference pn_c or pn_t without a test, because each refusal is returned only
    // when the bound it names is present.
    switch (fibre_thrust_refusal(P, *cap, sec.prestressed)) {
        case FibreThrustRefusal::no_compressive_capacity:
            throw AxialCapacityError("Section '" + name + "' has no axial compressive capacity (Pn = " +
                                     message_number(*cap->pn_c) +
                                     "): the effective prestress exceeds what the concrete can carry. Check the "
                                     "prestressing force per strand and the number of strands (and the section "
                                     "dimensions).");
        case FibreThrustRefusal::compression:
            throw AxialCapacityError("Axial thrust " + message_number(P) +
                                     " exceeds the nominal axial structural capacity Pn = " +
                                     message_number(*cap->pn_c) + " of section '" + name +
                                     "'. Reduce the axial load or enlarge the section.");
        case FibreThrustRefusal::tension:
            throw AxialCapacityError("Axial tension " + message_number(P) + " exceeds the nominal tensile capacity " +
                                     message_number(*cap->pn_t) + " (= -Ast*fy) of section '" + name + "'.");
        case FibreThrustRefusal::none:
            break;
    }
}

ThrustLimits thrust_limits(const Section& section, std::string_view units) {
    // The order of the build (section_mphi.cpp): a steel section whose
    // profile gives a curve is tested by the steel curve alone; any other
    // section by its fibre model, when it has one.
    ThrustLimits out;
    if (detail::is_steel(section)) {
        // Returning here means that steel and bounds are never both set. A steel section without a
        // limit goes on to the fibre model, and if that is missing too, the result stays empty.
        out.steel = steel_fiber::steel_thrust_limit(section, units);
        if (out.steel) return out;
    }
    if (const auto fib = fiber_builders::section_to_fiber(section, units)) {
        out.bounds = axial_capacity_bounds(*fib);
        out.prestressed = fib->sec->prestressed;
    }
    return out;
}

// Makes the decision without throwing, so a caller can word the refusal itself. The number
// returned is the bound without the 2 % margin, or 0 where there is no axial capacity at all.
std::optional<ThrustRefusal> thrust_refusal(double P, const ThrustLimits& limits) {
    // A steel limit settles the matter alone: its "none" returns at once and the fibre bounds are
    // not consulted.
    if (limits.steel) {
        switch (steel_fiber::steel_thrust_refusal(P, *limits.steel)) {
            case steel_fiber::SteelThrustRefusal::no_axial_capacity:
                return ThrustRefusal{ThrustRefusalKind::no_axial_capacity, 0.0};
            case steel_fiber::SteelThrustRefusal::squash_load:
                return ThrustRefusal{ThrustRefusalKind::squash_load, limits.steel->squash_load()};
            case steel_fiber::SteelThrustRefusal::none:
                return std::nullopt;
        }
    }
    if (!limits.bounds) return std::nullopt;
    const AxialCapacity& cap = *limits.bounds;
    switch (fibre_thrust_refusal(P, cap, limits.prestressed)) {
        case FibreThrustRefusal::no_compressive_capacity:
            return ThrustRefusal{ThrustRefusalKind::no_compressive_capacity, *cap.pn_c};
        case FibreThrustRefusal::compression:
            return ThrustRefusal{ThrustRefusalKind::compression, *cap.pn_c};
        case FibreThrustRefusal::tension:
            return ThrustRefusal{ThrustRefusalKind::tension, *cap.pn_t};
        case FibreThrustRefusal::none:
            break;
    }
    return std::nullopt;
}

void detail::check_axial_capacity(double P, const mc::FiberSection& sec, const mc::Concrete& conc, const Section& section) {
    // Passing no catalogue strength makes the bounds use each strand's own grade.
    detail::check_axial_capacity(P, sec, conc, section, std::nullopt);
}

std::vector<double> resolve_axial_thrusts(const Section& section, std::string_view units, const List& values,
                                          double mode) {
    std::vector<double> vals;
    vals.reserve(values.size());
    for (const Value& v : values) vals.push_back(py_float(v));
    return resolve_axial_thrusts(section, units, std::move(vals), mode);
}

// Looks for a capacity in the fibre model first and in the steel shape second. When neither gives
// one, cap stays empty and the values are only sorted and freed of duplicates, neither scaled nor
// dropped.
std::vector<double> resolve_axial_thrusts(const Section& section, std::string_view units, std::vector<double> vals,
                                          double mode) {
    std::optional<AxialCapacity> cap;
    if (const auto fib = fiber_builders::section_to_fiber(section, units)) {
        cap = axial_capacity_bounds(*fib->sec, *fib->conc, fib->fpu_nt);
    } else if (section_props::contains(section_props::STEEL_TYPES, section.type_key)) {
        // Returns an empty list, so even a zero thrust is dropped for such a pipe.
        if (section_props::AISC_PIPE_ZERO_CAP && section_props::is_aisc_pipe(section)) return {};
        const double A = steel_fiber::axial_steel_area(section, units);
        const double fy = detail::steel_fy(section, units);
        // Tension comes first in the record and is negative; a steel shape gets the same size of
        // bound both ways.
        if (A > 0.0 && fy > 0.0) cap = AxialCapacity{-A * fy, A * fy};
    }
    return detail::resolve_with_capacity(std::move(vals), mode, cap);
}

std::vector<double> detail::resolve_with_capacity(std::vector<double> vals, double mode,
                                              const std::optional<AxialCapacity>& cap) {
    // Has to precede the cast, since converting a NaN or an infinity to an integer is undefined.
    if (!std::isfinite(mode)) throw ValueError("cannot convert float " + repr_float(mode) + " to integer");
    // Drops the fraction towards zero, so a mode of 2.9 counts as 2.
    const long long m = static_cast<long long>(std::trunc(mode));
    const auto& mf = section_props::FACTOR_MODES;
    const bool load_factors = std::find(mf.begin(), mf.end(), m) != mf.end();
    if (load_factors && !vals.empty() && cap) {
        for (double& f : vals) {
            // The factor's sign picks the bound and is kept: with pn_t = -200, -0.5 becomes -100;
            // with pn_c = 1000, 0.5 becomes 500. A factor whose bound is missing or zero stays as
            // it is. The last branch turns -0.0 into 0.0.
            if (f < 0.0 && cap->pn_t && *cap->pn_t != 0.0)
                f = f * std::fabs(*cap->pn_t);
            else if (f > 0.0 && cap->pn_c && *cap->pn_c != 0.0)
                f = f * std::fabs(*cap->pn_c);
            else if (f == 0.0)
                f = 0.0;
        }
    }
    // Runs after the scaling, so that factors are compared as forces. The bounds are inclusive: a
    // factor of 1 lands on the capacity and is kept, while 1.2 is dropped without an error.
    if (cap) {
        std::vector<double> kept;
        for (double v : vals)
            if ((!cap->pn_c || v <= std::fabs(*cap->pn_c)) && (!cap->pn_t || v >= -std::fabs(*cap->pn_t)))
                kept.push_back(v);
        vals = std::move(kept);
    }
    std::stable_sort(vals.begin(), vals.end());
    std::vector<double> out;
    std::set<double> seen;
    for (double v : vals) {
        // Values that agree to nine decimals count as one. Because the list is sorted, the
        // smallest of them is kept, and in its unrounded form.
        const double key = round_half_even(v, 9);
        if (seen.insert(key).second) out.push_back(v);
    }
    return out;
}

}  // namespace kelvara::core::section_services

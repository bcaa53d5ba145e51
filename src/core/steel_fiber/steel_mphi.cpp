/*
 * Computes the moment-curvature points of a steel section by solving for equilibrium at a series
 * of rising curvatures. steel_mphi_pts obtains the profile, reads the material inputs, checks the
 * thrust, builds a fibre section and then walks the grid until a strain ceiling or the grid's end.
 * The thrust limit comes from one helper shared with steel_thrust_limit, so a caller can test a
 * thrust beforehand and get the same verdict as the curve. No state is kept between calls.
 */
#include "core/steel_fiber/steel_mphi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/section_props/constants.h"
#include "core/section_props/steel_geometry.h"
#include "core/steel_fiber/steel_profile.h"
#include "core/steel_fiber/sweep_services.h"
#include "core/units/units.h"

namespace kelvara::core::steel_fiber {

namespace mc = moment_curvature;
using namespace section_props;

namespace {

bool us(std::string_view units) { return units == "US"; }

std::string section_name(const Section& s) { return s.name; }

std::string g4(double x) { return format_float(x, ",.4g"); }

// Thrusts and the squash load are in the base force unit of the system.
std::string force_unit(std::string_view units) { return units::u(us(units) ? "US" : "SI", "force"); }

struct SteelInputs {
    double fy, Es, fu_fy, esh, esu;
    bool harden;
};

SteelInputs read_steel_inputs(const Map& p, std::string_view units) {
    const bool u = us(units);
    // The values fill SteelInputs by position, so their order must match the field declarations;
    // exchanging two of the doubles would compile and silently change the material.
    return {float_nonblank_or(p, "fy", u ? STEEL_FY_US : STEEL_FY_SI),
            float_nonblank_or(p, "Es", u ? STEEL_ES_US : STEEL_ES_SI),
            float_nonblank_or(p, "fu_fy", 1.25),
            float_nonblank_or(p, "esh", 0.0125),
            float_nonblank_or(p, "esu", 0.09),
            truthy_at(p, "strain_harden")};
}

// The limits once the profile is known to give points.
SteelThrustLimit thrust_limit_of(const Section& section, std::string_view units, double fy) {
    SteelThrustLimit out;
    // Returns with A and fy still 0.0, so the flag alone carries the refusal for these shapes.
    if (AISC_PIPE_ZERO_CAP && is_aisc_pipe(section)) {
        out.no_axial_capacity = true;
        return out;
    }
    out.A = axial_steel_area(section, units);
    out.fy = fy;
    return out;
}

}  // namespace

SteelThrustRefusal steel_thrust_refusal(double P, const SteelThrustLimit& limit) {
    // The flag has to be tested first: a rolled Pipe carries A = 0.0, which would skip the squash
    // test below and let any thrust through.
    if (limit.no_axial_capacity) return std::fabs(P) > 0.0 ? SteelThrustRefusal::no_axial_capacity : SteelThrustRefusal::none;
    // With A = 10 in² and fy = 36000 psi the bound is 367200 lbs; a thrust beyond it is refused in
    // either direction. A zero area or yield stress turns this test off.
    if (limit.A > 0 && limit.fy > 0 && std::fabs(P) > (1.02 * limit.A) * limit.fy) return SteelThrustRefusal::squash_load;
    return SteelThrustRefusal::none;
}

std::optional<SteelThrustLimit> steel_thrust_limit(const Section& section, std::string_view units) {
    const FiberProfile prof = steel_fiber_profile(section, units);
    // Must stay the same condition as in steel_mphi_pts, otherwise this would report limits for a
    // section that yields no points, or the reverse.
    if (!prof.wof || prof.h <= 0 || prof.I <= 0) return std::nullopt;
    return thrust_limit_of(section, units, read_steel_inputs(section.params, units).fy);
}

std::vector<double> detail::steel_mphi_grid(const Section& section, std::string_view units, double h, double fy, double Es,
                                     double P) {
    // Two sizes are in play: b_perp sets the step length, while the bending height h sets where
    // the grid stops.
    const auto [b_perp, A] = detail::steel_geom(section, units);
    const double hh = h / 2.0;
    const double eps_y = Es > 0 ? fy / Es : 0.0;
    std::vector<double> grid;
    if (b_perp <= 0 || A <= 0 || eps_y <= 0 || hh <= 0) {
        const double phi_max = hh > 0 ? 0.05 / hh : 1.0;
        for (int i = 1; i <= 120; ++i) grid.push_back((phi_max * i) / 120.0);
        return grid;
    }
    // Signed, unlike the axial strain in steel_mphi_pts: compression shortens the step and tension
    // lengthens it.
    const double eps_ax = P / (Es * A);
    // With fy / Es = 0.001241, b_perp = 12 in and no thrust, the step is 1.7 · 0.001241 / (80 ·
    // 6), about 4.4e-6 per inch. The negated comparison that follows catches NaN as well as zero
    // and negative steps.
    double base = (MPHI_EPS_SPAN * eps_y - eps_ax) / (MPHI_NSTEP * (b_perp / 2.0));
    // A thrust that strains the section past the span keeps a tiny step.
    if (!(base > 0)) base = ((MPHI_EPS_SPAN * eps_y) / (MPHI_NSTEP * (b_perp / 2.0))) * 0.001;
    const double phi_stop = (MPHI_EPS_STOP * eps_y) / hh;
    // Curvatures are integer multiples of base, so rounding does not build up along the grid. When
    // b_perp equals h and P is zero, the stop lies at 5 · 80 / 1.7 = 235.3 steps, so the grid ends
    // at the first m of 236 or more.
    long long m = 0;
    for (const auto& [count, step] : MPHI_SEG) {
        for (int i = 0; i < count; ++i) {
            m += step;
            const double phi = base * static_cast<double>(m);
            grid.push_back(phi);
            if (phi >= phi_stop) return grid;
        }
    }
    return grid;
}

std::optional<SteelCurvePoints> steel_mphi_pts(const Section& section, std::string_view units, double P, int nslices,
                                         bool ei_only, const SweepServices& service) {
    static_cast<void>(nslices);  // the points always take the solver's own slice count
    const FiberProfile prof = steel_fiber_profile(section, units);
    if (!prof.wof || prof.h <= 0 || prof.I <= 0) return std::nullopt;
    // Read after the profile test, so a section without a usable profile returns nullopt before
    // its material fields are looked at.
    const SteelInputs b = read_steel_inputs(section.params, units);

    const SteelThrustLimit limit = thrust_limit_of(section, units, b.fy);
    // Refusing here, ahead of the fibre section and the walk, means no solve is spent on a thrust
    // the section cannot carry.
    switch (steel_thrust_refusal(P, limit)) {
        case SteelThrustRefusal::no_axial_capacity:
            // A refused P is non-zero, so the sign test in the message leaves just compression or
            // tension.
            throw AxialCapacityError("Section '" + section_name(section) + "' (AISC Pipe shape) has no axial capacity in " +
                                     (P > 0 ? "compression" : "tension") + "; an axial thrust of " + g4(P) +
                                     " cannot be carried. Use zero axial load, or model the pile as a Steel Pipe section.");
        case SteelThrustRefusal::squash_load:
            throw AxialCapacityError("Axial thrust " + g4(P) + " " + force_unit(units) +
                                     " exceeds the steel squash load A*fy = " + g4(limit.squash_load()) + " " +
                                     force_unit(units) + " of section '" + section_name(section) + "'.");
        case SteelThrustRefusal::none:
            break;
    }

    auto steel = std::make_shared<const mc::Steel>(mc::SteelFields{.fy = b.fy,
                                                                   .Es = b.Es,
                                                                   .units = std::string(units),
                                                                   .harden = b.harden,
                                                                   .fu_fy = b.fu_fy,
                                                                   .esh = b.esh,
                                                                   .esu = b.esu});
    const auto pb = steel_shape_profile(section, units);
    const mc::FiberSection sec(mc::FiberSectionFields{
        .h = prof.h,
        .width_of = mc::WidthFn([](double) { return 0.0; }),
        .bars = {},
        .centroid = pb ? pb->properties().c : prof.h / 2.0,
        .gross_I = prof.I,
        .Ag = 0.0,
        .steel_tubes = {mc::SteelTube{prof.wof, steel}},
    });
    // The point solver takes a concrete argument, but the zero width function above gives this one
    // no area, so its strength adds no force.
    const mc::Concrete conc(mc::ConcreteFields{.fc = us(units) ? 4000.0 : 30000.0, .units = std::string(units)});

    SteelCurvePoints out;
    out.EI_given = b.Es * prof.I;
    // A value of 0.0 switches off the strain test in the loop, and the whole grid is then walked.
    out.eps_stop = MPHI_EPS_STOP * (b.Es > 0 ? b.fy / b.Es : 0.0);
    const auto [b_perp, A_geom] = detail::steel_geom(section, units);
    static_cast<void>(b_perp);
    // The absolute thrust: tension and compression end the walk alike.
    const double eps_ax = (b.Es > 0 && A_geom > 0) ? std::fabs(P) / (b.Es * A_geom) : 0.0;
    const double grid_P = ei_only ? 0.0 : P;
    for (const double phi : detail::steel_mphi_grid(section, units, prof.h, b.fy, b.Es, grid_P)) {
        const mc::MPhiPoint pt = mphi_point(service, sec, conc, P, phi, STEEL_MPHI_SLICES);
        out.pts.push_back(mc::MPhiPoint{.phi = phi,
                                        .M = pt.M,
                                        .EI = phi > 0 ? pt.M / phi : out.EI_given,
                                        .c = pt.c,
                                        .eps_comp = pt.eps_comp,
                                        .eps_tens = pt.eps_tens,
                                        .converged = pt.converged,
                                        .sig_steel = pt.sig_steel});
        if ((STEEL_TERM_AXIAL || ei_only) && out.eps_stop > 0) {
            // Tensile strain is negative, so its sign is turned before comparing. With eps_comp =
            // 0.004, eps_tens = -0.005 and eps_ax = 0.0013 the sum is 0.0063, which passes a
            // ceiling of 0.0062 and ends the walk; the point is already stored.
            const double e = std::max(pt.eps_comp, -pt.eps_tens) + (ei_only ? 0.0 : eps_ax);
            if (e >= out.eps_stop) break;
        }
    }
    return out;
}

}  // namespace kelvara::core::steel_fiber

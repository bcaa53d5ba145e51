/*
 * Turns the fibre points of a steel section into the stiffness function used by the solver.
 * steel_fiber_mphi drives the work: it obtains the points, finds their largest moment, and asks
 * steel_caltrans for a bilinear fit. Either the fit or the raw points then go through
 * curve_ei_function. The same sweep service is passed to the point walk and to the fit.
 */
#include "core/steel_fiber/steel_ei.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/base/lenient.h"
#include "core/evaluators/ei_functions.h"
#include "core/section_props/constants.h"
#include "core/steel_fiber/steel_mphi.h"

namespace kelvara::core::steel_fiber {

namespace mc = moment_curvature;

namespace {

// A curve without a point of positive curvature: one stiffness everywhere.
class FixedEIFunction final : public soil_profile::EiFunction {
public:
    explicit FixedEIFunction(double ei) : ei_(ei) {}
    double operator()(double) const override { return ei_; }

private:
    double ei_;
};

// fy or Es of the idealisation: the default for a blank value, nullopt when
// the stored value does not read as a number.
std::optional<double> read_input(const Map& p, std::string_view key, double dflt) {
    const Value* v = p.get(key);
    if (is_blank(v)) return dflt;
    return number_of(*v, TooLarge::raise);
}

}  // namespace

soil_profile::EiFunctionPtr curve_ei_function(const std::vector<mc::MPhiPoint>& pts, std::optional<double> ei_uncracked) {
    std::vector<std::pair<double, double>> kept;
    for (const auto& p : pts)
        if (p.phi > 0) kept.emplace_back(std::fabs(p.phi), p.M);
    // Comparing the curvature alone matters: the default pair order would also sort equal
    // curvatures by moment and lose their input order.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool use_uncracked = ei_uncracked && *ei_uncracked != 0.0;
    if (kept.empty()) return std::make_shared<const FixedEIFunction>(use_uncracked ? *ei_uncracked : 1.0);
    std::vector<double> xs, Ms;
    for (const auto& [x, M] : kept) {
        xs.push_back(x);
        Ms.push_back(M);
    }
    // Must be computed before the vectors are moved into the table. A first point of curvature
    // 0.001 and moment 500 gives a secant of 500000.
    const double ei_lo = use_uncracked ? *ei_uncracked : (xs[0] > 0 ? Ms[0] / xs[0] : 1.0);
    return std::make_shared<const evaluators::TableEIFunction>(std::move(xs), std::move(Ms), ei_lo);
}

std::optional<IdealCaltrans> steel_caltrans(const Section& section, std::string_view units,
                                             const std::vector<mc::MPhiPoint>& pts, double EI_given,
                                             const SweepServices& service) {
    const Map& p = section.params;
    if (!section_props::STEEL_CALTRANS || !truthy_at(p, "caltrans_eq") || pts.empty() || EI_given == 0.0)
        return std::nullopt;
    const bool u = units == "US";
    const auto fy = read_input(p, "fy", u ? STEEL_FY_US : STEEL_FY_SI);
    const auto Es = read_input(p, "Es", u ? STEEL_ES_US : STEEL_ES_SI);
    if (!fy || !Es) return std::nullopt;
    const mc::MPhiPoint* anc = nullptr;
    for (const auto& pt : pts) {
        // The factor absorbs rounding in the solved stress: for fy = 36000 a stress of 35999.99997
        // still counts as yielded. The search takes the first match in list order, so the points
        // must come in increasing curvature.
        if (pt.phi > 0 && pt.sig_steel >= *fy * 0.999999999) {
            anc = &pt;
            break;
        }
    }
    // A yielded point whose moment is not positive also falls back to EI_given, which keeps the
    // elastic stiffness from becoming zero or negative through the secant.
    const double ei_el = (anc && anc->M > 0) ? anc->M / anc->phi : EI_given;
    // For example 36000 / 29000000 gives about 0.00124; the fixed 0.002 avoids a division by zero.
    const double eps_y = *Es != 0.0 ? *fy / *Es : 0.002;
    return caltrans_idealize(service, pts, eps_y, ei_el);
}

std::optional<SteelEI> steel_fiber_mphi(const Section& section, std::string_view units, double P, int nslices,
                                         const SweepServices& service) {
    const auto res = steel_mphi_pts(section, units, P, nslices, false, service);
    if (!res) return std::nullopt;
    const auto& pts = res->pts;
    double Mp = 0.0;
    if (!pts.empty()) {
        // Starting from the first moment rather than 0.0 keeps the true maximum when all moments
        // are negative.
        Mp = pts.front().M;
        for (const auto& pt : pts)
            if (pt.M > Mp) Mp = pt.M;
    }
    if (const auto ideal = steel_caltrans(section, units, pts, res->EI_given, service)) {
        const auto& [ei_el, M_p, phi_yi, phi_u] = *ideal;
        // Two points of equal moment form the plateau. The branch below phi_yi comes from ei_el,
        // passed as the stiffness under the first curvature. curve_ei_function reads just the
        // curvature and moment of these points, so the zero strains have no effect.
        const std::vector<mc::MPhiPoint> bilinear_points = {{phi_yi, M_p, ei_el, 0.0, 0.0, 0.0},
                                                {phi_u, M_p, M_p / phi_u, 0.0, 0.0, 0.0}};
        // Mp remains the largest fibre moment; the fitted M_p shapes the curve but is not what is
        // returned here.
        return SteelEI{curve_ei_function(bilinear_points, ei_el), Mp, ei_el};
    }
    return SteelEI{curve_ei_function(pts), Mp, res->EI_given};
}

}  // namespace kelvara::core::steel_fiber

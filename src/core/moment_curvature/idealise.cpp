// The CALTRANS equivalent elastic-perfectly-plastic curve: an elastic line
// through an anchor point, then a plateau at M_p up to the last curvature,
// M_p chosen so that both curves enclose equal areas.
#include <cmath>
#include <vector>

#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/util.h"

namespace kelvara::core::moment_curvature {

// Fixes the elastic stiffness and an anchor point first, then finds the plateau either by
// bisection over the points beyond the anchor or in closed form from the area under the whole
// curve.
std::optional<CaltransFit> detail::caltrans_fit(std::span<const MPhiPoint> pts, double eps_y,
                                             std::optional<double> ei_el_override) {
    std::vector<MPhiPoint> valid;
    for (const MPhiPoint& p : pts)
        if (p.phi > 0) valid.push_back(p);
    const std::size_t n = valid.size();
    if (n < 2) return std::nullopt;

    const MPhiPoint* fy_pt = nullptr;
    // Steel tension is negative, so first yield is the first point at or below -eps_y.
    for (const MPhiPoint& p : valid)
        if (p.eps_steel <= -eps_y) {
            fy_pt = &p;
            break;
        }

    double ei_el;
    std::size_t i_a = 0;
    if (ei_el_override && *ei_el_override > 0) {
        ei_el = *ei_el_override;
        double best_mismatch = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // With a given stiffness no yield point is needed. The anchor is the point whose
            // secant M / phi is relatively closest to it, the earliest one on a tie.
            const double lookup_key = std::fabs((valid[i].M / valid[i].phi) / ei_el - 1.0);
            if (i == 0 || lookup_key < best_mismatch) {
                best_mismatch = lookup_key;
                i_a = i;
            }
        }
    } else {
        if (!fy_pt || fy_pt->M <= 0) return std::nullopt;
        ei_el = fy_pt->M / fy_pt->phi;
        // The index comes from pointer arithmetic, so valid must not be resized once fy_pt is set.
        i_a = static_cast<std::size_t>(fy_pt - valid.data());
    }
    const MPhiPoint& anchor = valid[i_a];
    const double phi_u = valid.back().phi;

    // The curve up to the anchor counts as a triangle from the origin; trapezoids between the
    // recorded points follow.
    double area = (0.5 * anchor.M) * anchor.phi;
    double phi_prev = anchor.phi;
    double M_prev = anchor.M;
    for (std::size_t i = i_a + 1; i < n; ++i) {
        area = area + (0.5 * (valid[i].M + M_prev)) * (valid[i].phi - phi_prev);
        phi_prev = valid[i].phi;
        M_prev = valid[i].M;
    }

    auto outcome = [&](double M_p) {
        return CaltransFit{Caltrans{ei_el, M_p, M_p / ei_el, phi_u}, anchor};
    };

    // At least two points beyond the anchor are needed, or there would be no interval to balance.
    if (CALTRANS_BISECTION.get() && i_a + 2 < n) {
        std::vector<double> seg{anchor.M};
        for (std::size_t k = i_a + 2; k < n; ++k) seg.push_back(valid[k].M);
        double lo = seg[0];
        double hi = seg[0];
        for (double m : seg) {
            if (m < lo) lo = m;
            if (m > hi) hi = m;
        }
        // The search starts from the mean moment, which lies between the smallest and largest
        // values used as bounds.
        double M_p = neumaier_sum(seg) / static_cast<double>(seg.size());
        std::vector<double> terms;
        for (std::size_t k = i_a + 2; k < n; ++k)
            terms.push_back(((valid[k].phi - valid[k - 1].phi) * (valid[k].M + valid[k - 1].M)) * 0.5);
        const double section_areas = neumaier_sum(terms);
        if (section_areas > 0) {
            for (int it = 0; it < 49; ++it) {
                const double phi_y = M_p / ei_el;
                terms.clear();
                for (std::size_t k = i_a + 2; k < n; ++k) {
                    const double I_k = valid[k].phi < phi_y ? valid[k].phi * ei_el : M_p;
                    terms.push_back(((valid[k].phi - valid[k - 1].phi) * (I_k - valid[k].M)) * 0.5);
                }
                const double d = neumaier_sum(terms);
                if (std::fabs(d) / section_areas < 1e-4) break;
                // A positive difference means the idealised line encloses too much, so the plateau
                // moves down towards lo. If the tolerance is not met in 49 passes, the latest M_p
                // is still returned.
                if (d > 0.0) {
                    hi = M_p;
                    M_p = 0.5 * (M_p + lo);
                } else {
                    lo = M_p;
                    M_p = 0.5 * (M_p + hi);
                }
            }
            return outcome(M_p);
        }
    }

    // Equal areas require M_p * phi_u - M_p^2 / (2 * ei_el) = area, and the smaller root keeps the
    // yield curvature within phi_u. With ei_el 100, phi_u 5 and area 450, disc is 25 - 9 = 16 and
    // M_p is 100 * (5 - 4) = 100.
    const double disc = phi_u * phi_u - (2.0 * area) / ei_el;
    // A negative value means the area exceeds the elastic triangle up to phi_u, so no plateau can
    // match it.
    if (disc < 0) return std::nullopt;
    return outcome(ei_el * (phi_u - std::sqrt(disc)));
}

std::optional<Caltrans> caltrans_idealize(std::span<const MPhiPoint> pts, double eps_y,
                                          std::optional<double> ei_el_override) {
    const auto k = detail::caltrans_fit(pts, eps_y, ei_el_override);
    if (!k) return std::nullopt;
    return k->ideal;
}

std::optional<CaltransTable> caltrans_rows(std::span<const MPhiPoint> pts, double eps_y,
                                           std::optional<double> ei_el_override) {
    const auto k = detail::caltrans_fit(pts, eps_y, ei_el_override);
    if (!k) return std::nullopt;
    const Caltrans& c = k->ideal;
    // The last row carries the secant stiffness at the ultimate curvature, not the elastic one.
    const double end_ei = c.phi_u != 0 ? c.M_p / c.phi_u : c.EI_el;
    // The second row lies on the elastic line at the anchor's curvature, so with a given stiffness
    // its moment can differ from the anchor's own.
    std::vector<CaltransRow> rows{{0.0, 0.0, c.EI_el},
                                    {k->anchor.phi, c.EI_el * k->anchor.phi, c.EI_el},
                                    {c.phi_yi, c.M_p, c.EI_el},
                                    {c.phi_u, c.M_p, end_ei}};
    return CaltransTable{std::move(rows), c.M_p, c.EI_el, c.phi_yi, c.phi_u - c.phi_yi};
}

}  // namespace kelvara::core::moment_curvature

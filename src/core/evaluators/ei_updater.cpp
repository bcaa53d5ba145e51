/*
 * Turns the pile's current curvatures into new secant stiffnesses, one node at a time, and reports
 * the largest relative change among the nodes it accepted. The constructor sorts the nodes by the
 * type of their function and, when the kernels are enabled, also packs the fibre tables into flat
 * arrays. Each update then takes either the packed route or the grouped one, both ending in the
 * same per-node helpers, and handles the scalar nodes last. Curvatures come from u and y_real and
 * not from R, so writing one node's stiffness does not disturb the next node's.
 */
#include "core/evaluators/ei_updater.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/evaluators/switches.h"

namespace kelvara::core::evaluators {

namespace {

// The relative change of an accepted node, folded into max_dR, and the
// relaxed new EI written into R.
inline void accept_ei(std::span<double> R, std::size_t m, double Rold, double newR, double ei_relax, double& max_dR) {
    // The change is measured against the full new value, before relaxation, so a small ei_relax
    // does not make the iteration look converged. From 200 to 150 with ei_relax 0.5, dR is 0.25
    // while R becomes 175. The floor of 1e-30 keeps a zero old stiffness from dividing by zero.
    const double aold = std::fabs(Rold);
    const double dR = std::fabs(newR - Rold) / (1e-30 > aold ? 1e-30 : aold);
    if (dR > max_dR) max_dR = dR;
    R[m] = (1.0 - ei_relax) * Rold + ei_relax * newR;
}

// A NaN fails both tests. A refused node keeps its old stiffness and adds nothing to max_dR.
inline bool accepted(double ei, bool all_negative) { return all_negative ? (std::isfinite(ei) && ei != 0.0) : ei > 0.0; }

inline void update_fiber_node(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                       double ei_relax, std::size_t m, const double* xs, const double* Ms, std::size_t n,
                       double ei_lo, bool all_negative, double& max_dR) {
    const double a = std::fabs(node_curvature(u, y_real, m, h2));
    const double ei = ei_from_table(a, xs, Ms, n, ei_lo);
    if (accepted(ei, all_negative)) accept_ei(R, m, R[m], ei, ei_relax, max_dR);
}

inline void update_mcap_node(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                      double ei_relax, std::size_t m, double eg, double mc, bool current_moment, double& max_dR) {
    const double a = std::fabs(node_curvature(u, y_real, m, h2));
    const double Rold = R[m];
    // The choice of stiffness decides whether a yielded node may return to eg. With eg 100, mc 5,
    // a 0.1 and a current stiffness of 40, the current moment is 4 and the node goes back to 100;
    // the gross moment is 10 and gives 5 / 0.1 = 50.
    const double trial_m = (current_moment ? Rold : eg) * a;
    const double ei = (a < 1e-12 || trial_m <= mc) ? eg : mc / a;
    if (ei > 0.0) accept_ei(R, m, Rold, ei, ei_relax, max_dR);
}

}  // namespace

SecantEiUpdater::SecantEiUpdater(std::vector<soil_profile::EiFunctionPtr> fs, std::int64_t n) : ei_of_M(std::move(fs)), N(n) {
    // Runs parallel to fiber_groups: index g means the same group in both. Groups are matched by
    // object address, so equal tables held in two objects stay two groups.
    std::vector<const TableEIFunction*> group_tables;  // one per fibre group, first met first
    // The size is made signed before 1 is taken off, so an empty list gives -1 and the loop does
    // not run. A list shorter than N + 1 leaves the remaining nodes linear.
    const std::int64_t ending = std::min<std::int64_t>(N, static_cast<std::int64_t>(ei_of_M.size()) - 1);
    for (std::int64_t m = 0; m <= ending; ++m) {
        const soil_profile::EiFunction* f = ei_of_M[static_cast<std::size_t>(m)].get();
        if (!f) continue;
        // Node 1 is passed over only while EI_HEAD_TWIN is on; otherwise it is sorted like its
        // neighbours.
        if (EI_HEAD_TWIN && m == 1) continue;
        if (const auto* t = dynamic_cast<const TableEIFunction*>(f)) {
            std::size_t g = 0;
            while (g < group_tables.size() && group_tables[g] != t) ++g;
            if (g == group_tables.size()) {
                group_tables.push_back(t);
                const auto& Ms = t->fiber_Ms();
                // Starts false for an empty table, which the loop alone would report as all
                // negative.
                bool all_moments_negative = !Ms.empty();
                for (double M : Ms) all_moments_negative = all_moments_negative && M < 0.0;
                fiber_groups.push_back({{}, t->fiber_xs(), Ms, t->fiber_ei_lo(), EI_NEGATIVE_VORDA && all_moments_negative});
            }
            fiber_groups[g].idx.push_back(m);
        } else if (const auto* c = dynamic_cast<const McapEIFunction*>(f)) {
            mcap_idx.push_back(m);
            mcap_eigross.push_back(c->mcap_ei_gross());
            mcap_mcap.push_back(c->mcap_moment());
        } else {
            scalar_idx.push_back(m);
        }
    }
    // The route is fixed here for the object's lifetime. Without kernels the packed arrays stay
    // empty and update walks the groups instead.
    nb_kernels = snb_enabled();
    if (!nb_kernels) return;
    // Tables are laid end to end, off being where the next one starts: lengths 3 and 5 give
    // offsets 0 and 3. Nodes {0, 2} and {3} in two groups pack as indices 0, 2, 3 with group
    // numbers 0, 0, 1.
    std::int64_t off = 0;
    for (std::size_t g = 0; g < fiber_groups.size(); ++g) {
        const FiberGroup& fg = fiber_groups[g];
        for (std::int64_t m : fg.idx) {
            packed_f_idx.push_back(m);
            packed_f_grp.push_back(static_cast<std::int64_t>(g));
        }
        const auto len = static_cast<std::int64_t>(fg.xs.size());
        packed_g_len.push_back(len);
        packed_g_off.push_back(off);
        off += len;
        packed_xs.insert(packed_xs.end(), fg.xs.begin(), fg.xs.end());
        packed_Ms.insert(packed_Ms.end(), fg.Ms.begin(), fg.Ms.end());
        packed_ei_lo.push_back(fg.ei_lo);
        packed_all_negative.push_back(fg.all_negative ? 1 : 0);
    }
    packed_c_idx = mcap_idx;
}

// Expects curvatures already made absolute, a table of at least one point, and out at least as
// long as a; none of this is checked.
void SecantEiUpdater::fiber_ei(std::span<const double> a, std::span<const double> xs, std::span<const double> Ms,
                           double ei_lo, std::span<double> out) {
    for (std::size_t i = 0; i < a.size(); ++i) out[i] = ei_from_table(a[i], xs.data(), Ms.data(), xs.size(), ei_lo);
}

double SecantEiUpdater::update(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                          double ei_relax) const {
    // The lengths are checked before R is touched, so a refused call leaves it unchanged. Node N
    // reads u up to entry N + 3.
    const auto n = static_cast<std::size_t>(N);
    if (u.size() != n + 5 || y_real.size() != n + 1 || R.size() != n + 1)
        throw ValueError("the EI update needs " + std::to_string(n + 5) + " solution entries and " +
                         std::to_string(n + 1) + " deflections and stiffnesses (" + std::to_string(u.size()) + ", " +
                         std::to_string(y_real.size()) + " and " + std::to_string(R.size()) + " given)");
    double max_dR = 0.0;
    if (nb_kernels) {
        max_dR = kernels::update_ei_packed(u, y_real, R, h2, ei_relax, packed_f_idx, packed_f_grp, packed_g_off,
                                           packed_g_len, packed_xs, packed_Ms, packed_ei_lo, packed_all_negative,
                                           packed_c_idx, mcap_eigross, mcap_mcap, MCAP_CURRENT_MOMENT);
    } else {
        for (const FiberGroup& g : fiber_groups)
            for (std::int64_t m : g.idx)
                update_fiber_node(u, y_real, R, h2, ei_relax, static_cast<std::size_t>(m), g.xs.data(), g.Ms.data(),
                           g.xs.size(), g.ei_lo, g.all_negative, max_dR);
        for (std::size_t j = 0; j < mcap_idx.size(); ++j)
            update_mcap_node(u, y_real, R, h2, ei_relax, static_cast<std::size_t>(mcap_idx[j]), mcap_eigross[j], mcap_mcap[j],
                      MCAP_CURRENT_MOMENT, max_dR);
    }
    // Runs after either route, as these functions have no table to pack. They receive the signed
    // curvature, unlike the other two kinds. If one throws, the stiffnesses written before it stay
    // in R.
    for (std::int64_t mi : scalar_idx) {
        const auto m = static_cast<std::size_t>(mi);
        const double ei = (*ei_of_M[m])(node_curvature(u, y_real, m, h2));
        if (ei > 0.0) accept_ei(R, m, R[m], ei, ei_relax, max_dR);
    }
    return max_dR;
}

}  // namespace kelvara::core::evaluators

namespace kelvara::core::evaluators::kernels {

double update_ei_packed(std::span<const double> u, std::span<const double> y_real, std::span<double> R, double h2,
                   double ei_relax, std::span<const std::int64_t> f_idx, std::span<const std::int64_t> f_grp,
                   std::span<const std::int64_t> g_off, std::span<const std::int64_t> g_len,
                   std::span<const double> xs_all, std::span<const double> Ms_all, std::span<const double> ei_lo,
                   std::span<const std::uint8_t> all_negative, std::span<const std::int64_t> c_idx,
                   std::span<const double> c_eg, std::span<const double> c_mc, bool current_moment) {
    double max_dR = 0.0;
    for (std::size_t j = 0; j < f_idx.size(); ++j) {
        const auto g = static_cast<std::size_t>(f_grp[j]);
        // Shifting both table pointers by the group's offset lets the helper index from 0, as if
        // the group's table stood alone.
        const auto off = static_cast<std::size_t>(g_off[g]);
        update_fiber_node(u, y_real, R, h2, ei_relax, static_cast<std::size_t>(f_idx[j]), xs_all.data() + off,
                          Ms_all.data() + off, static_cast<std::size_t>(g_len[g]), ei_lo[g], all_negative[g] != 0, max_dR);
    }
    for (std::size_t j = 0; j < c_idx.size(); ++j)
        update_mcap_node(u, y_real, R, h2, ei_relax, static_cast<std::size_t>(c_idx[j]), c_eg[j], c_mc[j],
                         current_moment, max_dR);
    return max_dR;
}

}  // namespace kelvara::core::evaluators::kernels

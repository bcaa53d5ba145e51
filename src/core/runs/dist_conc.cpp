/*
 * Turns the distributed and concentrated loads of a pile-head case into solver input on the
 * model's nodes. Both functions choose either the case's own list or the project's, and return
 * none when the chosen list is empty. Distributed segments become one average intensity per node,
 * while concentrated loads become entries addressed by node index.
 */
#include <algorithm>
#include <cmath>

#include "core/runs/loads.h"

namespace kelvara::core::runs {

OptionalVector dist_load_vector(const Project& proj, const model::PileModel& model, const PileHeadLoad* load,
                         bool lrfd_dist) {
    static const std::vector<DistLoadSegment> vacant;
    const auto& case_segments = load ? load->dist_segments : vacant;
    const auto& o = proj.options;
    const std::vector<DistLoadSegment>* segments;
    // The lists are alternatives, not summed. The separate option is tested first, so it wins when
    // both are set, and lrfd_dist forces the case's list even if that is empty.
    if (lrfd_dist || o.use_dist_load_separate)
        segments = &case_segments;
    else if (o.use_dist_load_single)
        segments = &proj.distributed_loads;
    else
        segments = case_segments.empty() ? &proj.distributed_loads : &case_segments;
    if (segments->empty()) return std::nullopt;

    const double h = model.h;
    const double L = model.length;
    std::vector<double> w(static_cast<std::size_t>(model.n_nodes), 0.0);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double d = model.depth_below_head[i];
        // A node answers for half a spacing on each side, cut at the head and the tip: with h =
        // 0.5 the node at 0 covers 0 to 0.25.
        const double a = std::max(d - h / 2.0, 0.0);
        const double b = std::min(d + h / 2.0, L);
        const double width = b - a;
        if (width <= 0) continue;
        double tot = 0.0;
        for (const auto& s : *segments) {
            const double xt = s.x_top, xb = s.x_bottom, wt = s.w_top, wb = s.w_bottom;
            if (xb <= xt) continue;
            const double lo = std::max(a, xt);
            const double hi = std::min(b, xb);
            if (hi <= lo) continue;
            const double span = xb - xt;
            const double w0 = wt + ((lo - xt) / span) * (wb - wt);
            const double w1 = wt + ((hi - xt) / span) * (wb - wt);
            // Exact for a linear load: on a segment from 0 to 2 rising from 0 to 10, a node
            // covering 0.5 to 1.5 gets (2.5 + 7.5) / 2 * 1 = 5.
            tot = tot + (0.5 * (w0 + w1)) * (hi - lo);
        }
        // Dividing by the clipped width rather than h keeps the full intensity at the end nodes.
        w[i] = tot / width;
    }
    return w;
}

std::optional<std::vector<solver::ConcLoad>> conc_loads_of(const Project& proj, const model::PileModel& model,
                                                         const PileHeadLoad* load) {
    static const std::vector<ConcentratedLoad> vacant;
    const auto& case_loads = load ? load->conc_loads : vacant;
    const auto& o = proj.options;
    const std::vector<ConcentratedLoad>* loads;
    if (o.use_conc_load_separate)
        loads = &case_loads;
    else if (o.use_conc_load_single)
        loads = &proj.concentrated_loads;
    else
        loads = case_loads.empty() ? &proj.concentrated_loads : &case_loads;
    if (loads->empty()) return std::nullopt;

    const std::int64_t N = model.n_nodes - 1;
    std::vector<solver::ConcLoad> out;
    for (const auto& c : *loads) {
        const double t = static_cast<double>(c.depth) / model.h;
        const double P = c.lateral;
        // A non-finite position is refused by the box law itself.
        for (const auto& [j, omega] : solver::conc_box_weights(t, N))
            out.push_back({j, P * omega, 0.0, static_cast<double>(j)});
        const double M = c.moment;
        if (M != 0.0) {
            // Halves to even; clamped before the conversion so that a far
            // position cannot overflow the index.
            const double k = std::clamp(std::nearbyint(t), 0.0, static_cast<double>(N));
            // The moment goes whole to one node, unlike the lateral load, and the last field keeps
            // the unrounded position.
            out.push_back({static_cast<std::int64_t>(k), 0.0, M, t});
        }
    }
    return out;
}

}  // namespace kelvara::core::runs

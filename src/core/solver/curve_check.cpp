#include "core/solver/curve_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvara::core::solver::detail {

namespace {

// The rounding of the few products and differences the bound is made of,
// with room to spare; far below any miss that matters.
constexpr double ROUNDING = 64.0 * std::numeric_limits<double>::epsilon();

// The curves' reactions Es(y) y at the deflections y, into p.
void reactions(Evaluation& ev, const std::vector<double>& y, std::vector<double>& p) {
    ev.curve_es(y, p);
    for (std::size_t m = 0; m < y.size(); ++m) p[m] *= y[m];
}

// The edge of node m's band that lies in [lo, hi], or NaN.
double band_edge_within(double band, double lo, double hi) {
    if (!(band > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    if (lo <= band && band <= hi) return band;
    if (lo <= -band && -band <= hi) return -band;
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

std::optional<OffCurveNode> node_off_curve(Evaluation& ev, const CurveCheckInput& in, CurveCheckBuffers& b) {
    const std::size_t n = in.y_shown.size();
    b.y.assign(in.y_shown.begin(), in.y_shown.end());
    b.yq.assign(in.y_taken.begin(), in.y_taken.end());
    const std::vector<double>&y = b.y, &yq = b.yq;
    std::vector<double>&p_here = b.p_here, &p_taken = b.p_taken, &t = b.t, &lo = b.lo, &hi = b.hi,
    &edge_in = b.edge_in, &edge_out = b.edge_out, &p_lo = b.p_lo, &p_hi = b.p_hi, &p_in = b.p_in, &p_out = b.p_out;
    for (std::vector<double>* v : {&p_here, &p_taken, &t, &p_lo, &p_hi, &p_in, &p_out}) v->assign(n, 0.0);
    for (std::vector<double>* v : {&lo, &hi, &edge_in, &edge_out}) *v = y;
    std::vector<std::size_t>& doubtful = b.doubtful;
    doubtful.clear();
    reactions(ev, y, p_here);
    reactions(ev, yq, p_taken);

    // The quick bound first: it holds for every node whose modulus is its
    // curve's secant where the pass started, which is every node of a solve
    // that held none.
    for (std::size_t m = 0; m < n; ++m) {
        const double es = in.es_solved[m], shown = es * y[m];
        const double miss = std::fabs(shown - p_here[m]);
        const double allowed = std::fabs(shown - es * yq[m]) + std::fabs(p_taken[m] - p_here[m]);
        const double slack = ROUNDING * (std::fabs(shown) + std::fabs(p_here[m]) + std::fabs(p_taken[m]));
        if (!(miss <= allowed + slack)) doubtful.push_back(m);
    }
    if (doubtful.empty()) return std::nullopt;

    // The curve over each doubtful node's tolerance: the interval's ends and
    // its band's edge, held and just past it.
    for (const std::size_t m : doubtful) {
        t[m] = std::max(in.tol, std::fabs(y[m] - yq[m]));
        lo[m] = y[m] - t[m];
        hi[m] = y[m] + t[m];
        const double e = band_edge_within(ev.hold_band(m), lo[m], hi[m]);
        if (e == e) {
            edge_in[m] = e;
            edge_out[m] = std::nextafter(e, e > 0.0 ? INF : -INF);
        }
    }
    reactions(ev, lo, p_lo);
    reactions(ev, hi, p_hi);
    reactions(ev, edge_in, p_in);
    reactions(ev, edge_out, p_out);

    std::optional<OffCurveNode> worst;
    std::int64_t off = 0;
    double worst_miss = 0.0;
    for (const std::size_t m : doubtful) {
        const double es = in.es_solved[m], shown = es * y[m];
        const double low = std::min({p_here[m], p_taken[m], p_lo[m], p_hi[m], p_in[m], p_out[m]});
        const double high = std::max({p_here[m], p_taken[m], p_lo[m], p_hi[m], p_in[m], p_out[m]});
        const double allowed = std::fabs(es) * t[m] + ROUNDING * (std::fabs(shown) + std::fabs(low) + std::fabs(high));
        const double miss = shown < low ? low - shown : shown > high ? shown - high : 0.0;
        // A NaN anywhere is no point on a curve.
        if (miss <= allowed && shown == shown && low == low && high == high) continue;
        ++off;
        if (worst && !(miss > worst_miss)) continue;
        worst_miss = miss;
        worst = OffCurveNode{static_cast<std::int64_t>(m), static_cast<double>(m) * in.h, y[m], -shown, -p_here[m],
                             allowed, ev.hold_band(m), 0};
    }
    if (worst) worst->nodes_off = off;
    return worst;
}

void judge_on_curves(Evaluation& ev, const CurveCheckInput& in, CurveCheckBuffers& b, bool& converged,
                     std::string& abort_reason, std::optional<OffCurveNode>& off_curve) {
    if (!abort_reason.empty() || in.y_shown.empty()) return;
    off_curve = node_off_curve(ev, in, b);
    if (off_curve && converged) {
        converged = false;
        abort_reason = "off_curve";
    }
}

}  // namespace kelvara::core::solver::detail

// An independent solve of a pile's finite-difference equations, for tests
// that judge the solver's verdicts: Newton's method on the deflections
// themselves, with every node's bending moment read from its section's
// moment-curvature law and every node's reaction from its p-y curve, instead
// of the solver's secant iteration on stiffnesses.
//
// The equations are the solver's: per node the second difference of the
// moments plus the thrust's second difference of the deflections plus the
// soil's force, the head's shear and moment (or slope) rows, and the tip's
// moment and shear rows, with the node below the head and the fictitious
// nodes bending with their neighbour's stiffness as the solver's grid has
// them. A node's moment is its law's at its curvature, M = EI(k) k.
//
// Where a soil's curve steps (the edge of a small-deflection band, read as a
// graph: any reaction between its two sides stands at the edge), a node that
// keeps crossing its edge is held at it with its reaction an unknown of its
// own, and let go where that reaction leaves the step. The Jacobian is taken
// by differences, the steps damped until the residual falls.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/pile_model.h"
#include "core/soil_profile/analysis_records.h"
#include "on_curves.h"

namespace kelvara::core::runs::test {

struct NewtonPile {
    const model::PileModel* model = nullptr;
    // Per node the EI law of a nonlinear section, or null (the model's EI).
    std::vector<soil_profile::EiFunctionPtr> ei;
    double Px = 0.0;
    std::int64_t head = 1;  // 1: shear and moment, 2: shear and slope
    double v1 = 0.0, v2 = 0.0;
};

struct NewtonAnswer {
    bool solved = false;
    std::vector<double> u, y, moment;
    std::string why;
};

namespace newton_detail {

// Solves a x = b (n x n, row by row) in place by elimination with partial
// pivoting; false for a zero or non-finite pivot.
inline bool solve_dense(std::vector<double>& a, std::vector<double>& b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
        if (!(std::fabs(a[p * n + c]) > 0.0) || !std::isfinite(a[p * n + c])) return false;
        if (p != c) {
            for (std::size_t k = 0; k < n; ++k) std::swap(a[p * n + k], a[c * n + k]);
            std::swap(b[p], b[c]);
        }
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = a[r * n + c] / a[c * n + c];
            if (f == 0.0) continue;
            for (std::size_t k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
            b[r] -= f * b[c];
        }
    }
    for (std::size_t c = n; c-- > 0;) {
        for (std::size_t k = c + 1; k < n; ++k) b[c] -= a[c * n + k] * b[k];
        b[c] /= a[c * n + c];
    }
    return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
}

// A node's small-deflection band: its edge and the reactions on its two
// sides there.
struct Band {
    double edge = 0.0, inside = 0.0, outside = 0.0;
};

class Equations {
public:
    explicit Equations(const NewtonPile& p) : p_(p), N_(p.model->n_nodes - 1), h_(p.model->length / N_) {
        bands_.resize(N_ + 1);
        for (std::int64_t m = 0; m <= N_; ++m) {
            const auto& c = p.model->curves[m];
            if (!c) continue;
            const Value* e = c->info.get("es_hold_y");
            const Value* held = c->info.get("es_hold_val");
            if (e == nullptr || !e->is_number() || held == nullptr || !held->is_number() || !(held->to_double() > 0.0))
                continue;
            Band& b = bands_[m];
            b.edge = e->to_double();
            b.inside = held->to_double() * b.edge;
            b.outside = c->p(b.edge);
        }
    }

    std::int64_t nodes() const { return N_ + 1; }
    const Band& band(std::int64_t m) const { return bands_[m]; }

    // Node m held at its edge on side s (+1, -1) or let go (0).
    std::vector<int> held;

    double curvature(const std::vector<double>& u, std::int64_t j) const {
        return ((u[j + 1] - 2.0 * u[j + 2]) + u[j + 3]) / (h_ * h_);
    }
    double stiffness(std::int64_t m, double k) const {
        const soil_profile::EiFunctionPtr& f = p_.ei[m];
        return f ? (*f)(k) : p_.model->EI[m];
    }
    // The moments of nodes -1 ... N + 1 (index j + 1), with the solver's grid:
    // the node below the head bends with the head's stiffness, the fictitious
    // nodes with their neighbour's, and the node above the tip, in the tip's
    // shear, with the tip's.
    void moments(const std::vector<double>& u, std::vector<double>& M, std::vector<double>& S) const {
        for (std::int64_t j = 0; j <= N_; ++j) S[j] = stiffness(j, curvature(u, j));
        if (N_ >= 1) S[1] = S[0];
        M[0] = S[0] * curvature(u, -1);
        for (std::int64_t j = 0; j <= N_; ++j) M[j + 1] = S[j] * curvature(u, j);
        M[N_ + 2] = S[N_] * curvature(u, N_ + 1);
    }

    // The residual of x: the N + 5 deflections, then the reaction of each
    // node held at its edge; the rows, the N + 5 equations, then each held
    // node's deflection at its edge.
    void residual(const std::vector<double>& x, std::vector<double>& r) const {
        const std::int64_t N = N_;
        const double h = h_, h2 = h * h, h4 = h2 * h2, P = p_.Px;
        std::vector<double> M(N + 3), S(N + 1);
        moments(x, M, S);
        auto y = [&](std::int64_t j) { return x[j + 2]; };
        auto Mo = [&](std::int64_t j) { return M[j + 1]; };
        r.assign(x.size(), 0.0);
        r[0] = (Mo(1) - Mo(-1)) / (2.0 * h) + P * (y(1) - y(-1)) / (2.0 * h) - p_.v1;
        r[1] = p_.head == 2 ? (y(1) - y(-1)) / (2.0 * h) - p_.v2 : Mo(0) - p_.v2;
        std::size_t extra = static_cast<std::size_t>(N + 5);
        for (std::int64_t m = 0; m <= N; ++m) {
            double force = 0.0;
            if (held[m] != 0) {
                // Held at its edge: its force is the unknown at `extra`, its
                // deflection the edge's (the row of that same index).
                force = held[m] * x[extra];
                r[extra] = y(m) - held[m] * bands_[m].edge;
                ++extra;
            } else if (p_.model->curves[m]) {
                force = -soil_reaction(*p_.model->curves[m], y(m));
            }
            r[m + 2] = h2 * ((Mo(m - 1) - 2.0 * Mo(m)) + Mo(m + 1)) + P * h2 * ((y(m - 1) - 2.0 * y(m)) + y(m + 1)) +
                       force * h4;
        }
        r[N + 3] = Mo(N);
        const double MNm1 = S[N] * curvature(x, N - 1);
        r[N + 4] = (Mo(N + 1) - MNm1) / (2.0 * h) + P * (y(N + 1) - y(N - 1)) / (2.0 * h);
    }

    std::size_t count_held() const {
        return static_cast<std::size_t>(std::count_if(held.begin(), held.end(), [](int s) { return s != 0; }));
    }

    void node_moments(const std::vector<double>& x, std::vector<double>& out) const {
        std::vector<double> M(N_ + 3), S(N_ + 1);
        moments(x, M, S);
        out.assign(M.begin() + 1, M.begin() + 2 + N_);
    }

private:
    const NewtonPile& p_;
    std::int64_t N_;
    double h_;
    std::vector<Band> bands_;
};

// Newton from x on the equations as they hold nodes now; true when the
// residual, scaled by each row's largest Jacobian entry, falls below 1e-11
// (in deflection, m) and the step below 1e-13 m. Counts each free banded
// node's crossings of its edge.
inline bool newton(const Equations& eq, std::vector<double>& x, std::vector<int>& crossings) {
    const std::size_t n = x.size();
    std::vector<double> r, r1, J(n * n), step;
    std::vector<double> scale(n, 1.0);
    const std::int64_t nodes = eq.nodes();
    for (int iter = 0; iter < 60; ++iter) {
        eq.residual(x, r);
        for (std::size_t c = 0; c < n; ++c) {
            double d = 1e-7 * std::max(std::fabs(x[c]), c < static_cast<std::size_t>(nodes + 4) ? 1e-4 : 1.0);
            // A free node's difference is taken on the side of its edge it
            // stands on: across the step it would read the step as a slope.
            if (c >= 2 && c < static_cast<std::size_t>(nodes + 2)) {
                const std::int64_t m = static_cast<std::int64_t>(c) - 2;
                const double e = eq.band(m).edge;
                if (e > 0.0 && eq.held[m] == 0 && (std::fabs(x[c]) > e) != (std::fabs(x[c] + d) > e)) d = -d;
            }
            std::vector<double> xp = x;
            xp[c] += d;
            eq.residual(xp, r1);
            for (std::size_t i = 0; i < n; ++i) J[i * n + c] = (r1[i] - r[i]) / d;
        }
        for (std::size_t i = 0; i < n; ++i) {
            double s = 0.0;
            for (std::size_t c = 0; c < n; ++c) s = std::max(s, std::fabs(J[i * n + c]));
            scale[i] = s > 0.0 ? s : 1.0;
        }
        auto merit = [&](const std::vector<double>& rr) {
            double v = 0.0;
            for (std::size_t i = 0; i < n; ++i) v = std::max(v, std::fabs(rr[i]) / scale[i]);
            return v;
        };
        const double m0 = merit(r);
        step = r;
        std::vector<double> A = J;
        if (!solve_dense(A, step)) return false;
        double t = 1.0, moved = 0.0;
        std::vector<double> xt(n);
        for (int k = 0; k < 30; ++k, t *= 0.5) {
            for (std::size_t i = 0; i < n; ++i) xt[i] = x[i] - t * step[i];
            eq.residual(xt, r1);
            if (merit(r1) < m0 || k == 29) break;
        }
        for (std::int64_t m = 0; m < nodes; ++m) {
            const Band& b = eq.band(m);
            if (b.edge > 0.0 && eq.held[m] == 0 && (std::fabs(x[m + 2]) > b.edge) != (std::fabs(xt[m + 2]) > b.edge))
                ++crossings[m];
        }
        for (std::size_t i = 0; i < n; ++i) moved = std::max(moved, std::fabs(xt[i] - x[i]) * (i < static_cast<std::size_t>(nodes + 4) ? 1.0 : 0.0));
        x = xt;
        if (moved < 1e-13 && merit(r1) < 1e-11) return true;
        if (*std::max_element(crossings.begin(), crossings.end()) >= 3) return false;
    }
    return false;
}

}  // namespace newton_detail

// The pile's equilibrium at the head values of p from the deflections u
// (N + 5 entries), or why none was found.
inline NewtonAnswer newton_from(const NewtonPile& p, std::vector<double> u) {
    using namespace newton_detail;
    Equations eq(p);
    const std::int64_t nodes = eq.nodes();
    eq.held.assign(nodes, 0);
    std::vector<double> lambda;
    NewtonAnswer out;
    for (int round = 0; round < 100; ++round) {
        std::vector<double> x = u;
        x.insert(x.end(), lambda.begin(), lambda.end());
        x.resize(u.size() + eq.count_held(), 0.0);
        std::vector<int> crossings(nodes, 0);
        const bool converged = newton(eq, x, crossings);
        u.assign(x.begin(), x.begin() + nodes + 4);
        bool changed = false;
        if (!converged) {
            // Hold the nodes that kept crossing their edges, at the side they
            // are on, with a reaction between the two.
            for (std::int64_t m = 0; m < nodes; ++m)
                if (crossings[m] >= 2 && eq.held[m] == 0) {
                    eq.held[m] = u[m + 2] < 0.0 ? -1 : 1;
                    changed = true;
                }
            if (!changed) {
                out.why = "Newton's method found no equilibrium";
                return out;
            }
        } else {
            // Let go the held node whose reaction lies furthest off the step,
            // on the side its reaction asks for.
            std::size_t k = static_cast<std::size_t>(nodes + 4);
            double worst = 1e-9;
            std::int64_t go = -1;
            bool inward = false;
            for (std::int64_t m = 0; m < nodes; ++m) {
                if (eq.held[m] == 0) continue;
                const Band& b = eq.band(m);
                const double f = x[k++];
                const double off = std::max(b.inside - f, f - b.outside) / b.outside;
                if (off > worst) {
                    worst = off;
                    go = m;
                    inward = f < b.inside;
                }
            }
            if (go >= 0) {
                u[go + 2] = eq.held[go] * eq.band(go).edge * (inward ? 0.999 : 1.001);
                eq.held[go] = 0;
                changed = true;
            }
            if (!changed) {
                out.solved = true;
                out.u = u;
                out.y.assign(u.begin() + 2, u.begin() + 2 + nodes);
                eq.node_moments(u, out.moment);
                return out;
            }
        }
        lambda.clear();
        for (std::int64_t m = 0; m < nodes; ++m)
            if (eq.held[m] != 0) lambda.push_back(0.5 * (eq.band(m).inside + eq.band(m).outside));
    }
    out.why = "the nodes held at their edges did not settle";
    return out;
}

// The pile's equilibrium, reached from rest with the head values raised
// step by step, each solved from the last (the axial load acts throughout),
// a step that finds none halved; or why none was found.
inline NewtonAnswer newton_solve(const NewtonPile& p, int steps = 20) {
    std::vector<double> u(static_cast<std::size_t>(p.model->n_nodes) + 4, 0.0);
    NewtonAnswer a;
    double done = 0.0, step = 1.0 / steps;
    int halvings = 0;
    while (done < 1.0) {
        const double to = std::min(1.0, done + step);
        NewtonPile at = p;
        at.v1 = p.v1 * to;
        at.v2 = p.v2 * to;
        a = newton_from(at, u);
        if (!a.solved) {
            if (++halvings > 3) {
                a.why += " past " + std::to_string(done) + " of the head's load";
                return a;
            }
            step *= 0.5;
            continue;
        }
        u = a.u;
        done = to;
    }
    return a;
}

// The N + 5 deflections of the node deflections y, the fictitious nodes
// carried on straight from the ends: a start for newton_from.
inline std::vector<double> with_fictitious_nodes(const std::vector<double>& y) {
    const std::size_t n = y.size();
    std::vector<double> u(n + 4);
    std::copy(y.begin(), y.end(), u.begin() + 2);
    u[1] = 2.0 * y[0] - y[1];
    u[0] = 2.0 * u[1] - y[0];
    u[n + 2] = 2.0 * y[n - 1] - y[n - 2];
    u[n + 3] = 2.0 * u[n + 2] - y[n - 1];
    return u;
}

}  // namespace kelvara::core::runs::test

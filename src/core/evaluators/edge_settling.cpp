#include "core/evaluators/edge_settling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvara::core::evaluators {

namespace {

enum Bound : std::uint8_t { AT_LOW, BETWEEN, AT_HIGH };

// The thread's scratch: a solve settles nodes on the thread that runs it,
// and nothing settles within a settling.
struct Scratch {
    std::vector<double> change, answer;           // one entry per node of the pile
    std::vector<double> jacobian, work;           // n x n
    std::vector<double> delta, trial, miss, rhs;  // one entry per step
    std::vector<std::uint8_t> bound;
    std::vector<std::size_t> free;

    void fit(std::size_t nodes, std::size_t n) {
        if (change.size() < nodes) {
            change.resize(nodes);
            answer.resize(nodes);
        }
        if (delta.size() < n) {
            jacobian.resize(n * n);
            work.resize(n * n);
            for (std::vector<double>* v : {&delta, &trial, &miss, &rhs}) v->resize(n);
            bound.resize(n);
            free.resize(n);
        }
    }
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// Solves the n x n system a x = b in place (b becomes x) by elimination
// with partial pivoting; false for a pivot that is zero or not finite.
bool solve_dense(double* a, double* b, std::size_t n) {
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
        const double pivot = a[p * n + c];
        if (!(pivot != 0.0) || !std::isfinite(pivot)) return false;
        if (p != c) {
            for (std::size_t k = 0; k < n; ++k) std::swap(a[p * n + k], a[c * n + k]);
            std::swap(b[p], b[c]);
        }
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = a[r * n + c] / pivot;
            if (f == 0.0) continue;
            for (std::size_t k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
            b[r] -= f * b[c];
        }
    }
    for (std::size_t c = n; c-- > 0;) {
        double v = b[c];
        for (std::size_t k = c + 1; k < n; ++k) v -= a[c * n + k] * b[k];
        b[c] = v / a[c * n + c];
        if (!std::isfinite(b[c])) return false;
    }
    return true;
}

// The linear problem of n steps: misses miss + J delta, delta within
// [low - from, high - from].
class BoxProblem {
public:
    BoxProblem(std::span<const EdgeStep> steps, Scratch& s) : steps_(steps), s_(s), n_(steps.size()) {}

    // delta from a start at the moduli given (kept within their bounds),
    // by moving one node on or off its bounds a round.
    bool solve() {
        for (std::size_t r = 0; r < n_; ++r) {
            s_.delta[r] = std::min(std::max(0.0, low(r)), high(r));
            s_.bound[r] = s_.delta[r] <= low(r) ? AT_LOW : s_.delta[r] >= high(r) ? AT_HIGH : BETWEEN;
        }
        for (std::size_t round = 0; round < 4 * n_ + 4; ++round) {
            std::size_t free = 0;
            if (!trial_step(free)) return false;
            if (advance_to_first_bound(free)) continue;
            if (!release_worst()) return true;
        }
        return true;
    }

private:
    double low(std::size_t r) const { return steps_[r].low - steps_[r].from; }
    double high(std::size_t r) const { return steps_[r].high - steps_[r].from; }
    double miss_at(std::size_t r) const {
        double v = s_.miss[r];
        for (std::size_t c = 0; c < n_; ++c) v += s_.jacobian[r * n_ + c] * s_.delta[c];
        return v;
    }

    // The trial: the nodes between their bounds at their edges, the others
    // held where they are.
    bool trial_step(std::size_t& free) {
        for (std::size_t r = 0; r < n_; ++r)
            if (s_.bound[r] == BETWEEN) s_.free[free++] = r;
        std::copy(s_.delta.begin(), s_.delta.begin() + static_cast<std::ptrdiff_t>(n_), s_.trial.begin());
        if (free == 0) return true;
        for (std::size_t p = 0; p < free; ++p) {
            const std::size_t r = s_.free[p];
            double rhs = -s_.miss[r];
            for (std::size_t c = 0; c < n_; ++c)
                if (s_.bound[c] != BETWEEN) rhs -= s_.jacobian[r * n_ + c] * s_.delta[c];
            s_.rhs[p] = rhs;
            for (std::size_t q = 0; q < free; ++q) s_.work[p * free + q] = s_.jacobian[r * n_ + s_.free[q]];
        }
        if (!solve_dense(s_.work.data(), s_.rhs.data(), free)) return false;
        for (std::size_t p = 0; p < free; ++p) s_.trial[s_.free[p]] = s_.rhs[p];
        return true;
    }

    // Moves toward the trial as far as the first bound it meets, and holds
    // that node there; false when the trial lies within every bound (it is
    // then taken whole).
    bool advance_to_first_bound(std::size_t free) {
        double reach = 1.0;
        std::size_t blocking = n_;
        for (std::size_t p = 0; p < free; ++p) {
            const std::size_t r = s_.free[p];
            const double step = s_.trial[r] - s_.delta[r];
            const bool past_low = step < 0.0 && s_.trial[r] < low(r);
            const bool past_high = step > 0.0 && s_.trial[r] > high(r);
            if (!past_low && !past_high) continue;
            const double f = ((past_low ? low(r) : high(r)) - s_.delta[r]) / step;
            if (f < reach) {
                reach = f;
                blocking = r;
            }
        }
        for (std::size_t p = 0; p < free; ++p) {
            const std::size_t r = s_.free[p];
            s_.delta[r] += reach * (s_.trial[r] - s_.delta[r]);
        }
        if (blocking == n_) return false;
        const bool below = s_.trial[blocking] < low(blocking);
        s_.delta[blocking] = below ? low(blocking) : high(blocking);
        s_.bound[blocking] = below ? AT_LOW : AT_HIGH;
        return true;
    }

    // Frees the held node that lies furthest on the wrong side of its edge
    // (outside at its low end, inside at its high end); false when none does.
    bool release_worst() {
        double worst = 0.0;
        std::size_t freed = n_;
        for (std::size_t r = 0; r < n_; ++r) {
            if (s_.bound[r] == BETWEEN) continue;
            const double m = miss_at(r);
            const double wrong = s_.bound[r] == AT_LOW ? m : -m;
            if (wrong > worst) {
                worst = wrong;
                freed = r;
            }
        }
        if (freed == n_) return false;
        s_.bound[freed] = BETWEEN;
        return true;
    }

    std::span<const EdgeStep> steps_;
    Scratch& s_;
    std::size_t n_;
};

// The misses of the n steps once the others have moved to their targets,
// and the answer of the misses to the n steps' moduli, column by column.
bool linearise(std::span<const EdgeStep> steps, std::size_t n, std::span<const double> yrel,
               const EdgeResponse& response, Scratch& s) {
    const std::size_t nodes = yrel.size();
    const std::span<double> change(s.change.data(), nodes), answer(s.answer.data(), nodes);
    auto signed_answer = [&](std::size_t r) {
        const std::size_t m = steps[r].node;
        return yrel[m] < 0.0 ? -answer[m] : answer[m];
    };
    std::fill(change.begin(), change.end(), 0.0);
    bool others_move = false;
    for (std::size_t r = n; r < steps.size(); ++r) {
        change[steps[r].node] = steps[r].target - steps[r].from;
        others_move = others_move || change[steps[r].node] != 0.0;
    }
    if (others_move && !response.deflection_change(change, answer)) return false;
    for (std::size_t r = 0; r < n; ++r) s.miss[r] = steps[r].miss + (others_move ? signed_answer(r) : 0.0);
    std::fill(change.begin(), change.end(), 0.0);
    for (std::size_t c = 0; c < n; ++c) {
        const std::size_t j = steps[c].node;
        change[j] = 1.0;
        const bool known = response.deflection_change(change, answer);
        change[j] = 0.0;
        if (!known) return false;
        for (std::size_t r = 0; r < n; ++r) s.jacobian[r * n + c] = signed_answer(r);
    }
    return true;
}

}  // namespace

bool settle_together(std::span<EdgeStep> steps, std::span<const double> yrel, const EdgeResponse& response) {
    std::size_t n = steps.size();
    if (n == 0) return true;
    if (n > EDGE_NODES_TOGETHER) {
        std::nth_element(steps.begin(), steps.begin() + EDGE_NODES_TOGETHER, steps.end(),
                         [](const EdgeStep& p, const EdgeStep& q) {
                             const double a = std::fabs(p.miss), b = std::fabs(q.miss);
                             return a < b || (a == b && p.node < q.node);
                         });
        n = EDGE_NODES_TOGETHER;
    }
    Scratch& s = scratch();
    s.fit(yrel.size(), n);
    if (!linearise(steps, n, yrel, response, s)) return false;
    const std::span<const EdgeStep> together(steps.data(), n);
    if (!BoxProblem(together, s).solve()) return false;
    for (std::size_t r = 0; r < n; ++r) steps[r].target = steps[r].from + s.delta[r];
    return true;
}

}  // namespace kelvara::core::evaluators

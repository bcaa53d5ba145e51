// The state of one solve between its set-up, its secant iteration and the
// recovery of its result. Internal to the solver.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/evaluators/hold_edge.h"
#include "core/solver/assembly.h"
#include "core/solver/conc_loads.h"
#include "core/solver/solver.h"

namespace kelvara::core::solver::detail {


inline constexpr double INF = std::numeric_limits<double>::infinity();

// One entry of the iteration history.
using HistoryEntry = IterationRecord;

// The soil-modulus and EI evaluation the iteration calls once per pass.
class Evaluation {
public:
    virtual ~Evaluation() = default;
    // Secant modulus of every node at the relative deflection yrel, into Es.
    virtual void es_all(const std::vector<double>& yrel, std::vector<double>& Es) = 0;
    // es_all at the solve's start, into Es of zeros.
    virtual void es_start(const std::vector<double>& yrel, std::vector<double>& Es) { es_all(yrel, Es); }
    // The curves' own secant moduli at yrel, as es_all gives them before the
    // hold-band guard: what the user's soil says, for the final check.
    virtual void curve_es(std::span<const double> yrel, std::vector<double>& Es) = 0;
    // The half-width of node m's small-deflection band (0 without one).
    virtual double hold_band(std::size_t m) const = 0;
    // Every modulus es_all gave came from the curves: the guard pinned none.
    virtual bool moduli_from_curves() const = 0;
    virtual bool has_ei() const = 0;
    // Some node takes its EI from a section with a moment capacity.
    virtual bool has_mcap() const = 0;
    // Updates R in place from the curvatures of u; the largest relative change.
    virtual double update_ei(const std::vector<double>& u, const std::vector<double>& y_real, std::vector<double>& R,
                             double h2, double ei_relax) = 0;
    // The iteration has stalled: nodes crawling along a flat run of their
    // moment-curvature law are carried across it from the next update on
    // (core/evaluators/flat_run.h).
    virtual void cross_flat_runs() {}
    // The whole loop runs on the packed kernel tables (the compiled path).
    virtual bool kernel_path() const = 0;
    // The hold-band edge rule (core/evaluators/hold_edge.h). The iteration
    // reports every pass that makes progress; after a stretch without any it
    // asks for the nodes cycling across their band's edge to be pinned, which
    // updates Es at the current deflections yrel (true when a node was newly
    // pinned).
    virtual void hold_progress() = 0;
    // How the system of each pass answers the nodes' moduli, for the guard
    // settling them (null: it is not known); an evaluation without the guard
    // has no use for it.
    virtual void hold_response(const evaluators::EdgeResponse*) {}
    virtual bool hold_pin(const std::vector<double>& yrel, std::vector<double>& Es) = 0;
    // At the deflections last evaluated, every pinned node lies on its curve
    // read as a graph (at its edge, or with its curve's own modulus).
    virtual bool hold_settled() const = 0;
};

struct IterationState {
    bool converged = false;
    std::string abort_reason;
    std::optional<std::int64_t> singular_node;
    std::optional<double> singular_pivot;
    std::int64_t it = 0;
    double max_dy = 0.0;
    double ei_relax = 1.0;
    double prev_dy = INF;
    std::optional<double> previous_max_dy;
    double best_dy = INF;
    std::int64_t best_it = 0;
    std::vector<HistoryEntry> history;
    double dy_min_all = INF;
    bool has_dy_prev = false;
    std::int64_t accel_block = 0;
    std::int64_t accel_streak = 0;
    std::int64_t accel_n = 0;
    std::optional<std::int64_t> accel_last_it;
    std::int64_t over_limit = 0;
    std::optional<OffCurveNode> off_curve;
};

// Everything a solve sets up once and the passes work on.
struct SolveContext {
    const SolveArgs* args = nullptr;
    std::int64_t N = 0;
    double h = 0.0, h2 = 0.0;
    double Px = 0.0;
    int spring_mode = SPRING_RHS_CENTRAL;
    bool has_es_start = false;
    Evaluation* ev = nullptr;

    std::vector<double> R, R_matrix, Es, Es_matrix, Es_curve0;
    // Some modulus of the last assembled system may not be its curve's (a
    // pinned node, the given starting moduli of a first pass): then the
    // relative deflections its moduli were taken at, for the final check.
    bool matrix_not_from_curves = false;
    std::vector<double> yrel_matrix;
    std::vector<double> y_real, u, u_prev;
    std::vector<double> trib, w_dist, soil_move, sm_force;
    detail::ConcContributions conc;
    // The side-resistance load of the latest pass, kept for the reported shear.
    std::optional<std::vector<double>> wdip;
    std::vector<double> tipv_x, tipv_v, tipm_x, tipm_v;

    // Buffers of the passes, sized once per solve.
    std::vector<double> ab, rhs, work_ab, x;
    // Every entry of ab is finite: the band solve found it so, and nothing
    // has been assembled into it since.
    bool ab_finite = false;
    std::vector<int> ipiv;
    std::vector<double> w_eff, km_sm, y_new, dy_abs, dy_vec, dy_prev_vec, yrel, R_prev, dR_vec, y_ext, R_ext;

    IterationState st;
};

// The largest of the n >= 1 entries at a and the index of its first
// occurrence; a NaN wins at its first occurrence.
std::pair<double, std::size_t> largest_entry(const double* a, std::size_t n);

// The sweep that takes a pass's solution: y_new[m] = u[m] and dy_abs[m] =
// |u[m] - y_real[m]| for the n nodes, whether every u[m] is finite, and
// the largest |u[m]| from 0.0 (a NaN never wins). The four arrays must not
// overlap.
struct SolutionSweep {
    bool finite;
    double top;
};
SolutionSweep sweep_solution(const double* u, const double* y_real, double* y_new, double* dy_abs, std::size_t n);

// The secant iteration: passes 1 ... max_iter with their stop rules.
void iterate(SolveContext& s);

// The result of the state the iteration left.
SolveResult recover(const SolveContext& s);

}  // namespace kelvara::core::solver::detail

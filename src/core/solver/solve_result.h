// The result of one pile solve. The load-case run completes a few fields
// after the solve, so they are marked as its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/shared_map.h"
#include "core/base/value.h"

namespace kelvara::core::solver {

// One measured pass of the secant iteration.
struct IterationRecord {
    std::int64_t it = 0;
    double y0 = 0.0;      // head deflection
    double max_dy = 0.0;  // largest deflection change
    std::int64_t row = 0;  // row of that change (node + 2)
    double delta = 0.0;
    bool operator==(const IterationRecord&) const = default;
};

// A node whose shown reaction lies off its own p-y curve at its deflection,
// beyond what the curve and the secant move over the node's last change of
// deflection (core/solver/curve_check.h).
struct OffCurveNode {
    std::int64_t node = 0;
    double depth = 0.0;
    double deflection = 0.0;       // relative to the soil, as the curve reads it
    double reaction = 0.0;         // shown: the solved modulus times the deflection
    double curve_reaction = 0.0;   // the curve's at that deflection
    double allowed = 0.0;          // the largest miss the solver's tolerance explains
    // Where the curve's small-deflection modulus applies (0: no such band).
    double band = 0.0;
    std::int64_t nodes_off = 0;    // how many nodes miss their curves
    // {"node", "depth", "deflection", "reaction", "curve_reaction", "allowed",
    // "band", "nodes_off"}.
    Map to_map() const;
    bool operator==(const OffCurveNode&) const = default;
};

// What the modules after the solver read from a solve: the limits it ran
// with and how its iteration ended. A value the solve did not reach is
// empty (or 0 for the tolerance and the iteration limit).
struct SolveDiagnostics {
    double convergence_tol = 0.0;
    std::optional<double> deflection_limit;
    std::int64_t max_iter = 0;
    // EI per node of the last assembled system; empty when the solve built none.
    std::vector<double> R_matrix;
    std::optional<double> max_dy_previous;
    // The smallest largest change: of the passes that improved on the best,
    // and of all passes.
    std::optional<double> max_dy_min;
    std::optional<double> max_dy_min_all;
    // The last passes (all of them when the full history is asked for).
    std::vector<IterationRecord> history;
    std::optional<std::int64_t> singular_node;
    std::optional<double> singular_pivot;
    // The nodes whose section has no stiffness at this thrust.
    std::vector<std::int64_t> zero_ei_nodes;
    // The last assembled system's stiffness is definite without the axial
    // load but not with it: the state is at or past its critical load.
    bool past_critical = false;
    // The lowest axial load at which that stiffness turns singular; sought
    // where the state is past it and where the solve found no solution.
    std::optional<double> critical_axial;
    // False where the stiffness of the last system is not definite even
    // without the axial load, so its stability under that load was not judged.
    bool stability_judged = true;
    // The end state is not on the soil's curves (set only where the solve
    // ended without another reason).
    std::optional<OffCurveNode> off_curve;
    bool operator==(const SolveDiagnostics&) const = default;
};

// The node whose curvature runs furthest past the end of its
// moment-curvature curve.
struct CurvatureLimitWarning {
    double ratio = 0.0;
    std::int64_t node = 0;
    std::optional<double> depth;  // none when the result has no depth there
    // {"ratio", "node", "depth"}, depth None when absent.
    Map to_map() const;
    bool operator==(const CurvatureLimitWarning&) const = default;
};

// The node of a state without a solution whose moment is furthest past the
// moment capacity of its section at the case's axial load (the largest
// moment of its moment-curvature curve, or its capped moment).
struct MomentOverCapacity {
    std::int64_t node = 0;
    double depth = 0.0;
    double moment = 0.0;    // signed, of the last iteration
    double capacity = 0.0;  // positive
    bool operator==(const MomentOverCapacity&) const = default;
};

// Why a state without a solution has none, judged from states of the same
// pile that are solutions, never from a diverged iterate (the run of all
// load cases judges it; core/runs/failure_cause.h).
struct FailureCause {
    enum class Kind : std::uint8_t { buckling, bending };
    // The evidence.
    enum class Source : std::uint8_t {
        // buckling: the case's own converged equilibrium, past its critical load
        own_equilibrium,
        // the equilibrium of the same lateral loads solved at a lower axial
        // load: buckling at or past its critical load, or bending where its
        // moment already stands at the capacity
        lower_equilibrium,
        // the same lateral loads solved without the axial load: buckling
        // where their moment stays below the capacity, bending where it
        // reaches it
        without_axial,
        // bending: without the axial load the same lateral loads find no
        // solution either, the moment of their last iteration past the capacity
        without_axial_unsolved,
        // bending: a case without axial load whose last iteration's moment
        // passes the capacity
        last_iterate,
    };
    Kind kind = Kind::bending;
    Source source = Source::last_iterate;
    // A critical axial load of a solved state (own or lower equilibrium).
    std::optional<double> critical;
    // The case solved at the highest lower axial load, where there is one.
    std::int64_t solved_case = 0;
    double solved_axial = 0.0;
    // The moment quoted and its section's capacity (positive).
    double moment = 0.0;
    double capacity = 0.0;
    bool operator==(const FailureCause&) const = default;
};

// Arrays run from the head (index 0) to the tip, one entry per node.
struct SolveResult {
    // Made in solve_result.cpp: the copies of a solution are a few kilobytes
    // of code, compiled once rather than in each source that copies one.
    SolveResult();
    SolveResult(const SolveResult&);
    SolveResult(SolveResult&&) noexcept;
    SolveResult& operator=(const SolveResult&);
    SolveResult& operator=(SolveResult&&) noexcept;
    ~SolveResult();

    bool converged = false;
    std::int64_t iterations = 0;
    double h = 0.0;
    std::vector<double> depth;
    std::vector<double> y;
    std::vector<double> slope;
    std::vector<double> moment;
    std::vector<double> shear;
    std::vector<double> soil_p;
    std::vector<double> es;
    // Set afterwards by the load-case run, never by the solver.
    Value stress;
    Value curvature;
    Value ei;
    std::optional<CurvatureLimitWarning> curvature_warning;
    std::optional<double> unstable_head_deflection;
    // Where a state without a solution bends its pile past the section's
    // moment capacity; none for a solution or an elastic pile.
    std::optional<MomentOverCapacity> over_capacity;
    // The node whose |moment| stands highest against its section's moment
    // capacity, solution or not; none for an elastic pile.
    std::optional<MomentOverCapacity> peak_moment;
    // Why the state has no solution, where the run judged it (cause_judged);
    // none where it found no cause.
    std::optional<FailureCause> failure_cause;
    bool cause_judged = false;
    // The largest change of the last passes when the load-case run accepted
    // a limit cycle as converged.
    std::optional<double> relaxed_max_dy;
    std::optional<std::vector<double>> w_dist;
    double max_dy = 0.0;
    // Empty when the solve ended normally; "excessive_deflection", "singular",
    // "ei_nol", "off_curve" from the solver; "unstable" and "not_run" from the load-case run.
    std::string abort_reason;
    SolveDiagnostics diagnostics;
    // The same figures and more, in the form results print them. The
    // solver's entries are made on the first read: most results are never
    // asked for them.
    SharedMap info;
};

}  // namespace kelvara::core::solver

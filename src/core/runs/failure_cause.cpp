#include "core/runs/failure_cause.h"

#include <cmath>
#include <cstdint>
#include <map>

#include "core/runs/curvature_limit.h"
#include "core/runs/runs.h"

namespace kelvara::core::runs {

namespace {

using solver::FailureCause;
using Kind = FailureCause::Kind;
using Source = FailureCause::Source;

bool solved(const LoadCaseResult& lc) { return lc.solve.converged && lc.solve.abort_reason.empty(); }

double share(const solver::MomentOverCapacity& m) { return m.capacity > 0.0 ? std::fabs(m.moment) / m.capacity : 0.0; }

// The project's load case of a result, none when the index names none.
const PileHeadLoad* load_of(const Project& proj, const LoadCaseResult& lc) {
    if (lc.index < 1 || static_cast<std::size_t>(lc.index) > proj.pile_head_loads.size()) return nullptr;
    return &proj.pile_head_loads[static_cast<std::size_t>(lc.index - 1)];
}

// The same lateral loads: the head condition and values and the case's own
// distributed loads, movements and concentrated loads.
bool same_lateral_loads(const PileHeadLoad& a, const PileHeadLoad& b) {
    return a.load_type == b.load_type && a.v1 == b.v1 && a.v2 == b.v2 && a.dist_segments == b.dist_segments &&
           a.soil_move_points == b.soil_move_points && a.conc_loads == b.conc_loads;
}

FailureCause bending(Source source, const solver::MomentOverCapacity& m) {
    FailureCause c;
    c.kind = Kind::bending;
    c.source = source;
    c.moment = m.moment;
    c.capacity = m.capacity;
    return c;
}

// The judgement of one run: its cases and the solves it makes once each.
class Judge {
public:
    Judge(Project& proj, model::PileModel& model, const std::vector<LoadCaseResult>& results,
          const model::MphiBuilder& section_ei)
        : proj_(proj), model_(model), results_(results), section_ei_(section_ei) {}

    std::optional<FailureCause> cause(const LoadCaseResult& lc) {
        const PileHeadLoad* load = load_of(proj_, lc);
        const double P = lc.axial;
        if (load == nullptr || !(P > 0.0)) return own_cause(lc);
        // Without its axial load in the beam-column a case cannot buckle.
        if (!proj_.options.use_pdelta) {
            if (lc.solve.over_capacity && !still_converging(lc.solve))
                return bending(Source::last_iterate, *lc.solve.over_capacity);
            return std::nullopt;
        }
        const LoadCaseResult* lower = nullptr;
        for (const LoadCaseResult& other : results_) {
            const PileHeadLoad* o = load_of(proj_, other);
            if (!solved(other) || o == nullptr || !same_lateral_loads(*o, *load) || !std::isfinite(other.axial)) continue;
            // The pile carried this axial load, or more, under the same
            // lateral loads: whatever stopped this case, it was not that load.
            if (other.axial >= P) return std::nullopt;
            if (lower == nullptr || other.axial > lower->axial) lower = &other;
        }
        const std::optional<FailureCause> own = own_cause(lc);
        // A critical load below an axial load the run solved is none of the pile's.
        if (own && !(lower != nullptr && lower->axial > *own->critical)) return own;
        if (lower != nullptr && lower->axial > 0.0)
            if (std::optional<FailureCause> c = past_lower_critical(lc, *lower)) return c;
        // Short of a solved state's critical load, a solve still converging
        // at its limit wants more passes; nothing else is judged of it.
        if (still_converging(lc.solve)) return std::nullopt;
        if (lower != nullptr)
            if (std::optional<FailureCause> c = lower_at_capacity(*lower)) return c;
        return without_axial(*load, lower);
    }

private:
    // The case at or past the critical load of the highest solved lower
    // axial load.
    std::optional<FailureCause> past_lower_critical(const LoadCaseResult& lc, const LoadCaseResult& lower) {
        const std::optional<double> critical = critical_of(lower);
        if (!critical || *critical < lower.axial || lc.axial < NEAR_CRITICAL_SHARE * *critical) return std::nullopt;
        FailureCause c;
        c.kind = Kind::buckling;
        c.source = Source::lower_equilibrium;
        c.critical = critical;
        c.solved_case = lower.index;
        c.solved_axial = lower.axial;
        return c;
    }

    // The moment of the highest solved lower axial load already at the
    // capacity.
    static std::optional<FailureCause> lower_at_capacity(const LoadCaseResult& lower) {
        const std::optional<solver::MomentOverCapacity>& peak = lower.solve.peak_moment;
        if (peak && share(*peak) >= MOMENT_REACHES_CAPACITY) {
            FailureCause c = bending(Source::lower_equilibrium, *peak);
            c.solved_case = lower.index;
            c.solved_axial = lower.axial;
            return c;
        }
        return std::nullopt;
    }

    // The same lateral loads without the axial load.
    std::optional<FailureCause> without_axial(const PileHeadLoad& load, const LoadCaseResult* lower) {
        const LoadCaseResult& free = unloaded(load);
        const std::optional<solver::MomentOverCapacity>& peak = free.solve.peak_moment;
        if (!solved(free)) {
            if (const std::optional<solver::MomentOverCapacity>& over = free.solve.over_capacity)
                return bending(Source::without_axial_unsolved, *over);
            return std::nullopt;
        }
        if (peak && share(*peak) >= MOMENT_REACHES_CAPACITY) return bending(Source::without_axial, *peak);
        FailureCause c;
        c.kind = Kind::buckling;
        c.source = Source::without_axial;
        c.moment = peak ? peak->moment : free.max_moment;
        c.capacity = peak ? peak->capacity : 0.0;
        if (lower != nullptr) {
            c.solved_case = lower->index;
            c.solved_axial = lower->axial;
        }
        return c;
    }

    // The critical load of a solved state: the case solved again, seeking it.
    std::optional<double> critical_of(const LoadCaseResult& lc) {
        const auto found = critical_.find(lc.index);
        if (found != critical_.end()) return found->second;
        CaseFlags seek;
        seek.seek_critical = true;
        const LoadCaseResult again = run_load_case(proj_, model_, *load_of(proj_, lc), lc.index, false, seek, section_ei_);
        return critical_[lc.index] = again.solve.diagnostics.critical_axial;
    }

    // The case of the same lateral loads without the axial load: the run's
    // own where it ran one, else solved once. A case the user switched off
    // is no state of the pile.
    const LoadCaseResult& unloaded(const PileHeadLoad& load) {
        for (const LoadCaseResult& other : results_)
            if (const PileHeadLoad* o = load_of(proj_, other); o != nullptr && other.axial == 0.0 &&
                                                                 other.solve.abort_reason != "not_run" &&
                                                                 same_lateral_loads(*o, load))
                return other;
        for (const auto& [l, r] : unloaded_)
            if (same_lateral_loads(l, load)) return r;
        PileHeadLoad free = load;
        free.axial = 0.0;
        unloaded_.emplace_back(free, run_load_case(proj_, model_, free, 0, false, {}, section_ei_));
        return unloaded_.back().second;
    }

    Project& proj_;
    model::PileModel& model_;
    const std::vector<LoadCaseResult>& results_;
    const model::MphiBuilder& section_ei_;
    std::map<std::int64_t, std::optional<double>> critical_;
    std::vector<std::pair<PileHeadLoad, LoadCaseResult>> unloaded_;
};

}  // namespace

bool still_converging(const solver::SolveResult& sv) {
    const solver::SolveDiagnostics& g = sv.diagnostics;
    if (sv.converged || !sv.abort_reason.empty() || g.max_iter <= 0 || sv.iterations < g.max_iter) return false;
    if (!g.max_dy_previous || !(sv.max_dy < *g.max_dy_previous)) return false;
    const double passes = (sv.max_dy - g.convergence_tol) / (*g.max_dy_previous - sv.max_dy);
    return std::isfinite(passes) && static_cast<double>(g.max_iter) + passes <= static_cast<double>(MOST_ITERATIONS);
}

std::optional<FailureCause> own_cause(const LoadCaseResult& lc) {
    const solver::SolveResult& sv = lc.solve;
    if (solved(lc) || sv.abort_reason == "not_run" || still_converging(sv)) return std::nullopt;
    const std::optional<double>& critical = sv.diagnostics.critical_axial;
    // Only a converged state is an equilibrium whose critical load is one
    // of the pile's.
    if (sv.abort_reason == "unstable" && critical && *critical > 0.0 && lc.axial >= NEAR_CRITICAL_SHARE * *critical) {
        FailureCause c;
        c.kind = Kind::buckling;
        c.source = Source::own_equilibrium;
        c.critical = critical;
        return c;
    }
    if (!(lc.axial > 0.0) && sv.over_capacity) return bending(Source::last_iterate, *sv.over_capacity);
    return std::nullopt;
}

std::optional<FailureCause> cause_of(const LoadCaseResult& lc) {
    if (lc.solve.cause_judged) return lc.solve.failure_cause;
    return own_cause(lc);
}

void judge_failures(Project& proj, model::PileModel& model, std::vector<LoadCaseResult>& results,
                    const model::MphiBuilder& section_ei) {
    Judge judge(proj, model, results, section_ei);
    for (LoadCaseResult& lc : results) {
        if (!load_case_failed(lc)) continue;
        std::optional<FailureCause> cause = judge.cause(lc);
        lc.solve.failure_cause = std::move(cause);
        lc.solve.cause_judged = true;
    }
}

}  // namespace kelvara::core::runs

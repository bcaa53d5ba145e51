/*
 * Solves the pile once per length and collects one row for each solution or failure. The load and
 * the list of lengths are settled first, from the arguments or else from the project. The loop
 * then writes each length into the project before the model is built from it, so the project is
 * shared, changing state for as long as the sweep runs. Whether a failed convergence ends the
 * sweep depends on how the lengths were chosen.
 */
#include "core/special/critical_length.h"

#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/log.h"
#include "core/base/numtext.h"
#include "core/runs/acceptance.h"
#include "core/runs/runs.h"
#include "core/soil_profile/memo_stores.h"
#include "core/soil_profile/switches.h"
#include "core/special/varlen.h"

namespace kelvara::core::special {

namespace {

// Puts the project's pile length back however the sweep ends.
class LengthRestorer {
public:
    // The length is saved at construction, so the object must exist before the loop first
    // overwrites it.
    explicit LengthRestorer(Project& proj) : proj_(proj), saved_value_(proj.pile_total_length) {}
    ~LengthRestorer() { proj_.pile_total_length = saved_value_; }
    LengthRestorer(const LengthRestorer&) = delete;
    LengthRestorer& operator=(const LengthRestorer&) = delete;

private:
    Project& proj_;
    Real saved_value_;
};

Value value_or_none(const std::optional<double>& x) { return x ? Value(*x) : Value(); }
Value value_or_none(const std::optional<std::int64_t>& x) { return x ? Value(static_cast<long long>(*x)) : Value(); }

// The row of a length whose model or solution failed: NaN values, and the
// error text so that the table says why.
SpecialResultRow nan_row(double Lp, const char* error_text) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Extras extras;
    extras.emplace_back("error", Value(std::string(error_text)));
    return SpecialResultRow(List{Lp, nan, nan, nan, false}, std::move(extras));
}

}  // namespace

std::vector<TableEntry> compute_critical_length(Project& proj, const ArgsSweep& arg) {
    const SpecialAnalyses& sp = proj.special;
    const std::int64_t mode = arg.mode ? *arg.mode : static_cast<std::int64_t>(sp.var_len_distribution);

    bool from_control_block = false;
    PileHeadLoad load;
    // The load is taken from the first source that has one: the caller's argument, the control
    // values of the special analyses, then the project's first pile-head load. With none of them
    // the table is empty.
    if (arg.load) {
        load = *arg.load;
    } else if (const auto control = compute_varlen_control_load(sp)) {
        load.load_type = control->load_type;
        load.v1 = control->v1;
        load.v2 = control->v2;
        load.axial = control->axial;
        from_control_block = true;
    } else if (proj.pile_head_loads.empty()) {
        return {};
    } else {
        load = proj.pile_head_loads.front();
    }

    // Type 0 is checked as type 1, but the load itself keeps its 0. A load from the control values
    // is exempt from the check.
    const std::int64_t lt = load.load_type == 0 ? 1 : load.load_type;
    if (lt != 1 && lt != 2 && lt != 3 && !from_control_block) {
        throw ValueError(
            "Variable Pile Length requires a force-type pile-head condition (BC 1-3); deflection-type conditions "
            "(BC 4/5) prescribe the top deflection, so the length sweep would be meaningless.");
    }

    const double L_full = proj.pile_total_length;
    if (L_full <= 0.0) return {};

    std::vector<double> lengths =
        compute_var_len_lengths(value_or_none(arg.top), value_or_none(arg.bottom), value_or_none(arg.increment),
                               L_full, arg.frac_min, arg.frac_step, value_or_none(arg.count),
                               Value(static_cast<long long>(mode)), sp.var_len_lengths);
    // True for lengths set by an explicit range or by mode 2. Such a sweep goes on past a length
    // that does not converge and skips the deflection limit.
    const bool block = (arg.top && *arg.top > 0.0) || mode == 2;
    // A range set for a longer pile (one shortened since) keeps its steps,
    // but a length the pile does not have is no length of this pile: it is
    // left out, and the model check says so.
    if (arg.top && *arg.top > 0.0 && mode != 2)
        std::erase_if(lengths, [L_full](double Lp) { return Lp > L_full + 1e-9; });
    const bool specials = proj.options.compute_stiffness_matrix || proj.options.compute_pushover ||
                        sp.stiffness_enabled || sp.pushover_enabled;

    std::vector<TableEntry> rows;
    LengthRestorer recover(proj);
    soil_profile::ProjectEqMap memo(proj, soil_profile::EQ_MEMO_VARLEN.get());

    for (const double Lp : lengths) {
        // A length of zero or less has no pile to solve. It ends the sweep when a stiffness or
        // pushover analysis is switched on, and is otherwise skipped without a row.
        if (Lp <= 0.0) {
            if (specials) break;
            continue;
        }
        proj.pile_total_length = Lp;
        if (arg.recorder) arg.recorder->set("L", Lp);
        try {
            // Declared outside the branch so that the pointer to it stays valid through the solve.
            model::PileModel new_model;
            model::PileModel* model = nullptr;
            // With a map from the caller, a model is built only for a length not yet in it and is
            // left there, so a later call with the same map can reuse it.
            if (arg.model_per_L) {
                auto it = arg.model_per_L->find(Lp);
                if (it == arg.model_per_L->end()) it = arg.model_per_L->emplace(Lp, runs::pile_model(proj)).first;
                model = &it->second;
            } else {
                new_model = runs::pile_model(proj);
                model = &new_model;
            }
            auto res = std::make_shared<runs::LoadCaseResult>(runs::run_load_case(proj, *model, load));
            const bool conv = res->solve.converged;
            // Only a converged solution is held against the limit. One beyond it is reported as
            // not converged in its row, but the sweep continues, because the stop below tests the
            // solver's own flag.
            const bool exceeds_limit = soil_profile::TOPY_DEFL_LIMIT.get() && !block && conv &&
                               std::fabs(res->top_deflection) > runs::deflection_limit_of(proj, *model);
            Extras extras;
            extras.emplace_back("slope", Value(res->top_slope));
            extras.emplace_back("z_mmax", Value(res->depth_max_moment));
            extras.emplace_back("z_vmax", Value(res->depth_max_shear));
            extras.emplace_back("iterasi", Value(static_cast<long long>(res->solve.iterations)));
            List values{Lp, res->top_deflection, res->max_moment, res->max_shear, conv && !exceeds_limit};
            extras.emplace_back("hasil", std::shared_ptr<const runs::LoadCaseResult>(res));
            rows.emplace_back(SpecialResultRow(std::move(values), std::move(extras)));
            // The row is stored before the stop, so the length that failed to converge is the last
            // one in the table.
            if (!conv && !block) break;
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& e) {
            log::get("kelvara.core.analysis")
                ->error("{}: {}", printf_float("critical_length: sweep gagal di L=%.4g", Lp), e.what());
            rows.push_back(nan_row(Lp, e.what()));
        }
    }
    return rows;
}

}  // namespace kelvara::core::special

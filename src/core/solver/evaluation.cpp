// The soil-modulus and EI evaluation of a solve through the evaluators.
//
// Two paths give the same bits: the evaluators' own calls (grouped laws and
// the scalar rule, node by node where a curve needs it), and, on the kernel
// path of a solve whose every node is packed, the per-node kernels over the
// packed tables. The kernel path is taken only when the kernels are in use,
// the whole loop may run there, no per-pass callback is given and no node
// needs the scalar rule or its own EI function.
#include "core/solver/evaluation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mutex>
#include <optional>

#include "core/base/settings.h"
#include "core/evaluators/ei_updater.h"
#include "core/evaluators/flat_run.h"
#include "core/evaluators/hold_edge.h"
#include "core/evaluators/kernels.h"
#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"

namespace kelvara::core::solver::detail {

using evaluators::ES_SEED_Y;
using evaluators::HOLD_BAND_CAP;
using evaluators::HoldEdgeGuard;
using evaluators::MCAP_CURRENT_MOMENT;
using evaluators::SOLVER_NB_LOOP;
using evaluators::SecantEiUpdater;
using evaluators::SoilModulusEvaluator;
using evaluators::TINY_Y;
using evaluators::VecWorkspace;
using evaluators::snb_enabled;
using evaluators::vrx_cache;
namespace kernels = evaluators::kernels;

namespace {

class SolveEvaluation final : public Evaluation {
public:
    SolveEvaluation(const SolveArgs& a, std::int64_t N, bool kernel)
        : vrx_(a.shared_curves ? vrx_cache(a.shared_curves) : vrx_cache(a.curve_list())), band_guard_(*vrx_, a.tol) {
        if (a.ei_of_M) {
            upd_.emplace(*a.ei_of_M, N);
            if (!upd_->fiber_groups.empty()) flat_.emplace(*upd_);
        }
        kernel_path_ = kernel && SOLVER_NB_LOOP && !a.iter_cb && !a.side_resist && vrx_->scalar_nodes.empty() &&
                        (!upd_ || upd_->scalar_idx.empty()) && vrx_->nb_kernels && (!upd_ || upd_->nb_kernels);
        nfwk_ = SoilModulusEvaluator::nfwk();
    }

    void es_all(const std::vector<double>& yrel, std::vector<double>& Es) override {
        curve_es(yrel, Es);
        band_guard_.observe(yrel, Es);
    }

    // Most solves start at rest, and the moduli there are the curves' alone:
    // the first solve of the curves on this path makes them, later ones copy.
    void es_start(const std::vector<double>& yrel, std::vector<double>& Es) override {
        const bool at_rest = std::all_of(yrel.begin(), yrel.end(), [](double y) { return std::bit_cast<std::uint64_t>(y) == 0; });
        if (!at_rest || Es.size() != yrel.size()) {
            es_all(yrel, Es);
            return;
        }
        const std::uint64_t generation = settings::generation();
        SoilModulusEvaluator::RestModuli& rest = *vrx_->rest;
        if (!rest_copy(rest, generation, Es)) {
            std::fill(Es.begin(), Es.end(), 0.0);
            curve_es(yrel, Es);
            std::lock_guard lock(rest.mu);
            if (rest.entries.size() >= 4) rest.entries.erase(rest.entries.begin());
            rest.entries.push_back({kernel_path_, generation, Es});
        }
        band_guard_.observe(yrel, Es);
    }

    void curve_es(std::span<const double> yrel, std::vector<double>& Es) override {
        if (!kernel_path_) {
            vrx_->es_all(yrel, Es, ws_);
        } else {
            const SoilModulusEvaluator& v = *vrx_;
            const kernels::HoldTables hold{v.es_hold, v.es_hold_val, v.es_hold_val_up, HOLD_BAND_CAP};
            kernels::es_vector(yrel, Es, v.packed_idx, v.packed_asym, v.packed_code, v.packed_P, v.packed_code_up, v.packed_P_up,
                               v.es_small, v.es_max, v.es_max_up, v.es_line, v.es_line_scaled, v.es_tiny,
                               v.es_tiny_up, ES_SEED_Y, TINY_Y, nfwk_, kernels::E_PY, v.has_hold ? &hold : nullptr);
            v.tagged_es(yrel, Es);
            if (v.has_hold)
                kernels::apply_es_hold(v.hold_nodes_unpacked, yrel, Es, v.es_hold, v.es_hold_val, v.es_hold_val_up, ES_SEED_Y,
                                       HOLD_BAND_CAP);
        }
    }

    bool moduli_from_curves() const override { return !band_guard_.any_pinned(); }

    double hold_band(std::size_t m) const override {
        const SoilModulusEvaluator& v = *vrx_;
        return m < v.es_hold.size() && v.es_hold[m] > 0.0 ? v.es_hold[m] : 0.0;
    }

    bool has_ei() const override { return upd_.has_value(); }
    bool has_mcap() const override { return upd_ && !upd_->mcap_idx.empty(); }

    double update_ei(const std::vector<double>& u, const std::vector<double>& y_real, std::vector<double>& R,
                     double h2, double ei_relax) override {
        const bool crossing = flat_ && flat_->active();
        if (crossing) R_before_ = R;
        const double max_dR = secant_ei(u, y_real, R, h2, ei_relax);
        return crossing ? flat_->apply(u, y_real, R_before_, R, h2, ei_relax, max_dR) : max_dR;
    }

    void cross_flat_runs() override {
        if (flat_) flat_->start();
    }

    bool kernel_path() const override { return kernel_path_; }

    void hold_progress() override { band_guard_.progress(); }
    void hold_response(const evaluators::EdgeResponse* r) override { band_guard_.set_response(r); }
    bool hold_pin(const std::vector<double>& yrel, std::vector<double>& Es) override { return band_guard_.pin(yrel, Es); }
    bool hold_settled() const override { return band_guard_.settled(); }

private:
    double secant_ei(const std::vector<double>& u, const std::vector<double>& y_real, std::vector<double>& R, double h2,
                     double ei_relax) const {
        if (!kernel_path_) return upd_->update(u, y_real, R, h2, ei_relax);
        const SecantEiUpdater& e = *upd_;
        return kernels::update_ei_packed(u, y_real, R, h2, ei_relax, e.packed_f_idx, e.packed_f_grp, e.packed_g_off, e.packed_g_len, e.packed_xs,
                                      e.packed_Ms, e.packed_ei_lo, e.packed_all_negative, e.packed_c_idx, e.mcap_eigross, e.mcap_mcap,
                                      MCAP_CURRENT_MOMENT);
    }

    bool rest_copy(SoilModulusEvaluator::RestModuli& rest, std::uint64_t generation, std::vector<double>& Es) const {
        std::lock_guard lock(rest.mu);
        for (const auto& e : rest.entries)
            if (e.kernel_path == kernel_path_ && e.generation == generation && e.es.size() == Es.size()) {
                std::copy(e.es.begin(), e.es.end(), Es.begin());
                return true;
            }
        return false;
    }

    std::shared_ptr<const SoilModulusEvaluator> vrx_;
    HoldEdgeGuard band_guard_;
    std::optional<SecantEiUpdater> upd_;
    // Built after upd_, whose fibre groups it reads.
    std::optional<evaluators::FlatRunSettling> flat_;
    std::vector<double> R_before_;
    VecWorkspace ws_;
    std::int64_t nfwk_ = 1;
    bool kernel_path_ = false;
};

}  // namespace

bool kernel_path_chosen(const SolveArgs& a) {
    return make_evaluation(a, static_cast<std::int64_t>(a.EI.size()) - 1, snb_enabled())->kernel_path();
}

std::unique_ptr<Evaluation> make_evaluation(const SolveArgs& a, std::int64_t N, bool kernel) {
    return std::make_unique<SolveEvaluation>(a, N, kernel);
}

}  // namespace kelvara::core::solver::detail

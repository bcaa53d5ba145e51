// The soil-modulus and EI evaluation of a solve through the evaluators.
//
// Two paths give the same bits: the evaluators' own calls (grouped laws and
// the scalar rule, node by node where a curve needs it), and, on the kernel
// path of a solve whose every node is packed, the per-node kernels over the
// packed tables. The kernel path is taken only when the kernels are in use,
// the whole loop may run there, no per-pass callback is given and no node
// needs the scalar rule or its own EI function.
#include "core/solver/evaluation.h"

#include <optional>

#include "core/evaluators/ei_updater.h"
#include "core/evaluators/hold_edge.h"
#include "core/evaluators/kernels.h"
#include "core/evaluators/switches.h"
#include "core/evaluators/vec_reaction.h"

namespace kelvara::core::solver::detail {

namespace {

class EvaluasiSolve final : public Evaluasi {
public:
    EvaluasiSolve(const SolveArgs& a, std::int64_t N, bool kernel) : vrx_(_vrx_cache(a.curves)), pita_(*vrx_) {
        if (a.ei_of_M) upd_.emplace(*a.ei_of_M, N);
        jalur_kernel_ = kernel && _SOLVER_NB_LOOP && !a.iter_cb && !a.side_resist && vrx_->_scalar_idx.empty() &&
                        (!upd_ || upd_->scalar_idx.empty()) && vrx_->_nb && (!upd_ || upd_->_nb);
        nfwk_ = _VecReaction::nfwk();
    }

    void es_all(const std::vector<double>& yrel, std::vector<double>& Es) override {
        if (!jalur_kernel_) {
            vrx_->es_all(yrel, Es, ws_);
        } else {
            const _VecReaction& v = *vrx_;
            solver_nb::es_vektor(yrel, Es, v._v_idx, v._v_asym, v._v_kode, v._v_P, v._v_kode_up, v._v_P_up,
                                 v.es_small, v.es_max, v.es_max_up, v.es_line, v.es_line_scaled, v.es_tiny,
                                 v.es_tiny_up, ES_SEED_Y, _Y_MUNGIL, nfwk_, solver_nb::E_PY);
            if (v._ada_hold)
                solver_nb::es_beku(yrel, Es, v.es_hold, v.es_hold_val, v.es_hold_val_up, ES_SEED_Y, _PITA_CAP);
        }
        pita_.observe(yrel, Es);
    }

    bool ada_ei() const override { return upd_.has_value(); }
    bool ada_mcap() const override { return upd_ && !upd_->mcap_idx.empty(); }

    double update_ei(const std::vector<double>& u, const std::vector<double>& y_real, std::vector<double>& R,
                     double h2, double ei_relax) override {
        if (!jalur_kernel_) return upd_->update(u, y_real, R, h2, ei_relax);
        const _EiUpdater& e = *upd_;
        return solver_nb::perbarui_ei(u, y_real, R, h2, ei_relax, e._f_idx, e._f_grp, e._g_off, e._g_len, e._xs_all,
                                      e._Ms_all, e._ei_lo, e._negatif, e._c_idx, e.mcap_eigross, e.mcap_mcap,
                                      _MCAP_MOMEN_AKTIF);
    }

    bool jalur_kernel() const override { return jalur_kernel_; }

    void hold_progress() override { pita_.progress(); }
    bool hold_pin(const std::vector<double>& yrel, std::vector<double>& Es) override { return pita_.pin(yrel, Es); }

private:
    std::shared_ptr<const _VecReaction> vrx_;
    HoldEdgeGuard pita_;
    std::optional<_EiUpdater> upd_;
    VecWorkspace ws_;
    std::int64_t nfwk_ = 1;
    bool jalur_kernel_ = false;
};

}  // namespace

bool jalur_kernel_dipilih(const SolveArgs& a) {
    return buat_evaluasi(a, static_cast<std::int64_t>(a.EI.size()) - 1, _snb())->jalur_kernel();
}

std::unique_ptr<Evaluasi> buat_evaluasi(const SolveArgs& a, std::int64_t N, bool kernel) {
    return std::make_unique<EvaluasiSolve>(a, N, kernel);
}

}  // namespace kelvara::core::solver::detail

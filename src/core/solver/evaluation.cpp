#include "core/solver/evaluation.h"

#include <cmath>

#include "core/evaluators/ei_updater.h"
#include "core/evaluators/secant_rules.h"

namespace kelvara::core::solver::detail {

namespace {

// Node by node through the curves and the EI functions.
class EvaluasiSkalar final : public Evaluasi {
public:
    EvaluasiSkalar(const SolveArgs& a, std::int64_t N) : a_(a), N_(N) {
        if (a.ei_of_M)
            for (const auto& f : *a.ei_of_M)
                if (f) ada_ei_ = true;
    }
    void es_all(const std::vector<double>& yrel, std::vector<double>& Es) override {
        for (std::size_t m = 0; m < yrel.size(); ++m) Es[m] = _secant_es(a_.curves[m], yrel[m]);
    }
    bool ada_ei() const override { return ada_ei_; }
    bool ada_mcap() const override { return false; }
    double update_ei(const std::vector<double>& u, const std::vector<double>& y_real, std::vector<double>& R,
                     double h2, double ei_relax) override {
        double maks = 0.0;
        for (std::int64_t m = 0; m <= N_; ++m) {
            const auto& f = (*a_.ei_of_M)[m];
            if (!f) continue;
            const double phi = kurvatur(u, y_real, static_cast<std::size_t>(m), h2);
            const double baru = (*f)(phi);
            const double lama = R[m];
            R[m] = ei_relax == 1.0 ? baru : (1.0 - ei_relax) * lama + ei_relax * baru;
            const double d = std::fabs(baru - lama) / std::max(std::fabs(lama), 1e-30);
            if (d > maks) maks = d;
        }
        return maks;
    }

private:
    const SolveArgs& a_;
    std::int64_t N_;
    bool ada_ei_ = false;
};

}  // namespace

std::unique_ptr<Evaluasi> buat_evaluasi(const SolveArgs& a, std::int64_t N, bool /*kernel*/) {
    return std::make_unique<EvaluasiSkalar>(a, N);
}

}  // namespace kelvara::core::solver::detail

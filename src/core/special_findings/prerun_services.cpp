// The model check reaches these rule sets, and the curvature detail of the
// runs, through its services, because this module stands above it. They install themselves when
// the engine library loads and whenever pasang_layanan_prarun is called.
#include <mutex>

#include "core/lrfd/lrfd_combinations.h"
#include "core/model/build_model.h"
#include "core/model_check/result_findings.h"
#include "core/model_check/special_services.h"
#include "core/runs/curvature_limit.h"
#include "core/runs/runs_ei.h"
#include "core/special_findings/special_findings.h"

namespace kelvara::core::special_findings {

namespace {

class LayananPrarun final : public model_check::LayananKhusus {
public:
    std::vector<Map> lrfd_combinations(const Project& proj) const override {
        std::vector<Map> hasil;
        for (const auto& kb : special::lrfd_combinations(proj)) hasil.push_back(special::kombinasi_map(kb));
        return hasil;
    }
    std::vector<Temuan> _periksa_pushover_lc1(const Project& proj) const override {
        return special_findings::_periksa_pushover_lc1(proj);
    }
    std::vector<Temuan> periksa_shear_demand(const Project& proj) const override {
        return special_findings::periksa_shear_demand(proj);
    }
};

// The curvature-limit detail of a solved case, rebuilt from the EI
// functions of its nodes for the case's thrust.
class LayananKurvaturRun final : public model_check::LayananKurvatur {
public:
    std::optional<Map> detail_kurvatur(const Project& proj, const analysis::PileModel* model,
                                       const solver::SolveResult& solve, double axial) const override {
        analysis::PileModel m = model != nullptr ? *model : model::build_model(proj);
        const auto ei = runs::_build_ei_of_M(proj, m, axial).first;
        const std::optional<Value> d = runs::curvature_limit_info(solve, ei);
        if (!d || !d->is_map()) return std::nullopt;
        return d->as_map();
    }
};

const bool dipasang_saat_muat = (pasang_layanan_prarun(), true);

}  // namespace

void pasang_layanan_prarun() {
    static std::once_flag sekali;
    std::call_once(sekali, [] {
        static const LayananPrarun layanan;
        model_check::pasang_layanan_khusus(&layanan);
        static const LayananKurvaturRun kurvatur;
        model_check::pasang_layanan_kurvatur(&kurvatur);
    });
}

}  // namespace kelvara::core::special_findings

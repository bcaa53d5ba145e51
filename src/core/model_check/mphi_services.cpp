#include "core/model_check/mphi_services.h"

#include <string>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/section_services/axial_capacity.h"
#include "core/section_services/gate.h"
#include "core/section_services/mphi_titik.h"

namespace kelvara::core::model_check {

namespace {

namespace ss = section_services;

// The engine's fibre model, handed back to the engine untouched.
class SeratMesin final : public ModelSerat {
public:
    explicit SeratMesin(fiber_builders::FiberModel m) : model(std::move(m)) {}
    fiber_builders::FiberModel model;
};

const fiber_builders::FiberModel& model_dari(const ModelSerat& fib) {
    const auto* m = dynamic_cast<const SeratMesin*>(&fib);
    if (!m) throw TypeError("The fibre model was not built by the moment-curvature engine.");
    return m->model;
}

class LayananMesin final : public LayananMphi {
public:
    bool is_nonlinear_section(const Section& sec) const override { return ss::is_nonlinear_section(sec); }

    std::shared_ptr<const ModelSerat> section_to_fiber(const Section& sec, std::string_view units) const override {
        auto m = fiber_builders::section_to_fiber(sec, units);
        if (!m) return nullptr;
        return std::make_shared<const SeratMesin>(std::move(*m));
    }

    bool _ps_tanpa_kapasitas(const ModelSerat& fib) const override {
        return ss::_ps_tanpa_kapasitas(model_dari(fib));
    }

    std::string _kunci_mphi(const Section& sec, std::string_view units, double P,
                            std::string_view nslices) const override {
        return fiber_builders::_kunci_mphi(sec, units, P, nslices);
    }

    std::vector<TitikKurva> mphi_titik_beton(const Section& sec, std::string_view units, double P,
                                             const ModelSerat& fib) const override {
        const auto kurva = ss::mphi_titik_beton(sec, units, P, std::nullopt, &model_dari(fib));
        std::vector<TitikKurva> out;
        out.reserve(kurva.pts.size());
        for (const auto& pt : kurva.pts) out.push_back({pt.M, pt.eps_comp});
        return out;
    }

    std::optional<double> kapasitas_tekan_nominal(const Project& proj) const override {
        return ss::kapasitas_tekan_nominal(proj);
    }

    bool batal() const override { return BATAL.load(); }
};

}  // namespace

const LayananMphi& layanan_mphi() {
    static const LayananMesin layanan;
    return layanan;
}

}  // namespace kelvara::core::model_check

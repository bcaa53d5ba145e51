#include "core/steel_fiber/sweep_services.h"

#include <memory>
#include <mutex>

#include "core/base/errors.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/sweep.h"

namespace kelvara::core::steel_fiber {

namespace {

namespace mc = moment_curvature;

std::mutex g_mu;
std::shared_ptr<const LayananSweep> g_layanan = std::make_shared<const LayananSweep>(layanan_sweep_mesin());

std::shared_ptr<const LayananSweep> ambil() {
    std::lock_guard lock(g_mu);
    return g_layanan;
}

}  // namespace

LayananSweep layanan_sweep_mesin() {
    LayananSweep l;
    l.mphi_point = [](const mc::FiberSection& sec, const mc::Concrete& conc, double P, double phi, int nslices) {
        return mc::mphi_point(sec, conc, P, phi, nslices);
    };
    l.caltrans_idealize = [](const std::vector<mc::MPhiPoint>& pts, double eps_y,
                             std::optional<double> ei_el_override) -> std::optional<IdealCaltrans> {
        const auto fit = mc::caltrans_idealize(pts, eps_y, ei_el_override);
        if (!fit) return std::nullopt;
        return IdealCaltrans{fit->EI_el, fit->M_p, fit->phi_yi, fit->phi_u};
    };
    return l;
}

void pasang_layanan_sweep(LayananSweep layanan) {
    auto baru = std::make_shared<const LayananSweep>(std::move(layanan));
    std::lock_guard lock(g_mu);
    g_layanan = std::move(baru);
}

LayananSweep layanan_sweep() { return *ambil(); }

moment_curvature::MPhiPoint mphi_point(const moment_curvature::FiberSection& sec,
                                       const moment_curvature::Concrete& conc, double P, double phi, int nslices) {
    const auto l = ambil();
    if (!l->mphi_point) throw NotImplementedError("The moment-curvature point solver (mphi_point) is not installed.");
    return l->mphi_point(sec, conc, P, phi, nslices);
}

std::optional<IdealCaltrans> caltrans_idealize(const std::vector<moment_curvature::MPhiPoint>& pts, double eps_y,
                                               std::optional<double> ei_el_override) {
    const auto l = ambil();
    if (!l->caltrans_idealize)
        throw NotImplementedError("The elastoplastic idealisation (caltrans_idealize) is not installed.");
    return l->caltrans_idealize(pts, eps_y, ei_el_override);
}

}  // namespace kelvara::core::steel_fiber

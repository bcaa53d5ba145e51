/*
 * Routes the two moment-curvature calls of a steel curve through a table of callables, so the
 * caller decides who answers them. The engine's table is built once from lambdas around the mc
 * functions. The two forwarding functions test the slot they need, then pass their arguments on
 * unchanged.
 */
#include "core/steel_fiber/sweep_services.h"

#include "core/base/errors.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/moment_curvature/sweep.h"

namespace kelvara::core::steel_fiber {

namespace mc = moment_curvature;

const SweepServices& engine_sweep_services() {
    // Built on the first call, which C++ guards against concurrent initialisation, and shared by
    // every later one.
    static const SweepServices l{
        .mphi_point = [](const mc::FiberSection& sec, const mc::Concrete& conc, double P, double phi,
                         int nslices) { return mc::mphi_point(sec, conc, P, phi, nslices); },
        .caltrans_idealize = [](const std::vector<mc::MPhiPoint>& pts, double eps_y,
                                std::optional<double> ei_el_override) -> std::optional<IdealCaltrans> {
            const auto fit = mc::caltrans_idealize(pts, eps_y, ei_el_override);
            // A failed fit stays an empty optional, so callers must test the result before reading
            // its fields.
            if (!fit) return std::nullopt;
            return IdealCaltrans{fit->EI_el, fit->M_p, fit->phi_yi, fit->phi_u};
        }};
    return l;
}

moment_curvature::MPhiPoint mphi_point(const SweepServices& service, const moment_curvature::FiberSection& sec,
                                       const moment_curvature::Concrete& conc, double P, double phi, int nslices) {
    // Calling an empty std::function would throw std::bad_function_call, which names no service.
    // Only this slot is tested, so the other may stay empty.
    if (!service.mphi_point) throw NotImplementedError("The moment-curvature point solver (mphi_point) is not given.");
    return service.mphi_point(sec, conc, P, phi, nslices);
}

std::optional<IdealCaltrans> caltrans_idealize(const SweepServices& service,
                                               const std::vector<moment_curvature::MPhiPoint>& pts, double eps_y,
                                               std::optional<double> ei_el_override) {
    if (!service.caltrans_idealize)
        throw NotImplementedError("The elastoplastic idealisation (caltrans_idealize) is not given.");
    return service.caltrans_idealize(pts, eps_y, ei_el_override);
}

}  // namespace kelvara::core::steel_fiber

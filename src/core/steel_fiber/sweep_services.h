// The two services of the moment-curvature engine that a steel curve uses
// but does not own: the neutral-axis point at a prescribed curvature and
// thrust, and the equivalent elastic-perfectly-plastic (CALTRANS) fit of a
// point list. The functions of a steel curve take them as an argument whose
// default is the engine's own; tests pass stand-ins (to record the calls a
// curve makes, or to give it points and fits of their choosing).
//
// A service left empty raises NotImplementedError naming it.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/moment_curvature/records.h"

namespace kelvara::core::steel_fiber {

// (sec, conc, P, phi, nslices) → the point of the section at curvature phi
// whose axial force equals the thrust P (compression positive), with its
// convergence flag. May raise the engine's errors and Cancelled.
using PointSolver = std::function<moment_curvature::MPhiPoint(
    const moment_curvature::FiberSection&, const moment_curvature::Concrete&, double P, double phi, int nslices)>;

// The idealised curve: elastic stiffness, plateau moment, curvature where
// the elastic line meets the plateau, ultimate curvature.
struct IdealCaltrans {
    double ei_el = 0.0;
    double M_p = 0.0;
    double phi_yi = 0.0;
    double phi_u = 0.0;
};

// (pts, eps_y, ei_el_override) → the fit, or nullopt when none can be made.
using CaltransIdealizer = std::function<std::optional<IdealCaltrans>(
    const std::vector<moment_curvature::MPhiPoint>&, double eps_y, std::optional<double> ei_el_override)>;

struct SweepServices {
    PointSolver mphi_point;
    CaltransIdealizer caltrans_idealize;
};

// The engine's own services.
const SweepServices& engine_sweep_services();

// Calls through the given service; NotImplementedError when it is empty.
moment_curvature::MPhiPoint mphi_point(const SweepServices& service, const moment_curvature::FiberSection& sec,
                                       const moment_curvature::Concrete& conc, double P, double phi, int nslices);
std::optional<IdealCaltrans> caltrans_idealize(const SweepServices& service,
                                               const std::vector<moment_curvature::MPhiPoint>& pts, double eps_y,
                                               std::optional<double> ei_el_override);

}  // namespace kelvara::core::steel_fiber

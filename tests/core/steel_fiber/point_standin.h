// A plain neutral-axis solver standing in for the engine's point service in
// the steel curve tests, and a recorder of the calls a steel curve makes.
#pragma once

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/records.h"
#include "core/steel_fiber/sweep_services.h"
#include "helpers.h"

namespace kelvara::core::steel_fiber::test {

namespace mc = moment_curvature;

// A neutral axis by bisection on the section forces: the depth c whose axial
// force equals P, bracketed by widening from [-h, 2h].
inline mc::MPhiPoint bisection_point(const mc::FiberSection& s, const mc::Concrete& conc, double P, double phi,
                                     int nslices) {
    auto F = [&](double c) { return mc::section_forces(s, conc, c, phi, nslices).first; };
    double lo = -s.h, hi = 2.0 * s.h;
    for (int i = 0; i < 80 && F(lo) > P; ++i) lo -= 2.0 * (hi - lo);
    for (int i = 0; i < 80 && F(hi) < P; ++i) hi += 2.0 * (hi - lo);
    for (int i = 0; i < 200 && hi - lo > 1e-15 * s.h; ++i) {
        const double mid = 0.5 * (lo + hi);
        (F(mid) < P ? lo : hi) = mid;
    }
    const double c = 0.5 * (lo + hi);
    const auto [f, M] = mc::section_forces(s, conc, c, phi, nslices);
    const auto& steel = *s.steel_tubes.at(0).steel;
    const double top = steel.stress(phi * c), bottom = steel.stress(phi * (c - s.h));
    const double tol = 1e-6 * std::max(1.0, std::fabs(P));
    return mc::MPhiPoint{.phi = phi,
                         .M = M,
                         .EI = M / phi,
                         .c = c,
                         .eps_comp = phi * c,
                         .eps_tens = phi * (c - s.h),
                         .converged = std::fabs(f - P) <= tol,
                         .sig_steel = std::fabs(top) >= std::fabs(bottom) ? top : bottom};
}

// What the steel curve asked of the point service.
struct RecordedCall {
    double P, phi;
    int nslices;
    double h, centroid, gross_I, Ag, fc;
    std::string units;
};

class Recorder {
public:
    std::vector<RecordedCall> calls() const {
        std::lock_guard lock(mu_);
        return calls_;
    }
    void recorder(const mc::FiberSection& s, const mc::Concrete& c, double P, double phi, int n) {
        std::lock_guard lock(mu_);
        calls_.push_back({P, phi, n, s.h, s.centroid, s.gross_I, s.Ag, c.fc, c.units});
    }

private:
    mutable std::mutex mu_;
    std::vector<RecordedCall> calls_;
};

// The bisection solver, recording each call.
inline SweepServices bisection_services(Recorder* recorder_ptr = nullptr) {
    SweepServices l;
    l.mphi_point = [recorder_ptr](const mc::FiberSection& s, const mc::Concrete& c, double P, double phi, int n) {
        if (recorder_ptr) recorder_ptr->recorder(s, c, P, phi, n);
        return bisection_point(s, c, P, phi, n);
    };
    return l;
}

}  // namespace kelvara::core::steel_fiber::test

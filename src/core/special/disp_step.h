// The inputs every solve of the stiffness matrix and the pushover shares,
// prepared once per call, and one solve of the pile from rest.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/project/records.h"
#include "core/runs/runs_ei.h"
#include "core/soil_profile/analysis_records.h"
#include "core/special/shared_inputs.h"

namespace kelvara::core::special {

struct GeserPush {
    std::optional<std::vector<double>> shear_flex;
    std::optional<std::vector<double>> shear_flex_elem;
};

// Everything of a prepared special analysis besides the head condition.
struct MasukanKhusus {
    std::vector<py::PyCurve> curves;
    runs::EIPerSimpul ei_of_M;
    bool mphi_adaptive = false;
    std::int64_t mi = 500;
    double tol = 0.0;
    BebanSepanjang beban;
    GeserPush geser;
    FiturBatas batas;
    // Whether the loads are those left behind by the last length sweep.
    bool beban_sisa = false;
};

// The iteration limit of the options: 500 when it is 0.
std::int64_t batas_iterasi(const Project& proj);

// Node curves: absent ones as the zero curve, then carried to thrust Px.
std::vector<py::PyCurve> kurva_dasar(const Project& proj, analysis::PileModel& model, double Px);

// Loads along the pile of the special analyses (with those the length sweep
// of `layanan` left behind), soil movement applied to the curves, shear
// flexibility and boundary features.
void siapkan_beban(Project& proj, analysis::PileModel& model, MasukanKhusus& m, const LayananPanjang& layanan = {});

// One solve from rest: zero starting deflections, the uniform first-iteration
// modulus, no stagnation stop, no stiffness-settling condition.
solver::SolveResult _solve_disp_step(const analysis::PileModel& model, const std::vector<py::PyCurve>& curves,
                                     int kind, double yt, double Px, std::int64_t mi, double tol,
                                     const runs::EIPerSimpul& ei_of_M, bool mphi_adaptive,
                                     const BebanSepanjang& beban, const GeserPush& geser, const FiturBatas& batas,
                                     std::optional<double> maks_defl, double v2);

}  // namespace kelvara::core::special

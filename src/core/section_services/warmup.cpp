#include "core/section_services/warmup.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>

#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/base/log.h"
#include "core/evaluators/switches.h"
#include "core/moment_curvature/forces.h"
#include "core/moment_curvature/kernels.h"
#include "core/moment_curvature/neutral_axis.h"
#include "core/section_props/constants.h"
#include "core/section_props/switches.h"
#include "core/pycurves/curve_fn.h"
#include "core/pycurves/py_records.h"
#include "core/sections/registry.h"
#include "core/solver/solver.h"
#include "core/steel_fiber/steel_profile.h"

namespace kelvara::core::section_services {

namespace {

namespace mc = moment_curvature;

// One synthetic node curve: p = min(cap, 10000 |y|), with the vector record
// the grouped soil-modulus evaluation reads instead of the p function.
py::PyCurve kurva_sintetis(double cap, double es_initial, const Map& vec) {
    py::PyCurve c;
    c.p_of_y = std::make_shared<py::LambdaFn>([cap](double y) { return std::min(cap, 10000.0 * std::fabs(y)); });
    c.es_initial = es_initial;
    c.pu = cap;
    c.info["_vec"] = Value(vec);
    return c;
}

Section sampel(const std::string& type_key, const Map& overrides, std::string_view units) {
    Section s;
    s.name = "panaskan";
    s.type_key = type_key;
    s.top = 0.0;
    s.bottom = 1.0;
    s.params = sections::default_params(type_key, units);
    for (const auto& [k, v] : overrides) s.params[k] = v;
    return s;
}

}  // namespace

std::shared_mutex& gerbang_panaskan() {
    static std::shared_mutex m;
    return m;
}

LayananKernel layanan_kernel_bawaan() {
    return {[] { return moment_curvature::_nb() != nullptr; }, [] { _panaskan_solver(); }};
}

void _panaskan_solver() {
    if (!solver::_snb()) return;
    Map lempung;
    lempung["model"] = Value("soft_clay_static");
    lempung["ymul"] = Value(1.0);
    lempung["y50"] = Value(0.03);
    lempung["pu"] = Value(30.0);
    lempung["pmul"] = Value(1.0);
    Map pasir;
    pasir["model"] = Value("sand_reese");
    pasir["ymul"] = Value(1.0);
    pasir["ym"] = Value(0.01);
    pasir["yu"] = Value(0.0225);
    pasir["C"] = Value(8000.0);
    pasir["n"] = Value(1.64);
    pasir["pm"] = Value(490.0);
    pasir["m_slope"] = Value(29650.0);
    pasir["pu"] = Value(860.0);
    pasir["es0"] = Value(154750.0);
    pasir["pmul"] = Value(1.0);
    constexpr std::size_t simpul = 101;
    solver::SolveArgs a;
    a.EI.assign(simpul, 300000.0);
    a.b.assign(simpul, 0.6);
    a.curves.reserve(simpul);
    for (std::size_t i = 0; i < simpul; ++i)
        a.curves.push_back(i < 30 ? kurva_sintetis(30.0, 0.0, lempung) : kurva_sintetis(860.0, 154750.0, pasir));
    a.length = 10.0;
    a.head_bc = solver::HeadBC{solver::BC_SHEAR_MOMENT, 100.0, 0.0};
    a.max_iter = 100;
    a.tol = 1e-06;
    // Only loading the kernels matters; converged or not, the answer goes.
    (void)solver::_solve_pile(a);
}

std::optional<double> panaskan_kernel(std::string_view units, const LayananKernel& kernel) {
    if (!kernel.nb || !kernel.nb()) return std::nullopt;
    std::unique_lock gerbang(gerbang_panaskan());
    const auto mulai = std::chrono::steady_clock::now();
    for (const Section& contoh : section_props::_panaskan_penampang()) {
        const Section s = sampel(contoh.type_key, contoh.params, units);
        const auto fib = fiber_builders::_section_to_fiber_inti(s, units);
        if (!fib) continue;
        const mc::FiberSection& sec = *fib->sec;
        mc::Concrete& conc = *fib->conc;
        conc.spall = section_props::spall_tak_terkekang() ? true : static_cast<bool>(sec.confined_conc);
        const double phi = 1e-4 / sec.h;
        for (int ulang = 0; ulang < 2; ++ulang) {
            for (bool nt : {false, true}) {
                (void)mc::_section_forces(sec, conc, 0.5 * sec.h, phi, 100, nt);
                (void)mc::mphi_point(sec, conc, 0.0, phi, 100, std::nullopt, 100, nt);
            }
        }
    }
    const Section pipa = sampel("steel_pipe", Map{}, units);
    const steel_fiber::ProfilSerat prof = steel_fiber::_steel_profile(pipa, units);
    if (prof.wof && prof.h > 0.0 && prof.I > 0.0) {
        const bool us = units == "US";
        const double fy = num_nonzero_or(pipa.params, "fy", us ? 36000.0 : 248211.0);
        mc::FiberSectionFields f;
        f.h = prof.h;
        f.width_of = mc::WidthFn([](double) { return 0.0; });
        f.steel_tubes = {{prof.wof, std::make_shared<const mc::Steel>(mc::SteelFields{.fy = fy, .units = std::string(units)})}};
        f.centroid = prof.h / 2.0;
        f.Ag = 0.0;
        f.gross_I = prof.I;
        const mc::FiberSection sec(f);
        const mc::Concrete conc(mc::ConcreteFields{.fc = us ? 4000.0 : 30000.0, .units = std::string(units)});
        for (int ulang = 0; ulang < 2; ++ulang)
            for (bool nt : {false, true}) (void)mc::mphi_point(sec, conc, 0.0, 1e-4 / prof.h, 800, std::nullopt, 100, nt);
    }
    if (kernel.solver) kernel.solver();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - mulai).count();
}

std::thread mulai_panaskan_kernel(std::string_view units, LayananKernel kernel) {
    return std::thread([u = std::string(units), k = std::move(kernel)] {
        pthread_setname_np(pthread_self(), "panaskan-mphi");
        try {
            (void)panaskan_kernel(u, k);
        } catch (const std::exception& e) {
            log::get("kelvara.core.section_props")->debug("Pemanasan kernel M-phi gagal\n{}", e.what());
        } catch (...) {
            log::get("kelvara.core.section_props")->debug("Pemanasan kernel M-phi gagal");
        }
    });
}

}  // namespace kelvara::core::section_services

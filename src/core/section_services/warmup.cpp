/*
 * Runs small throwaway calculations so that the numeric kernels are already loaded when a real
 * analysis needs them. start_kernel_warmup carries the units and the service onto a new thread,
 * where warm_up_kernel asks for the kernels, takes the exclusive gate, puts sample sections and
 * one steel pipe through the fibre engine, and ends with the service's solver step. The computed
 * forces and points are dropped; the elapsed seconds are the one result. Exceptions pass through
 * warm_up_kernel and end in the thread's log.
 */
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
pycurves::PyCurve synthetic_curve(double cap, double es_initial, const Map& vec) {
    pycurves::PyCurve c;
    // The lambda holds its own copy of the cap, so the curve may outlive this call. With a cap of
    // 30 the line meets it at |y| = 0.003, with 860 at 0.086.
    c.p_of_y = std::make_shared<pycurves::LambdaFn>([cap](double y) { return std::min(cap, 10000.0 * std::fabs(y)); });
    c.es_initial = es_initial;
    c.pu = cap;
    c.info["_vec"] = Value(vec);
    return c;
}

Section sample_section(const std::string& type_key, const Map& overrides, std::string_view units) {
    Section s;
    s.name = "panaskan";
    s.type_key = type_key;
    s.top = 0.0;
    s.bottom = 1.0;
    s.params = sections::default_params(type_key, units);
    // The overrides go on top of the type's defaults, so an example needs just the parameters in
    // which it differs.
    for (const auto& [k, v] : overrides) s.params[k] = v;
    return s;
}

}  // namespace

std::shared_mutex& warmup_gate() {
    // A function-local static is built once, on first use and thread-safely, so all callers lock
    // the same mutex.
    static std::shared_mutex m;
    return m;
}

KernelService default_kernel_service() {
    return {[] { return moment_curvature::nb_kernels() != nullptr; }, [] { detail::warm_up_solver(); }};
}

void detail::warm_up_solver() {
    if (!evaluators::snb_enabled()) return;
    Map clay_soil;
    clay_soil["model"] = Value("soft_clay_static");
    clay_soil["ymul"] = Value(1.0);
    clay_soil["y50"] = Value(0.03);
    clay_soil["pu"] = Value(30.0);
    clay_soil["pmul"] = Value(1.0);
    Map sand_layer;
    sand_layer["model"] = Value("sand_reese");
    sand_layer["ymul"] = Value(1.0);
    sand_layer["ym"] = Value(0.01);
    sand_layer["yu"] = Value(0.0225);
    sand_layer["C"] = Value(8000.0);
    sand_layer["n"] = Value(1.64);
    sand_layer["pm"] = Value(490.0);
    sand_layer["m_slope"] = Value(29650.0);
    sand_layer["pu"] = Value(860.0);
    sand_layer["es0"] = Value(154750.0);
    sand_layer["pmul"] = Value(1.0);
    constexpr std::size_t node_text = 101;
    solver::SolveArgs a;
    a.EI.assign(node_text, 300000.0);
    a.b.assign(node_text, 0.6);
    a.curves.reserve(node_text);
    // Nodes 0 to 29 take the clay curve and the other 71 the sand curve, so one solve meets both
    // soil models.
    for (std::size_t i = 0; i < node_text; ++i)
        a.curves.push_back(i < 30 ? synthetic_curve(30.0, 0.0, clay_soil) : synthetic_curve(860.0, 154750.0, sand_layer));
    a.length = 10.0;
    a.head_bc = solver::HeadBC{solver::BC_SHEAR_MOMENT, 100.0, 0.0};
    a.max_iter = 100;
    a.tol = 1e-06;
    // Only loading the kernels matters; converged or not, the answer goes.
    (void)solver::solve_pile_impl(a);
}

std::optional<double> warm_up_kernel(std::string_view units, const KernelService& kernel) {
    if (!kernel.nb || !kernel.nb()) return std::nullopt;
    // Held until return, the solver step included. std::shared_mutex is not recursive, so nothing
    // called below may take the gate again.
    std::unique_lock gate_lock(warmup_gate());
    // The clock starts once the gate is held, so waiting for a running analysis is not counted.
    const auto start_time = std::chrono::steady_clock::now();
    for (const Section& example : section_props::warmup_sections()) {
        const Section s = sample_section(example.type_key, example.params, units);
        const auto fib = fiber_builders::section_to_fiber_impl(s, units);
        if (!fib) continue;
        const mc::FiberSection& sec = *fib->sec;
        mc::Concrete& conc = *fib->conc;
        conc.spall = section_props::spall_unconfined() ? true : static_cast<bool>(sec.confined_conc);
        // Scaled by the depth so that phi * h is a strain of 1e-4 in either unit system; h = 0.5
        // gives phi = 2e-4.
        const double phi = 1e-4 / sec.h;
        for (int pass_no = 0; pass_no < 2; ++pass_no) {
            for (bool nt : {false, true}) {
                (void)mc::section_forces(sec, conc, 0.5 * sec.h, phi, 100, nt);
                (void)mc::mphi_point(sec, conc, 0.0, phi, 100, std::nullopt, 100, nt);
            }
        }
    }
    const Section pipe_section = sample_section("steel_pipe", Map{}, units);
    const steel_fiber::FiberProfile prof = steel_fiber::steel_fiber_profile(pipe_section, units);
    // A profile without a width function, depth or inertia is skipped; the depth also divides
    // below.
    if (prof.wof && prof.h > 0.0 && prof.I > 0.0) {
        const bool us = units == "US";
        const double fy = num_nonzero_or(pipe_section.params, "fy", us ? 36000.0 : 248211.0);
        mc::FiberSectionFields f;
        f.h = prof.h;
        // Zero concrete width and zero Ag leave the tube as the whole section; the concrete record
        // further down just fills the argument that mphi_point takes.
        f.width_of = mc::WidthFn([](double) { return 0.0; });
        f.steel_tubes = {{prof.wof, std::make_shared<const mc::Steel>(mc::SteelFields{.fy = fy, .units = std::string(units)})}};
        f.centroid = prof.h / 2.0;
        f.Ag = 0.0;
        f.gross_I = prof.I;
        const mc::FiberSection sec(f);
        const mc::Concrete conc(mc::ConcreteFields{.fc = us ? 4000.0 : 30000.0, .units = std::string(units)});
        for (int pass_no = 0; pass_no < 2; ++pass_no)
            for (bool nt : {false, true}) (void)mc::mphi_point(sec, conc, 0.0, 1e-4 / prof.h, 800, std::nullopt, 100, nt);
    }
    if (kernel.solver) kernel.solver();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_time).count();
}

std::thread start_kernel_warmup(std::string_view units, KernelService kernel) {
    // The units are copied into a string because the caller's text may be gone before the thread
    // reads it. The caller must join or detach the returned thread, or its destructor ends the
    // program.
    return std::thread([u = std::string(units), k = std::move(kernel)] {
        pthread_setname_np(pthread_self(), "panaskan-mphi");
        // An exception leaving a thread function would terminate the process, hence the catch-all
        // after the typed handler.
        try {
            (void)warm_up_kernel(u, k);
        } catch (const std::exception& e) {
            log::get("kelvara.core.section_props")->debug("Pemanasan kernel M-phi gagal\n{}", e.what());
        } catch (...) {
            log::get("kelvara.core.section_props")->debug("Pemanasan kernel M-phi gagal");
        }
    });
}

}  // namespace kelvara::core::section_services

/*
 * Works out how much axial force a pile section can carry, in compression and in tension. Fibre
 * sections go through axial_capacity_bounds(), which adds concrete, bar or strand, and casing
 * contributions; steel shapes in the project-wide search use area times yield stress directly. The
 * project search keeps the smallest compression value, and the prestress test asks whether that
 * value has dropped to zero or below. Nothing is stored between calls.
 */
#include "core/section_services/axial_capacity.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/base/lenient.h"
#include "core/fiber_builders/builder.h"
#include "core/moment_curvature/slices.h"
#include "core/moment_curvature/util.h"
#include "core/section_props/steel_geometry.h"
#include "core/section_services/gate.h"
#include "core/steel_fiber/steel_profile.h"

namespace kelvara::core::section_services {

namespace {

namespace mc = moment_curvature;

// Strips over the section depth for the area of a width function.
constexpr int STRIP = 200;

// The area under a width function over the section depth.
double section_areas(const mc::WidthFn& wof, double h) {
    // With 64 sub-slices the 200 strips give 12800 slices over the depth; the single sample per
    // strip further down serves only a setting of 1 or less.
    if (AXIAL_CAP_SUBSLICES > 1) {
        const std::vector<double> bands = mc::band_areas(wof, h, STRIP, AXIAL_CAP_SUBSLICES);
        return mc::exact_sum(bands);
    }
    const double t = h / STRIP;
    std::vector<double> w;
    w.reserve(STRIP);
    for (int j = 0; j < STRIP; ++j) w.push_back(wof((j + 0.5) * t));
    return mc::neumaier_sum(w) * t;
}

}  // namespace

std::optional<AxialCapacity> axial_capacity_bounds(const mc::FiberSection& sec, const mc::Concrete& conc,
                                                     std::optional<double> fpu_nt) {
    // The sign of f'c is dropped, so a strength entered as negative counts the same as a positive
    // one.
    const double fc = std::fabs(conc.fc);
    const double Ag = std::max(sec.Ag, 0.0);
    if (fc <= 0.0 || Ag <= 0.0 || sec.h <= 0.0) return std::nullopt;

    double F_tub = 0.0;
    for (const mc::SteelTube& tube : sec.steel_tubes) {
        const double a = section_areas(tube.width, sec.h);
        // A tube without a material adds no force instead of being dereferenced.
        F_tub += a * std::fabs(tube.steel ? tube.steel->fy : 0.0);
    }

    AxialCapacity cap;
    if (sec.prestressed) {
        double Fpu = 0.0;
        for (const mc::BarEntry& b : sec.bars) {
            // Only strands count towards the tensile force here. The kind test also guards the
            // static_cast that follows.
            if (!b.mat || b.mat->kind_code() != mc::BarMaterial::ErrorKind::Strand) continue;
            const auto& s = static_cast<const mc::Strand&>(*b.mat);
            const double gk = (fpu_nt && *fpu_nt != 0.0) ? *fpu_nt : s.grade;
            const double cv = s.conv;
            if (gk != 0.0 && cv != 0.0) Fpu += (b.area * gk) * cv;
        }
        if (Fpu > 0.0) cap.pn_t = -Fpu;
        // Prestress uses up part of the concrete strength. With f'c = 6, f_pc = 1 and Ag = 100 the
        // concrete term is (5.1 - 0.6) * 100 = 450; with f_pc = 10 it is -90, so pn_c can be
        // negative.
        cap.pn_c = ((0.85 * fc) - (0.6 * sec.f_pc)) * Ag + F_tub;
        return cap;
    }

    std::vector<double> areas, forces;
    areas.reserve(sec.bars.size());
    forces.reserve(sec.bars.size());
    for (const mc::BarEntry& b : sec.bars) {
        areas.push_back(b.area);
        double fy = 0.0;
        if (b.mat && b.mat->kind_code() == mc::BarMaterial::ErrorKind::Steel)
            fy = std::fabs(static_cast<const mc::Steel&>(*b.mat).fy);
        // A bar that is not of kind Steel adds zero force, yet its area is still taken out of the
        // concrete.
        forces.push_back(b.area * fy);
    }
    const double A_bar = mc::neumaier_sum(areas);
    const double F_bar = mc::neumaier_sum(forces);
    const double Ac = sec.steel_tubes.empty() ? Ag : section_areas(sec.width_of, sec.h);
    // With f'c = 4, Ac = 400, bars of area 4 at fy = 60 and no tube: 3.4 * 396 + 240 = 1586.4, and
    // pn_t becomes -240.
    cap.pn_c = ((0.85 * fc) * std::max(Ac - A_bar, 0.0) + F_bar) + F_tub;
    if (F_bar + F_tub > 0.0) cap.pn_t = -(F_bar + F_tub);
    return cap;
}

std::optional<double> nominal_compression_capacity(const Project& proj) {
    const std::string& units = proj.options.units;
    std::vector<double> caps;
    for (const Section& section : proj.sections) {
        std::optional<AxialCapacity> cap;
        try {
            if (in_set(STEEL_TYPES, section.type_key)) {
                if (AISC_PIPE_ZERO_CAP && section_props::is_aisc_pipe(section)) {
                    // The zero is pushed, not skipped, so one such pipe keeps the project's result
                    // from being above zero.
                    caps.push_back(0.0);
                    continue;
                }
                const double A = steel_fiber::axial_steel_area(section, units);
                const Value* v = section.params.get("fy");
                const double fy = is_blank(v) ? (units == "US" ? 36000.0 : 248211.0) : py_float(*v);
                if (A > 0.0 && fy > 0.0) caps.push_back(A * fy);
                continue;
            }
            const auto fib = fiber_builders::section_to_fiber(section, units);
            if (!fib) continue;
            cap = axial_capacity_bounds(*fib);
        } catch (const std::exception&) {
            // One broken section must not hide the capacity of the others.
            continue;
        }
        if (cap && cap->pn_c && *cap->pn_c != 0.0) caps.push_back(*cap->pn_c);
    }
    if (caps.empty()) return std::nullopt;
    return *std::min_element(caps.begin(), caps.end());
}

bool ps_without_capacity(const mc::FiberSection& sec, const mc::Concrete& conc, std::optional<double> fpu_nt) {
    if (!sec.prestressed) return false;
    std::optional<AxialCapacity> cap;
    // An exception means that nothing is known about the section, so it is not reported as used
    // up.
    try {
        cap = axial_capacity_bounds(sec, conc, fpu_nt);
    } catch (const std::exception&) {
        return false;
    }
    if (!cap) return true;
    if (!cap->pn_c) return false;
    return *cap->pn_c <= 0.0;
}

}  // namespace kelvara::core::section_services

/*
 * Finds the plastic moment capacity of a pile at a depth and at the two ends of a section. The
 * depth query picks the section and the fraction along it, then takes steel as yield stress times
 * plastic modulus and other types from the entered top capacity. That top value is scaled by a
 * section modulus ratio where the shape gives one, and otherwise runs linearly to the bottom
 * value. Infinity stands for no capacity, so callers must expect it.
 */
#include "core/section_props/moment_capacity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/base/lenient.h"
#include "core/section_props/constants.h"
#include "core/section_props/depth_queries.h"
#include "core/section_props/elastic_shape.h"
#include "core/section_props/steel_geometry.h"
#include "core/section_props/switches.h"

namespace kelvara::core::section_props {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// An entered capacity: nullopt when missing, none, the empty text or unreadable.
std::optional<double> entered(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (!v || v->is_none() || (v->is_text() && v->as_text().empty())) return std::nullopt;
    return as_double(*v);
}

double lerp(double x0, double x1, double frac) { return x0 + (x1 - x0) * frac; }

// Section modulus of a tube without its factor π/32, which cancels in the ratio it is used for. D
// = 10 and T = 1 give (10000 - 4096) / 10 = 590.4. A wall thicker than the radius leaves a bore of
// 0, so the tube counts as solid.
double S(double D, double T) { return (std::pow(D, 4) - std::pow(std::max(D - 2.0 * T, 0.0), 4)) / D; }

bool prismatic_shape(std::string_view shape) {
    return prismatic_used() && contains(PRISMATIC_ELASTIC_SHAPES, shape);
}

}  // namespace

std::optional<double> detail::taper_capacity_ratio(const Map& p, std::string_view shape, double frac) {
    auto g = [&p](std::string_view k) { return num_nonzero_or(p, k, 0.0); };
    auto first = [](std::initializer_list<double> xs) {
        for (double x : xs)
            if (x != 0.0) return x;
        return 0.0;
    };
    if (shape == "rectangular") {
        const double w0 = first({g("width"), g("diameter")});
        const double h0 = g("depth");
        if (w0 <= 0 || h0 <= 0) return std::nullopt;
        const double w1 = first({g("width_bottom"), w0});
        double h1 = g("depth_bottom");
        // A bottom depth that is not given comes from the bottom area over the bottom width, or
        // else equals the top depth: area 0.08 with width 0.2 gives 0.4.
        if (h1 == 0.0) h1 = g("area_bottom") > 0 ? g("area_bottom") / w1 : h0;
        double w = mcap_width_2026() ? w0 + (w1 - w0) * frac : w1 + (w1 - w0) * frac;
        w = std::max(w, 0.0);
        const double h = lerp(h0, h1, frac);
        // Depth counts squared, so at constant width a depth going from 10 to 20 gives 15² / 10² =
        // 2.25 halfway, not the 2.5 midway between the end ratios 1 and 4.
        return (w * std::pow(h, 2)) / (w0 * std::pow(h0, 2));
    }
    if (shape == "embedded_pole") {
        const double d0 = g("struct_diameter");
        const double d1 = first({g("struct_diameter_bottom"), d0});
        if (!(d0 > 0)) return std::nullopt;
        return std::pow(lerp(d0, d1, frac) / d0, 3);
    }
    if (shape == "circular" || shape == "pipe") {
        const double d0 = first({g("width"), g("diameter"), g("depth")});
        const double d1 = first({g("width_bottom"), g("diameter_bottom"), g("depth_bottom"), d0});
        if (d0 <= 0) return std::nullopt;
        const double d = lerp(d0, d1, frac);
        const double t0 = first({g("wall_top"), g("wall_thickness")});
        if (t0 <= 0) return std::pow(d / d0, 3);
        const double t1 = first({g("wall_bottom"), g("wall_thickness_bottom"), t0});
        const double t = lerp(t0, t1, frac);
        return S(d, t) / S(d0, t0);
    }
    return std::nullopt;
}

double mcap_at_depth(const Project& proj, double depth, std::string_view units) {
    const auto [s, frac] = section_and_frac(proj, depth);
    if (!s) return INF;
    const Map& p = s->params;
    if (contains(STEEL_TYPES, s->type_key)) {
        const double fy = num_nonzero_or(p, "fy", units == "US" ? 36000.0 : 248211.0);
        const double Z = steel_plastic_modulus(*s, units);
        return Z > 0 ? fy * Z : INF;
    }
    const auto mt = entered(p, "plas_mom_cap");
    if (!mt || *mt <= 0) return INF;
    const double Mt = *mt;
    const std::string shape = detail::elastic_shape_name(p);
    if (prismatic_shape(shape)) return Mt;
    const auto r = shape == "general" ? std::nullopt : detail::taper_capacity_ratio(p, shape, frac);
    // Reached by "general" and by shapes without a usable ratio. A bottom capacity that is blank,
    // unreadable or not positive repeats the top one, which keeps the capacity constant.
    if (!r) {
        const auto mb = entered(p, "plas_mom_cap_bottom");
        const double Mb = (!mb || *mb <= 0) ? Mt : *mb;
        return Mt + (Mb - Mt) * frac;
    }
    if (frac <= 0.0) return Mt;
    return Mt * *r;
}

std::pair<double, double> entered_end_mcaps(const Section& section) {
    const Map& p = section.params;
    auto read = [&p](std::string_view key) -> std::optional<double> {
        const Value* v = p.get(key);
        // Blank becomes 0 and unreadable becomes nullopt: a blank bottom then takes the top value,
        // while an unreadable one gives infinity at both ends.
        if (is_blank(v)) return 0.0;
        return as_double(*v);
    };
    const auto mt = read("plas_mom_cap");
    const auto mb = read("plas_mom_cap_bottom");
    if (!mt || !mb || *mt <= 0) return {INF, INF};
    double Mb = *mb;
    if (Mb <= 0 || prismatic_shape(detail::elastic_shape_name(p))) Mb = *mt;
    return {*mt, Mb};
}

}  // namespace kelvara::core::section_props

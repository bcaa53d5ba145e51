#include "core/pycurves/clay_soft.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>

#include "core/pycurves/clay_slope.h"
#include "core/pycurves/earth_pressure.h"
#include "core/pycurves/families.h"
#include "core/pycurves/grid.h"

namespace kelvara::core::pycurves {

namespace {

// The grouped evaluators repeat these formulas from the tag parameters, so
// each multiplication order in family::soft_* is part of the contract.
class SoftStaticFn final : public CurveFn {
public:
    SoftStaticFn(double ym, double y50, double pm, double pu) : ym_(ym), y50_(y50), pm_(pm), pu_(pu) {}
    double operator()(double y) const override {
        return family::soft_s(y, ym_, y50_, pm_, pu_, family::EXPONENTS);
    }

private:
    double ym_, y50_, pm_, pu_;
};

class SoftCyclicFn final : public CurveFn {
public:
    SoftCyclicFn(double ym, double y50, double pm, double pu, double cap)
        : ym_(ym), y50_(y50), pm_(pm), pu_(pu), cap_(cap) {}
    double operator()(double y) const override {
        return family::soft_c(y, ym_, y50_, pm_, pu_, cap_, family::EXPONENTS);
    }

private:
    double ym_, y50_, pm_, pu_, cap_;
};

// Above the depth xr the cyclic plateau tapers down to p_end between 3 and
// 15 y50; the rising part is not capped.
class SoftTaperFn final : public CurveFn {
public:
    SoftTaperFn(double ym, double y50, double pm, double pu, double cap, double p_end)
        : ym_(ym), y50_(y50), pm_(pm), pu_(pu), cap_(cap), p_end_(p_end) {}
    double operator()(double y) const override {
        return family::soft_ct(y, ym_, y50_, pm_, pu_, cap_, p_end_, family::EXPONENTS);
    }

private:
    double ym_, y50_, pm_, pu_, cap_, p_end_;
};

// The quantities of one node, shared by both slope directions.
struct SoftNode {
    bool is_static;
    double x_eq, pu_shallow, pu_deep, y50, xr, pm, ym, sg, floor_value;
};

struct Direction {
    CurveFnPtr fn;
    double pu_eff;
    Map info;
};

void hold_entries(const SoftNode& n, double pu, const InfoFill& info) {
    info.set("es_hold_y", (1e-05 * n.y50) * n.sg);
    info.set("es_hold_val", n.y50 > 0 ? (((1.0 / n.sg) * n.floor_value) * pu) / n.y50 : 0.0);
}

std::optional<std::vector<double>> print_grid(const SoftNode& n) {
    if (!(n.y50 > 0)) return std::nullopt;
    std::vector<double> y;
    y.reserve(PRINT_GRID_N);
    if (n.is_static) {
        for (int v = 0; v < 16; ++v) y.push_back((n.sg * n.y50) * std::pow(2.0 * v / 15.0, 3.0));
        y.push_back((n.sg * 8.5) * n.y50);
    } else {
        for (int v = 0; v < 15; ++v) y.push_back(((n.sg * 3.0) * n.y50) * std::pow(v / 14.0, 3.0));
        y.push_back((n.sg * 15.0) * n.y50);
        y.push_back((n.sg * 16.0) * n.y50);
    }
    return detail::grid17({std::move(y)});
}

// The info of one direction in print order (or its solver view).
void fill_info(const SoftNode& n, double pu, const InfoFill& info) {
    if (n.is_static) {
        info.set("pu", pu);
        info.set("pu_shallow", n.pu_shallow);
        info.set("pu_deep", n.pu_deep);
        info.set("y50", n.y50);
        info.set("xr", n.xr);
        info.set("es_lantai", n.floor_value);
        hold_entries(n, pu, info);
        if (info.whole) info.set("grid_cetak", detail::grid_value(print_grid(n)));
        // Filled entry by entry: a list of entries would be copied in.
        Map vec;
        vec.set("model", "soft_clay_static");
        vec.set("ymul", n.ym);
        vec.set("y50", n.y50);
        vec.set("pu", pu);
        vec.set("pmul", n.pm);
        info.set("_vec", std::move(vec));
        return;
    }
    info.set("pu", pu);
    info.set("y50", n.y50);
    info.set("xr", n.xr);
    info.set("es_lantai", n.floor_value);
    if (info.whole) info.set("grid_cetak", detail::grid_value(print_grid(n)));
    if (CYCLIC_HOLD_ENTRIES && n.y50 > 0) hold_entries(n, pu, info);
}

// The branch of one direction and its effective ultimate resistance.
std::pair<CurveFnPtr, double> branch(const SoftNode& n, double pu) {
    if (n.is_static)
        return {detail::tag_fn(std::make_shared<SoftStaticFn>(n.ym, n.y50, n.pm, pu), TagFamily::soft_s, {n.ym, n.y50, n.pm, pu}),
                n.pm * pu};
    const double cap = SOFT_CLAY_F072 * pu;
    if (n.x_eq >= n.xr)
        return {detail::tag_fn(std::make_shared<SoftCyclicFn>(n.ym, n.y50, n.pm, pu, cap), TagFamily::soft_c, {n.ym, n.y50, n.pm, pu, cap}),
                n.pm * cap};
    const double p_end = (SOFT_CLAY_F072 * pu) * (n.x_eq / n.xr);
    return {detail::tag_fn(std::make_shared<SoftTaperFn>(n.ym, n.y50, n.pm, pu, cap, p_end), TagFamily::soft_ct,
                           {n.ym, n.y50, n.pm, pu, cap, p_end}),
            n.pm * cap};
}

// The solver's view of a flat-ground node's info. It depends on the loading,
// pu, y50, the floor, ym and pm alone (the entries fill_info keeps without
// `whole`), and every node below the depth where pu reaches its deep value
// has the same ones: each thread keeps the view it made last and gives it
// again for the same bits.
std::shared_ptr<const Map> solver_view_of(const SoftNode& n, double pu) {
    struct Key {
        bool is_static = false;
        std::array<std::uint64_t, 6> bits{};
        bool operator==(const Key&) const = default;
    };
    const Key key{n.is_static,
                  {std::bit_cast<std::uint64_t>(pu), std::bit_cast<std::uint64_t>(n.y50),
                   std::bit_cast<std::uint64_t>(n.floor_value), std::bit_cast<std::uint64_t>(n.sg),
                   std::bit_cast<std::uint64_t>(n.ym), std::bit_cast<std::uint64_t>(n.pm)}};
    thread_local Key last_key;
    thread_local std::shared_ptr<const Map> last;
    if (last && key == last_key) return last;
    Map view;
    fill_info(n, pu, {view, false});
    last = std::make_shared<const Map>(std::move(view));
    last_key = key;
    return last;
}

Direction make_direction(const SoftNode& n, double pu) {
    auto [fn, pu_eff] = branch(n, pu);
    Map info;
    fill_info(n, pu, {info});
    return {std::move(fn), pu_eff, std::move(info)};
}

}  // namespace

std::pair<double, double> detail::clay_slope_factors(double theta_deg) {
    const double tt = std::tan(to_rad(theta_deg));
    const double fac_down = (1.0 + tt > 1e-09) ? 1.0 / (1.0 + tt) : 1000000000.0;
    const double fac_up = (1.0 - tt > 1e-09) ? 1.0 / (1.0 - tt) : 1000000000.0;
    return {fac_down, fac_up};
}

PyCurve soft_clay_matlock(const PyGeom& g, double cu, double eps50, double J) {
    SoftNode n{};
    n.is_static = g.loading == Loading::Static;
    n.x_eq = g.x_eq;
    const double b = g.b;
    const double gam = g.gamma_eff_avg;
    cu = std::max(cu, 1e-09);
    n.pu_shallow = (((3.0 + (gam * n.x_eq) / cu) + (J * n.x_eq) / b) * cu) * b;
    n.pu_deep = (9.0 * cu) * b;
    n.y50 = (2.5 * eps50) * b;
    const double den = gam * b + J * cu;
    n.xr = den > 0 ? ((6.0 * cu) * b) / den : 1000000000.0;
    n.xr = std::max(n.xr, 2.5 * b);
    n.pm = g.p_mult;
    n.ym = g.y_mult;
    n.sg = n.ym != 0.0 ? n.ym : 1.0;
    n.floor_value = detail::clay_es_floor(g.units);

    const double pu_flat = std::min(n.pu_shallow, n.pu_deep);
    if (std::fabs(g.theta) < 1e-09) {
        // Most nodes are read by the solver alone: the whole map, with its
        // print grid, is built when a report or a model step first reads it.
        PyCurve c;
        std::tie(c.p_of_y, c.pu) = branch(n, pu_flat);
        c.info = SharedMap::deferred_with_shared_view(solver_view_of(n, pu_flat), [n, pu_flat] {
            Map info;
            fill_info(n, pu_flat, {info});
            return info;
        });
        return c;
    }

    auto l = detail::clay_slope_branches(g, n.pu_shallow, n.pu_deep, [&](double pu) { return make_direction(n, pu); });
    const Direction& pos = l.pos();
    const Direction& neg = l.neg();
    Map info = std::move(l.info);
    if (n.y50 > 0 && pu_flat > 0) info.set("es_seed", (((n.pm / n.sg) * n.floor_value) * pu_flat) / n.y50);
    if (const Value* h = neg.info.get("es_hold_val")) info.set("es_hold_val_up", *h);
    if (pos.info.contains("_vec")) {
        if (const Value* v = neg.info.get("_vec")) info.set("_vec_up", *v);
    }

    PyCurve c;
    c.p_of_y = pos.fn;
    c.pu = pos.pu_eff;
    c.info = std::move(info);
    c.p_up_of_y = neg.fn;
    return c;
}

}  // namespace kelvara::core::pycurves

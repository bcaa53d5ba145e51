/*
 * Applies p- and y-multipliers to p-y curves. active_pymods checks the project's rows, by_depth
 * sorts them, and py_mult_at_sorted interpolates the pair of factors at a depth. apply_py_mult
 * then wraps the branches of a curve and scales its stiffness, its capacity and the values in its
 * info map to match. soil_movement_curves uses the same scaling to rebuild the curves that carry a
 * basis.
 */
#include "core/model/py_multipliers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/pycurves/grid.h"
#include "core/soil_physics/loading.h"

namespace kelvara::core::model {

namespace {

// A branch seen through the multipliers: pm·fn(yy/ym).
class ScaledFn final : public pycurves::CurveFn {
public:
    ScaledFn(pycurves::CurveFnPtr fn, double pm, double ym) : fn_(std::move(fn)), pm_(pm), ym_(ym) {}
    // With pm 0.5 and ym 2, a branch giving 100 at y = 1 gives 50 at yy = 2. ym divides, so it
    // must not be zero.
    double operator()(double yy) const override { return pm_ * (*fn_)(yy / ym_); }

private:
    pycurves::CurveFnPtr fn_;
    double pm_, ym_;
};

pycurves::CurveFnPtr scale(const pycurves::CurveFnPtr& fn, double pm, double ym) {
    // A missing branch stays missing, not wrapped, since the wrapper calls fn_ without a check.
    if (!fn) return nullptr;
    return std::make_shared<ScaledFn>(fn, pm, ym);
}

// A value that counts: present and not zero (or otherwise false).
const Value* present_value(const Map& m, std::string_view key) {
    const Value* v = m.get(key);
    return (v && truthy(*v)) ? v : nullptr;
}

// Numbers are compared as doubles, so an integer 5 matches 5.0; two absent values do not match.
bool identical_value(const Value* a, const Value* b) {
    if (!a || !b) return false;
    if (a->is_number() && b->is_number()) return a->to_double() == b->to_double();
    return *a == *b;
}

Map scale_info(const Map& src, double pm, double ym) {
    Map info = src;
    info.erase("_vec");
    info.erase("_vec_up");
    for (const char* k : {"es_hold_y", "y_akhir_lunak"})
        if (const Value* v = present_value(info, k)) info.set(k, Value(v->to_double() * ym));
    pycurves::scale_grid(&info, ym);
    // A hold value equal to its branch's cap is a frozen cap, scaled with it;
    // any other hold value is a floor.
    bool frozen_copy[2] = {false, false};
    // The comparison runs before the scaling loop below, which changes the hold values and the
    // caps and could break their equality.
    const std::array<std::string, 2> suf = {"", "_up"};
    for (int i = 0; i < 2; ++i) {
        const Value* hv = info.get("es_hold_val" + suf[i]);
        const Value* mx = info.get("es_max" + suf[i]);
        frozen_copy[i] = hv && !hv->is_none() && identical_value(hv, mx);
    }
    for (const char* k : {"es_hold_val", "es_hold_val_up", "es_max", "es_max_up", "es_seed"}) {
        const Value* v = present_value(info, k);
        if (!v) continue;
        const std::string_view key(k);
        double f = pm;
        if (key == "es_hold_val" && !frozen_copy[0]) f = 1.0;
        if (key == "es_hold_val_up" && !frozen_copy[1]) f = 1.0;
        // Stiffness is p over y, hence the division by ym. With pm 0.5 and ym 2, a cap of 100
        // becomes 25, while a floor of 100 keeps f = 1 and becomes 50.
        info.set(std::string(key), Value((v->to_double() * f) / ym));
    }
    return info;
}

std::string format_g(double x) { return format_float(x, "g"); }

}  // namespace

// Rows come back in the order entered, which is what the row numbers in the messages count from 1;
// sorting is left to by_depth.
std::vector<PyModifier> detail::active_pymods(const Project& proj) {
    if (!proj.options.use_py_modifiers) return {};
    std::vector<PyModifier> rows = proj.py_modifiers;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const double pm = rows[k].p_mult;
        const double ym = rows[k].y_mult;
        const std::string row_label = "p-y modification factors, row " + std::to_string(k + 1);
        // A NaN passes any plain comparison with zero as false, so finiteness is tested on its
        // own.
        if (!std::isfinite(pm) || pm < 0.0)
            throw ValueError(row_label + ": the p-multiplier must be zero or greater (entered " + format_g(pm) + ").");
        if (!std::isfinite(ym) || ym <= 0.0)
            throw ValueError(row_label + ": the y-multiplier must be greater than zero (entered " + format_g(ym) + ").");
    }
    return rows;
}

std::vector<PyModifier> detail::by_depth(std::vector<PyModifier> mods) {
    // Stability keeps rows of equal depth in their entered order, and the lookup depends on it to
    // tell which side of a step each row describes.
    std::stable_sort(mods.begin(), mods.end(),
                     [](const PyModifier& a, const PyModifier& b) { return double(a.depth) < double(b.depth); });
    return mods;
}

detail::PyMultipliers detail::py_mult_at(const std::vector<PyModifier>& mods, double d) {
    if (mods.empty()) return {};
    return detail::py_mult_at_sorted(detail::by_depth(mods), d);
}

// Needs r sorted by depth. Depths outside the first and last rows get the default PyMultipliers;
// the end rows are not extended.
detail::PyMultipliers detail::py_mult_at_sorted(const std::vector<PyModifier>& r, double d) {
    if (r.empty()) return {};
    const double d0 = r.front().depth;
    const double dn = r.back().depth;
    if (d < d0 - 1e-12) return {};
    if (d <= d0) return {r.front().p_mult, r.front().y_mult};
    if (d > dn) return {};
    if (d == dn) return {r.back().p_mult, r.back().y_mult};
    for (std::size_t k = 1; k < r.size(); ++k) {
        const double dk = r[k].depth;
        if (d <= dk) {
            const PyModifier& a = r[k - 1];
            const PyModifier& b = r[k];
            const double da = a.depth;
            // Rows at 2 with p_mult 0.4 and at 6 with 0.8 give t = 0.25 and 0.5 at d = 3. Two
            // inner rows at one depth form a step: the first holds at that depth, the second
            // starts the stretch below.
            const double t = dk > da ? (d - da) / (dk - da) : 0.0;
            const double apm = a.p_mult, bpm = b.p_mult, aym = a.y_mult, bym = b.y_mult;
            return {apm + t * (bpm - apm), aym + t * (bym - aym)};
        }
    }
    return {};  // not reached: d <= dn
}

std::optional<pycurves::PyCurve> detail::apply_py_mult(const pycurves::PyCurve& c, double pm, double ym) {
    // None tells the caller that the curve is unchanged, so no wrapper is added for factors of 1.
    if (std::fabs(pm - 1.0) < 1e-12 && std::fabs(ym - 1.0) < 1e-12) return std::nullopt;
    pycurves::PyCurve out;
    out.p_of_y = scale(c.p_of_y, pm, ym);
    out.p_up_of_y = scale(c.p_up_of_y, pm, ym);
    out.info = c.info.empty() ? c.info : SharedMap(scale_info(c.info, pm, ym));
    // Capacity counts as bounded only when positive and finite; other curves have their initial
    // stiffness scaled in either mode.
    const bool bounded_pu = c.pu > 0.0 && c.pu != INFINITY;
    const bool unscaled = bounded_pu && !soil_physics::py_2026();
    const Value* tk = c.info.get("es_line_takskala");
    const bool mark_flag = tk && truthy(*tk);
    // For a marked curve whose es_initial is left as it was, the scaled stiffness is kept here:
    // 1000 with pm 0.5 and ym 2 gives 250, and es_initial stays 1000.
    out.es_line_scaled = (unscaled && c.es_initial > 0.0 && mark_flag) ? (c.es_initial * pm) / ym : 0.0;
    out.es_initial = unscaled ? c.es_initial : (c.es_initial * pm) / ym;
    out.pu = c.pu * pm;
    out.negative_allowed = c.negative_allowed;
    out.basis_pmym = c.basis_pmym;
    return out;
}

pycurves::PyCurve detail::scaled_or_same(const pycurves::PyCurve& curve, double pm, double ym) {
    auto s = detail::apply_py_mult(curve, pm, ym);
    return s ? std::move(*s) : curve;
}

CurveList soil_movement_curves(const CurveList& curves, const std::vector<double>* smove) {
    // The explicit copy selects the rvalue overload and leaves the caller's list untouched;
    // passing curves itself would call this function again.
    return soil_movement_curves(CurveList(curves), smove);
}

CurveList soil_movement_curves(CurveList&& curves, const std::vector<double>* smove) {
    if (!smove) return std::move(curves);
    for (OptionalCurve& c : curves) {
        if (c && c->basis_pmym) {
            // Held apart from the curve it replaces, which may own it alone.
            const std::shared_ptr<const pycurves::BasisPmym> basis = c->basis_pmym;
            // Starts from the basis curve, not the current one, with both factors folded into p:
            // pm 0.5 and ym 2 give a p-multiplier of 0.25 and leave y as it is.
            c = detail::scaled_or_same(basis->f, basis->pm / basis->ym, 1.0);
        }
    }
    return std::move(curves);
}

}  // namespace kelvara::core::model

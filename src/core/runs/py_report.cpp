/*
 * Builds the printed p-y tables along one of two paths, by node when no output depths are
 * requested and by depth otherwise. On both, a curve is found, replaced where the printed thrust
 * calls for it, and then sampled with the local width and the largest solved deflection. The depth
 * path must first turn each depth below the head into a distance along the pile and a depth below
 * ground, since node values and soil curves are looked up by different measures.
 */
#include "core/runs/py_report.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/lenient.h"
#include "core/model/curve_at_depth.h"
#include "core/model/massive_rock.h"
#include "core/section_props/depth_queries.h"
#include "core/section_services/section_mphi.h"

namespace kelvara::core::runs {

namespace {

// Linear in zn at s; the end values outside.
double interp(const std::vector<double>& zn, const std::vector<double>& v, double s) {
    if (zn.empty()) return 0.0;
    if (s <= zn.front()) return v.front();
    if (s >= zn.back()) return v.back();
    // The first node beyond s, so s lies between nodes i and j: with nodes at 0, 1 and 2 and s =
    // 1.5, j is 2, i is 1 and t is 0.5.
    const auto it = std::upper_bound(zn.begin(), zn.end(), s);
    const std::size_t j = static_cast<std::size_t>(it - zn.begin());
    const std::size_t i = j - 1;
    if (zn[j] == zn[i]) return v[j];
    const double t = (s - zn[i]) / (zn[j] - zn[i]);
    return v[i] + t * (v[j] - v[i]);
}

}  // namespace

PrintedCurves py_curves_for_report(const Project& proj, model::PileModel& model,
                                const std::vector<LoadCaseResult>* results, std::int64_t n,
                                const model::ProjectAttributes& attrs) {
    // Without results both paths below sample with a response of 0.0, so the range follows the
    // curve alone.
    if (!proj.options.extend_py_to_max_disp) results = nullptr;
    std::vector<double> zs;
    for (const CurvePoint& c : proj.output_depths) zs.push_back(static_cast<double>(c.x));
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());

    const std::string& units = proj.options.units;
    const double Px = model::printed_py_thrust(proj);
    // Despite its name this yields a replacement curve, or nothing when the curve stays as it is.
    auto scale_factor = [&](const pycurves::PyCurve& cv, const Section* sec, double ei) {
        return model::scale_massive_thrust(cv, sec, units, ei, Px, model.massive_rock.initial_ei,
                                           model.massive_rock.ei_thrust, section_services::section_ei_for_model);
    };

    PrintedCurves out;
    if (zs.empty()) {
        for (std::size_t i = 0; i < model.curves.size(); ++i) {
            if (!model.curves[i]) continue;
            model::OptionalCurve cv = model::printed_node_curve(proj, model, i);
            if (!cv) continue;
            const Section* sec = i < model.node_section.size() ? model.node_section[i].get() : nullptr;
            if (auto newer = scale_factor(*cv, sec, model.EI.at(i)))
                cv = std::move(newer);
            // The sampled range is capped at a quarter of the width, so a width of zero would put
            // every point at y = 0.
            const double width = std::max(std::fabs(model.b.at(i)), 1e-9);
            out.emplace_back(model.depth_below_head.at(i),
                             sample_printed_curve(*cv, width, detail::node_response(results, i), n));
        }
        return out;
    }

    const std::vector<double>& zn = model.depth_below_head;
    std::vector<double> bn(model.b.size());
    std::transform(model.b.begin(), model.b.end(), bn.begin(), [](double v) { return std::fabs(v); });
    const double free = model.context ? model.context->free : 0.0;
    const bool incl = model::incl_slope_of(proj, attrs);
    const double cb = model::cos_batter_of(proj, incl);
    const bool sa = model::along_axis_of(attrs);
    // Returns the depth below ground, then the distance along the pile. With z = 10, cb = 0.8 and
    // free = 2, s is 12.5; the ground depth is (12.5 - 2) * 0.8 = 8.4 when free is measured along
    // the axis, else 10 - 2 = 8.
    auto to_soil = [&](double z) {
        const double s = cb > 0.0 ? z / cb : z;
        const double zg = sa ? (s - free) * cb : s * cb - free;
        return std::pair{zg, s};
    };
    std::vector<double> zg_all;
    for (double z : zs) zg_all.push_back(to_soil(z).first);
    const double tip = zn.empty() ? 0.0 : zn.back();

    for (double z : zs) {
        const auto [zg, s] = to_soil(z);
        // The tolerance keeps a depth at the ground surface or the tip that rounding has pushed
        // just outside; the next line lifts a tiny negative depth to 0.
        if (zg < -1e-9 || s > tip + 1e-9) continue;
        const double zq = std::max(zg, 0.0);
        model::OptionalCurve cv = model::curve_at_depth(proj, model, zq, std::nullopt, zg_all, std::nullopt, attrs,
                                               section_services::section_ei_for_model);
        if (!cv) continue;
        const double ei_s = interp(zn, model.EI, s);
        if (auto newer = scale_factor(*cv, section_props::section_at_depth(proj, zq + free), ei_s))
            cv = std::move(newer);
        const double width = std::max(interp(zn, bn, s), 1e-9);
        double resp = 0.0;
        bool any_response = false;
        if (results) {
            for (const LoadCaseResult& lc : *results) {
                // Deflections can be interpolated only when the case has one value per node.
                if (lc.solve.y.size() != zn.size() || zn.empty()) continue;
                // The sign is dropped after interpolation: midway between nodes at +2 and -2 the
                // deflection is 0, not 2.
                const double v = std::fabs(interp(zn, lc.solve.y, s));
                if (std::isnan(v)) continue;
                resp = any_response ? std::max(resp, v) : v;
                any_response = true;
            }
        }
        out.emplace_back(z, sample_printed_curve(*cv, width, resp, n));
    }
    return out;
}

}  // namespace kelvara::core::runs

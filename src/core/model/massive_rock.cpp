/*
 * Rescales massive-rock p-y curves when the pile EI they should reflect differs from the one they
 * were built with, using the EI ratio raised to MASSIVE_EI_EXPONENT. For nonlinear sections the
 * ratio is EI under thrust over EI at zero thrust; for elastic sections, in printing only, it is
 * the section's top EI over the node's EI. EI values from moment-curvature builds are kept in the
 * model's memos under a key of the section's content, so nodes with equal sections share one
 * build. The thrust factor is relative to zero thrust, so it belongs on curves that have not been
 * scaled yet.
 */
#include "core/model/massive_rock.h"

#include <cmath>
#include <cstring>

#include "core/model/mphi_service.h"
#include "core/pycurves/rock_massive.h"
#include "core/section_props/depth_queries.h"
#include "core/soil_models/traits.h"
#include "core/soil_profile/layer_table.h"
#include "core/soil_profile/memo_key.h"
#include "core/soil_profile/switches.h"

namespace kelvara::core::model {

namespace {

// A missing entry and a falsy one both come back as null, so callers need a single test.
const Value* set_value(const Map& m, std::string_view k) {
    const Value* v = m.get(k);
    return (v && truthy(*v)) ? v : nullptr;
}

// cv stretched along y by scale, with es_initial and Ki carried from cv.
std::optional<pycurves::PyCurve> stretch_curve(const pycurves::PyCurve& cv, double scale) {
    // The y multiplier is the reciprocal of scale while the stiffness terms take scale itself: a
    // scale of 2 passes 0.5 and doubles es_initial and Ki. The p multiplier of 1.0 leaves
    // resistance alone.
    auto newer = detail::apply_py_mult(cv, 1.0, 1.0 / scale);
    if (!newer) return std::nullopt;
    newer->es_initial = cv.es_initial * scale;
    const Value* ki = cv.info.get("Ki");
    newer->info.set("Ki", Value((ki ? ki->to_double() : 0.0) * scale));
    return newer;
}

// Only massive-rock curves carry the rock-mass terms the thrust step
// rescales, so a model whose layer table holds no massive rock leaves every
// case's curves as they are without visiting its nodes. A model made by hand
// has no layer table: its nodes are visited.
bool may_hold_massive_rock(const PileModel& model) {
    if (!model.layers) return true;
    for (const soil_profile::LayerRow& r : model.layers->rows)
        if (r.material && soil_models::traits(r.material->model_key).initial_modulus_from_pile_ei) return true;
    return false;
}

}  // namespace

std::string section_key(const Section& section) {
    soil_profile::KeyBuilder k;
    k.pile_section(section);
    return std::move(k).finished();
}

// An elastic section returns before the memo is touched; a nonlinear one is built once at zero
// thrust and read at the curvature PHI_SEED. The key holds neither units nor gross_ei, so a memo
// serves one unit system, and a gross EI stored as fallback is also what later nodes with an equal
// section receive.
double detail::massive_rock_initial_ei(const Section* section, std::string_view units, double gross_ei, EiMemo& cache,
                                       bool printed, const MphiBuilder& section_ei) {
    if (!section) return gross_ei;
    if (!is_nonlinear_section(*section)) {
        if (printed || soil_profile::MASSIVE_EI_SECTION_TOP.get()) {
            double ei_top = 0.0;
            try {
                ei_top = section_props::ei_b_at_depth_section(*section, units);
            } catch (...) {
                // A failed lookup becomes 0.0, which the test below rejects, so the gross EI is
                // used instead of the error ending the build.
                ei_top = 0.0;
            }
            if (std::isfinite(ei_top) && ei_top > 0.0) return ei_top;
        }
        return gross_ei;
    }
    const std::string key = section_key(*section);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    // Errors of this build pass to the caller and leave nothing in the memo.
    const auto built = build_section_mphi(section_ei, *section, units, 0.0);
    double value = gross_ei;
    if (built && built->ei_of_curvature) {
        const double cand = (*built->ei_of_curvature)(soil_profile::PHI_SEED.get());
        if (std::isfinite(cand) && cand > 0.0) value = cand;
    }
    cache.emplace(key, value);
    return value;
}

std::optional<pycurves::PyCurve> scale_massive_thrust(const pycurves::PyCurve& cv, const Section* section,
                                                 std::string_view units, double ei_gross, double Px,
                                                 EiMemo& base_cache, EiMemo& thr_cache, const MphiBuilder& section_ei) {
    const Map& info = cv.info;
    if (!soil_profile::MASSIVE_EI_THRUST.get() || Px == 0.0) return std::nullopt;
    // The rock-mass entries in the curve's info identify a massive-rock curve: Ki must be truthy,
    // mb and Em need only be present.
    if (!set_value(info, "Ki") || !info.contains("mb") || !info.contains("Em")) return std::nullopt;
    if (!section || !is_nonlinear_section(*section)) return std::nullopt;
    const double ei0 = detail::massive_rock_initial_ei(section, units, ei_gross, base_cache, false, section_ei);
    std::string key = section_key(*section);
    // The thrust joins the key as its raw bytes, so only bit-identical loads share an entry and no
    // rounding can merge two load cases.
    char bits[sizeof(double)];
    std::memcpy(bits, &Px, sizeof bits);
    key.append(bits, sizeof bits);
    auto thr = thr_cache.find(key);
    if (thr == thr_cache.end()) {
        double val = 0.0;
        try {
            const auto built = build_section_mphi(section_ei, *section, units, Px);
            if (built && built->ei_of_curvature) val = (*built->ei_of_curvature)(1e-12);
        } catch (...) {
            val = 0.0;
        }
        // A failed or unusable build is stored as 0.0, so it is not repeated for every node; the
        // check below then leaves those curves unscaled.
        thr = thr_cache.emplace(std::move(key), (std::isfinite(val) && val > 0.0) ? val : 0.0).first;
    }
    const double ei_p = thr->second;
    if (ei0 <= 0.0 || ei_p <= 0.0) return std::nullopt;
    // With ei0 = 200000 and ei_p = 240000 the ratio is 1.2, and the scale is 1.2 raised to the
    // exponent.
    const double scale = std::pow(ei_p / ei0, pycurves::MASSIVE_EI_EXPONENT);
    if (std::fabs(scale - 1.0) < 1e-15) return std::nullopt;
    return stretch_curve(cv, scale);
}

bool massive_thrust_applies(const PileModel& model, double Px) {
    return soil_profile::MASSIVE_EI_THRUST.get() && Px != 0.0 && may_hold_massive_rock(model);
}

// Replaces entries of curves in place and returns the same list. A node without a section keeps
// its curve, but model.EI must cover every node that has a curve, since at() throws beyond its
// end.
CurveList& massive_thrust_curves(const Project& proj, PileModel& model, CurveList& curves, double Px,
                                 const MphiBuilder& section_ei) {
    if (!massive_thrust_applies(model, Px)) return curves;
    const std::string& units = proj.options.units;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        if (!curves[i]) continue;
        const Section* sec = i < model.node_section.size() ? model.node_section[i].get() : nullptr;
        auto newer = scale_massive_thrust(*curves[i], sec, units, model.EI.at(i), Px, model.massive_rock.initial_ei,
                                          model.massive_rock.ei_thrust, section_ei);
        if (newer) curves[i] = std::move(*newer);
    }
    return curves;
}

double printed_py_thrust(const Project& proj) {
    // Only the first head load counts, and a project without loads prints at zero thrust.
    if (proj.pile_head_loads.empty()) return 0.0;
    return proj.pile_head_loads.front().axial;
}

OptionalCurve printed_node_curve(const Project& proj, const PileModel& model, std::size_t i) {
    const OptionalCurve& cv = model.curves.at(i);
    if (!cv || !set_value(cv->info, "Ki")) return cv;
    if (i >= model.node_section.size() || !model.node_section[i]) return cv;
    const Section& sec = *model.node_section[i];
    // The printed flag changes the EI of elastic sections only, so a nonlinear section's curve is
    // already the one to print.
    if (is_nonlinear_section(sec)) return cv;
    const double ei_node = model.EI.at(i);
    // The elastic path never reads or fills the memo, so an empty temporary is enough and the
    // model can stay const.
    EiMemo fresh;
    const double ei_print = detail::massive_rock_initial_ei(&sec, proj.options.units, ei_node, fresh, true);
    if (ei_node <= 0 || ei_print <= 0) return cv;
    const double scale = std::pow(ei_print / ei_node, pycurves::MASSIVE_EI_EXPONENT);
    if (std::fabs(scale - 1.0) < 1e-12) return cv;
    auto printed = stretch_curve(*cv, scale);
    if (!printed) return cv;
    printed->info.set("printed_section_ei", Value(ei_print));
    return printed;
}

}  // namespace kelvara::core::model

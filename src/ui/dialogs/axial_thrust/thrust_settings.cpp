/*
 * Links the generation settings of a nonlinear-EI record with what the dialog shows and accepts.
 * The two radio choices fold into one mode number and back, and the limits and count shown are
 * derived without altering the record. generate_thrusts checks the typed limits, stores them in
 * the pair shown_pair reads next time, and then replaces the list.
 */
#include "ui/dialogs/axial_thrust/thrust_settings.h"

#include <algorithm>

#include "core/project/load_forms.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::axial_thrust {

std::int64_t thrust_mode(bool factors, bool generated) {
    if (factors) return generated ? 0 : 1;
    return generated ? 2 : 3;
}

bool mode_is_factors(std::int64_t mode) { return mode == 0 || mode == 1; }
bool mode_is_generated(std::int64_t mode) { return mode == 0 || mode == 2; }

ShownPair shown_pair(const core::NonlinearEI& ne, bool factors, std::string_view units) {
    if (factors) return {ne.gen_min, ne.gen_max, QStringLiteral("Minimum Factor"), QStringLiteral("Maximum Factor")};
    ShownPair p{ne.gen_min_p, ne.gen_max_p, {}, {}};
    // Two zeros count as limits never set. A list of 120, -50 and 300 then shows -50 and 300; the
    // empty test matters because both iterators are dereferenced.
    if (p.min == 0.0 && p.max == 0.0 && !ne.axial_thrusts.empty()) {
        const auto [lo, hi] = std::minmax_element(ne.axial_thrusts.begin(), ne.axial_thrusts.end(),
                                                  [](const core::CurvePoint& a, const core::CurvePoint& b) { return a.x < b.x; });
        p.min = lo->x;
        p.max = hi->x;
    }
    const QString suffix = QString::fromStdString(core::units::u(units, "force"));
    p.min_label = QStringLiteral("Minimum Thrust Load (") + suffix + QStringLiteral(")");
    p.max_label = QStringLiteral("Maximum Thrust Load (") + suffix + QStringLiteral(")");
    return p;
}

int shown_count(const core::NonlinearEI& ne) {
    // Clamped before narrowing to int: a stored 250 shows as 100, and -5 as 1.
    const std::int64_t n = ne.gen_n == 0 ? 20 : ne.gen_n;
    return static_cast<int>(std::clamp<std::int64_t>(n, 1, 100));
}

bool generate_thrusts(core::NonlinearEI& ne, bool factors, int count, bool zero, const QString& min_text,
                      const QString& max_text) {
    const std::optional<double> lo = drawing::common::to_float(min_text);
    const std::optional<double> hi = drawing::common::to_float(max_text);
    // Written as a negated "greater than" so that equal limits and NaN are refused too, before any
    // field is touched.
    if (!lo || !hi || !(*hi > *lo)) return false;
    ne.gen_n = count;
    ne.gen_zero = zero;
    if (factors) {
        ne.gen_min = *lo;
        ne.gen_max = *hi;
    } else {
        ne.gen_min_p = *lo;
        ne.gen_max_p = *hi;
    }
    const std::vector<double> values =
        core::project::generate_thrusts(static_cast<double>(ne.gen_n), *lo, *hi, ne.gen_zero);
    ne.axial_thrusts.clear();
    for (double v : values) ne.axial_thrusts.push_back(core::CurvePoint{v, 0.0});
    // Counted from the list just built, so the two agree even where its length differs from the
    // count asked for.
    ne.n_axial_thrusts = static_cast<std::int64_t>(ne.axial_thrusts.size());
    return true;
}

}  // namespace kelvara::ui::dialogs::axial_thrust

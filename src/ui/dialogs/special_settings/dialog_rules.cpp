/*
 * Checks edited settings of the special analyses and derives the values and texts that follow from
 * them. The edits come as a map laid over the stored settings, either whole through merged or one
 * value at a time through value_of. The checks return a message to show, or nothing when the input
 * passes. No function changes the project or the stored settings; varlen_derive writes its results
 * into the caller's map alone. The two varlen functions take a context that varlen_context has to
 * build from the project first.
 */
#include "ui/dialogs/special_settings/dialog_rules.h"

#include <cmath>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/model_check/dialog_guards.h"
#include "core/special/pushover_series.h"
#include "core/special/varlen_settings.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/special_settings/settings_values.h"

namespace kelvara::ui::dialogs::special_settings {

namespace {

// The value of a setting: the map's entry, else the stored setting.
core::Value value_of(const core::SpecialAnalyses& stored, const core::Map& values, std::string_view attr) {
    // An entry wins even when its value is none, so a field the user has cleared reads as 0
    // further on and does not fall back to the stored setting.
    if (const core::Value* v = values.get(attr)) return *v;
    return setting_value(stored, attr);
}

// A value taken as a number: none, a blank or an unreadable value counts as 0.
double as_number(const core::Value& v) {
    // None and blank values are settled here, so the conversion below sees only values with some
    // content.
    if (!core::truthy(v)) return 0.0;
    try {
        return core::py_float(v);
    } catch (const core::Error&) {
        return 0.0;
    }
}

std::int64_t as_integer(const core::Value& v) {
    const double x = as_number(v);
    if (!std::isfinite(x)) return 0;
    // Converting a double outside the 64-bit range is undefined, so the value is first held within
    // 9.0e18, just under the limit of about 9.22e18. The fraction is cut towards zero: 2.9 gives 2
    // and -2.9 gives -2.
    return static_cast<std::int64_t>(std::trunc(std::fmax(std::fmin(x, 9.0e18), -9.0e18)));
}

// The stored settings with the map's entries that name settings.
core::SpecialAnalyses merged(const core::SpecialAnalyses& stored, const core::Map& values) {
    core::SpecialAnalyses copy = stored;
    // Entries that name no setting are passed over, so the map may carry other keys without harm.
    for (const auto& [attr, v] : values)
        if (has_setting(attr)) set_setting(copy, attr, v);
    return copy;
}

std::optional<QString> text_of(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    return QString::fromStdString(*s);
}

}  // namespace

VarlenContext varlen_context(const core::Project& project) {
    VarlenContext c;
    c.stored = project.special;
    const double total = project.pile_total_length;
    // A length that is NaN or infinite becomes 0 here, before the next line infers the switch from
    // it and before the checks compute with it.
    c.total = std::isfinite(total) ? total : 0.0;
    c.use_total = core::special::varlen_uses_total(project.special, c.total);
    c.units = project.options.units;
    return c;
}

std::optional<QString> varlen_check(const VarlenContext& c, const core::Map& values) {
    core::SpecialAnalyses copy = merged(c.stored, values);
    // Without an edit of the switch, the value inferred in varlen_context is put in, so the check
    // and varlen_derive work from the same assumption.
    if (!values.contains("var_len_use_total")) copy.var_len_use_total = core::Value(c.use_total);
    try {
        return text_of(core::model_check::varlen_error(copy, c.total, c.units));
    } catch (const core::ArithmeticError&) {
    } catch (const core::ValueError&) {
    }
    // Reached only when the check threw one of the two caught errors instead of returning a
    // message. Other exceptions go on to the caller.
    return QStringLiteral(
        "The increment gives too many pile lengths; the number of lengths must be between 2 and 20. Adjust the "
        "increment.");
}

void varlen_derive(const VarlenContext& c, core::Map& values) {
    core::SpecialAnalyses edited = merged(c.stored, values);
    if (!values.contains("var_len_use_total")) edited.var_len_use_total = core::Value(c.use_total);
    // The derivation compares the stored with the edited settings, changes edited in place and
    // tells which fields it wrote. The inferred switch must therefore be set before this call, and
    // the map updated after it.
    const core::special::VarlenDerived wrote = core::special::derive_varlen_settings(c.stored, edited, c.total);
    // What the derivation wrote enters the map; a never-set switch left as
    // inferred leaves it, so that the commit does not store it.
    if (edited.var_len_use_total.is_none()) values.erase("var_len_use_total");
    // Only fields reported as written are copied, so a setting that was merely read does not turn
    // into an edit in the map.
    if (wrote.top) values.set("var_len_top", setting_value(edited, "var_len_top"));
    if (wrote.count) values.set("var_len_count", setting_value(edited, "var_len_count"));
    if (wrote.increment) values.set("var_len_increment", setting_value(edited, "var_len_increment"));
}

bool caltrans_available(const core::Project& project) {
    // One section with the parameter switched on is enough. A section without the parameter counts
    // as off, and a project without sections gives false.
    for (const core::Section& s : project.sections)
        if (const core::Value* v = s.params.get("caltrans_eq"); v && core::truthy(*v)) return true;
    return false;
}

QString caltrans_reason() {
    return QStringLiteral(
        "Requires a section with \"Compute Equivalent Elastoplastic Moment Curvature (CALTRANS)\". Without the "
        "idealised plateau a plastic hinge is undefined, and this switch is ignored.");
}

std::optional<QString> pushover_check(const core::SpecialAnalyses& stored, bool has_load, const core::Map& values) {
    // The stored minimum deflection is passed beside the merged settings, because the merge may
    // have replaced it with the edited one and the check takes both.
    return text_of(core::model_check::pushover_error(merged(stored, values), has_load, stored.pushover_min_defl));
}

QString pushover_preview_text(double max_defl, double min_defl, double steps, std::int64_t distribution,
                              const QString& length_unit) {
    // A count that is NaN or infinite becomes 0 and so leads to the hint below. Halves go to the
    // even neighbour: 2.5 steps count as 2 and 3.5 as 4.
    const std::int64_t n = round_half_even(std::isfinite(steps) ? steps : 0.0);
    if (max_defl == 0.0 || n < 2) return QStringLiteral("Enter the maximum deflection and the number of steps.");
    // The analysis accepts at most 101 steps; a larger count is not drawn up.
    if (n > 101) return QStringLiteral("The number of loading steps must be between 2 and 101.");
    // The generator gets the rounded count, not the typed one, so the list agrees with the limits
    // just tested.
    const std::vector<double> d = core::special::detail::gen_pushover_disps(
        min_defl, max_defl, static_cast<double>(n), distribution, nullptr);
    QString text = QStringLiteral("Deflections (") + length_unit + QStringLiteral(")");
    for (std::size_t i = 0; i < d.size(); ++i) {
        // Numbering starts at 1 and is padded to three places, which keeps the column straight up
        // to the largest count of 101.
        text += QStringLiteral("\n") + QString::number(i + 1).rightJustified(3, QLatin1Char(' ')) +
                QStringLiteral("   ") + drawing::common::fmt_num(d[i]);
    }
    return text;
}

std::optional<QString> buckling_check(const core::SpecialAnalyses& stored, const core::Map& values) {
    // Each bound comes from the map or, failing that, from storage, so editing one is still tested
    // against the other. A minimum of 100 with a blank maximum reads as 100 against 0 and gives
    // the message; equal bounds pass.
    const double lo = as_number(value_of(stored, values, "buckling_min_thrust"));
    const double hi = as_number(value_of(stored, values, "buckling_max_thrust"));
    if (lo > hi) return QStringLiteral("Buckling analysis: the maximum compression load is smaller than the minimum.");
    return std::nullopt;
}

std::optional<QString> stiffness_check(const core::SpecialAnalyses& stored, const core::Map& values) {
    // The two maxima matter only for option 2; with another option, zeros in them are let through.
    if (as_integer(value_of(stored, values, "stiffness_option")) != 2) return std::nullopt;
    // Blank and unreadable entries read as 0 and get the same message as a typed zero, while a
    // negative value passes. Deflection is tested first, so only one message is given at a time.
    if (as_number(value_of(stored, values, "stiffness_max_defl")) == 0.0)
        return QStringLiteral("The maximum deflection cannot be zero.");
    if (as_number(value_of(stored, values, "stiffness_max_rot")) == 0.0)
        return QStringLiteral("The maximum rotation cannot be zero.");
    return std::nullopt;
}

// The first label follows the quantity set along the pile head's lateral direction, a shear or a
// deflection, and the second the one set against its rotation. The order of the pair must match
// the two input fields.
std::pair<QString, QString> shear_demand_head_labels(std::int64_t condition, std::string_view units) {
    const auto unit = [units](const char* q) { return QString::fromStdString(core::units::u(units, q)); };
    const QString shear = QStringLiteral("Shear force (") + unit("force") + QStringLiteral(")");
    const QString deflection = QStringLiteral("Pile-head deflection (") + unit("length") + QStringLiteral(")");
    const QString moment = QStringLiteral("Bending moment (") + unit("moment") + QStringLiteral(")");
    const QString slope = QStringLiteral("Pile-head slope (rad)");
    // The unit is built from the moment unit, so a moment unit of kN-m would read as kN-m/rad.
    const QString rotation = QStringLiteral("Rotational stiffness (") + unit("moment") + QStringLiteral("/rad)");
    switch (condition) {
        case 2:
            return {shear, slope};
        case 3:
            return {shear, rotation};
        case 4:
            return {deflection, moment};
        case 5:
            return {deflection, slope};
        default:
            // Condition 1 and every code not listed above take shear and moment, so an unknown
            // code still gets a usable pair.
            return {shear, moment};
    }
}

}  // namespace kelvara::ui::dialogs::special_settings

/*
 * Turns the stored settings of the special analyses into one line of text per analysis. Each
 * builder reads a StatusInput, chooses its wording by the mode numbers held in the settings, and
 * joins ranges and parts with shared separators. The helpers in the first unnamed namespace do the
 * formatting, including the conversion of depths to display units. The stiffness and pushover
 * lines also end with the pile their next run uses, taken from the basis in the input. Nothing is
 * kept between calls, so a line is as current as its input.
 */
#include "ui/panels/loading/special_status.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QStringList>

#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/units/units.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::panels::loading {

namespace {

const QString ARROW = QStringLiteral(" \u2192 ");
const QString DOT = QStringLiteral("  \u00b7  ");
// Also a marker: pushover_status compares a finished text with it, so no configured line may read
// the same.
const QString NOT_CONFIGURED = QStringLiteral("Not configured yet");

QString unit(const StatusInput& in, std::string_view quantity) {
    return QString::fromStdString(core::units::u(in.units, quantity));
}

QString num(double v) { return drawing::common::fmt_num(v); }
QString count(long long n) { return QString::number(n); }

// A stored depth in display units, empty for a blank project or a NaN.
QString depth(const StatusInput& in, double stored) {
    return drawing::common::field_value_text(core::Value(core::units::to_display(in.units, "depth", stored)), in.blank);
}

// The part of a status line that names the pile of a run after the
// variable-length sweep; empty for the project's own pile.
QString sweep_part(const StatusInput& in, const core::special::AnalysisBasis& basis) {
    // An unset length gives an empty string, so callers can append the result without a test of
    // their own.
    if (!basis.sweep_length) return {};
    return DOT + QStringLiteral("on the ") +
           QString::fromStdString(core::special::sweep_length_text(*basis.sweep_length, std::string(in.units),
                                                                   core::system_decimal_point())) +
           QStringLiteral(" pile of the variable-length analysis");
}

bool from_control_load(const StatusInput& in) {
    return in.stiffness_basis.head_load == core::special::HeadLoad::variable_length_control;
}

// List entries are loosely typed values. A boolean passes as a number; anything else throws, so
// one bad entry fails the whole line instead of being counted as a length.
double list_real(const core::Value& v) {
    if (v.is_number() || v.is_bool()) return v.to_double();
    throw core::ValueError("not a number: " + core::str(v));
}

}  // namespace

long long varlen_sweep_count(double top, double bottom, double increment) {
    // Answered before the division below, which a zero increment would turn into infinity or NaN.
    if (increment == 0.0) return 0;
    const double q = std::fabs(bottom - top) / increment;
    // NaN and infinite inputs end here as well. The bound keeps the cast to long long in range,
    // since casting a double that does not fit is undefined.
    if (!std::isfinite(q) || std::fabs(q) > 1e15) throw core::ValueError("too many pile lengths");
    // The dialog stores floor(q + 1e-9) + 1: a step that divides the range
    // up to rounding counts its last length.
    const double n = q >= 0.0 ? std::floor(q + 1e-9) : std::trunc(q);
    return static_cast<long long>(n) + 1;
}

QString varlen_status(const StatusInput& in) {
    const core::SpecialAnalyses& s = in.special;
    // Distribution 2 is the user's own list; top, bottom and increment are then ignored. Every
    // entry is converted before the empty test, so a bad one throws even if the others are fine.
    if (s.var_len_distribution == 2) {
        std::vector<double> lengths;
        for (const core::Value& v : s.var_len_lengths) lengths.push_back(list_real(v));
        if (lengths.empty()) return NOT_CONFIGURED;
        // Longest first, whatever order the user typed. Duplicates stay and are counted.
        std::stable_sort(lengths.begin(), lengths.end(), std::greater<>());
        QStringList parts;
        for (const double len : lengths) parts << depth(in, len);
        return count(static_cast<long long>(lengths.size())) + QStringLiteral(" user-defined length(s): ") +
               parts.join(QStringLiteral(", ")) + u' ' + unit(in, "depth");
    }
    const double top = s.var_len_top;
    const double bottom = s.var_len_bottom;
    const double inc = s.var_len_increment;
    // Only three zeros together mean an untouched form. A top of 0 with a bottom of 20 is a valid
    // range, and with a zero increment it is still shown, with a count of 0.
    if (top == 0.0 && bottom == 0.0 && inc == 0.0) return NOT_CONFIGURED;
    const QString du = unit(in, "depth");
    // The count is taken from the stored values, not the displayed ones, so switching units cannot
    // alter it through rounding.
    return depth(in, top) + ARROW + depth(in, bottom) + u' ' + du + QStringLiteral(", step ") + depth(in, inc) + u' ' +
           du + DOT + count(varlen_sweep_count(top, bottom, inc)) + QStringLiteral(" length(s)");
}

namespace {

// The pushover settings in one line.
QString pushover_settings_status(const StatusInput& in) {
    // Method 1 scales load case 1 by factors and always yields a line; any other method prescribes
    // head deflections and can report that nothing is configured. In both, distribution 2 means a
    // list, of which only the size is shown.
    const core::SpecialAnalyses& s = in.special;
    if (s.pushover_method == 1) {
        if (s.pushover_distribution == 2)
            return QStringLiteral("Load Case 1 \u00d7 ") + count(static_cast<long long>(s.pushover_factors.size())) +
                   QStringLiteral(" user-specified factor(s)");
        QString text = QStringLiteral("Load Case 1 \u00d7 ") + num(s.pushover_min_factor) + ARROW +
                       num(s.pushover_max_factor) + QStringLiteral(" in ") + count(s.pushover_factor_steps) +
                       QStringLiteral(" step(s)");
        // Only distribution 0 is named; other spacings leave the line without a remark.
        if (s.pushover_distribution == 0) text += DOT + QStringLiteral("logarithmic");
        return text;
    }
    QString range;
    if (s.pushover_distribution == 2) {
        range = count(static_cast<long long>(s.pushover_disps.size())) + QStringLiteral(" user-specified deflection(s)");
    } else {
        // The maximum alone decides whether a deflection range is set; the minimum may well be
        // zero. A list never reaches this test, so an empty one reads as 0 deflections.
        if (s.pushover_max_defl == 0.0) return NOT_CONFIGURED;
        range = num(s.pushover_min_defl) + ARROW + num(s.pushover_max_defl) + u' ' + unit(in, "length") +
                QStringLiteral(" in ") + count(s.pushover_increments) + QStringLiteral(" step(s)");
    }
    QString fixity;
    switch (s.pushover_fixity) {
    case 0: fixity = QStringLiteral("free head"); break;
    case 1: fixity = QStringLiteral("fixed head"); break;
    case 2: fixity = QStringLiteral("free + fixed head"); break;
    default: break;
    }
    return range + DOT + fixity;
}

}  // namespace

QString pushover_status(const StatusInput& in) {
    const QString text = pushover_settings_status(in);
    // The pile is left off an unconfigured line, where there is no run to describe.
    return text == NOT_CONFIGURED ? text : text + sweep_part(in, in.pushover_basis);
}

QString buckling_status(const StatusInput& in) {
    const core::SpecialAnalyses& s = in.special;
    // As with the pushover range, the maximum decides; a minimum thrust of 0 is an ordinary start.
    if (s.buckling_max_thrust == 0.0) return NOT_CONFIGURED;
    return QStringLiteral("thrust ") + num(s.buckling_min_thrust) + ARROW + num(s.buckling_max_thrust) + u' ' +
           unit(in, "force") + QStringLiteral(" in ") + count(s.buckling_increments) + QStringLiteral(" step(s)");
}

QString stiffness_status(const StatusInput& in) {
    const core::SpecialAnalyses& s = in.special;
    QString source;
    switch (s.stiffness_option) {
    case 0:
        source = from_control_load(in) ? QStringLiteral("the variable-length control load")
                                       : QStringLiteral("load case 1 loading");
        break;
    case 1:
        source = from_control_load(in) ? QStringLiteral("the variable-length control load's head deflection / rotation")
                                       : QStringLiteral("load case 1 head deflection / rotation");
        break;
    // Any option besides 0 and 1 lands here, and the text then does not depend on which load the
    // basis names.
    default: source = QStringLiteral("maximum head deflection / rotation"); break;
    }
    return count(s.stiffness_points) + QStringLiteral(" point(s) from ") + source + sweep_part(in, in.stiffness_basis);
}

QString stiffness_description(const StatusInput& in) {
    // Uses the same test as stiffness_status, so the two lines under the card cannot name
    // different loads.
    return from_control_load(in) ? QStringLiteral("Compute K22, K32, K23, and K33 from the variable-length control load.")
                                 : QStringLiteral("Compute K22, K32, K23, and K33 from load case 1.");
}

QString shear_demand_status(const StatusInput& in) {
    const core::SpecialAnalyses& s = in.special;
    QString lengths;
    if (s.sd_length_method == 2) {
        lengths = s.sd_lengths.empty() ? QStringLiteral("no manual lengths entered")
                                       : count(static_cast<long long>(s.sd_lengths.size())) +
                                             QStringLiteral(" manual length(s)");
    } else if (s.sd_length_method == 1) {
        // The increment is converted like a depth but formatted with num, so a blank project still
        // shows it, unlike the depths of the variable-length line.
        lengths = s.sd_increment == 0.0 ? QStringLiteral("length increment not set")
                                        : QStringLiteral("lengths every ") +
                                              num(core::units::to_display(in.units, "depth", s.sd_increment)) + u' ' +
                                              unit(in, "depth");
    } else {
        lengths = count(s.sd_n_lengths) + QStringLiteral(" length(s)");
    }
    // Mode 1 has a movement profile and shows its number of points; otherwise the single value at
    // ground is shown as stored, with the small-length unit.
    if (s.sd_move_mode == 1)
        return lengths + DOT + count(static_cast<long long>(s.sd_movements.size())) +
               QStringLiteral(" soil movement point(s)");
    return lengths + QStringLiteral("  \u00b7  soil movement ") + num(s.sd_move_ground) + u' ' + unit(in, "length_small") +
           QStringLiteral(" at ground");
}

}  // namespace kelvara::ui::panels::loading

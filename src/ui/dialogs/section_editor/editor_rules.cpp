/*
 * Answers the editor's questions about a section as numbers, flags and message texts, without
 * changing the section or touching a widget. The lenient readers at the top turn absent or
 * unusable entries into a fallback, and the calculations below rest on them. The concrete area is
 * shared by the prestress stress and the reinforcement ratio, so a change to it moves both
 * results. The remaining functions word the messages and settle small matters such as tab titles
 * and the manual flag of a custom bar.
 */
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/dialogs/section_editor/editor_rules.h"

#include <algorithm>
#include <cmath>

#include <QString>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/prestress_force.h"
#include "core/catalog/strands.h"
#include "core/section_props/reinforcement.h"
#include "core/sections/registry.h"
#include "drawing/common/number_text.h"
#include "drawing/common/palette.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::IN2_TO_MM2;
using drawing::canvas::section_drawing::is_one_of;
using drawing::canvas::section_drawing::KSI_TO_MPA;
using drawing::canvas::section_drawing::WARNED_CONCRETE_TYPES;
using core::Map;
using core::Value;

namespace {

std::string qstd(const QString& s) { return s.toStdString(); }

// A text shorter than the prefix compares unequal; substr() from 0 does not throw.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The last two numbers bound the acceptable stress in the unit named beside them: 600 and 1200 psi
// here, and the same limits as 4.14 and 8.27 MPa below.
const PrestressUnits US_PRESTRESS{1000.0, 1.0, 1.0, "lbs", "psi", 600.0, 1200.0};
const PrestressUnits SI_PRESTRESS{KSI_TO_MPA, IN2_TO_MM2, 1000.0, "kN", "MPa", 4.14, 8.27};

}  // namespace

// --- Reading stored values -----------------------------------------------------

std::optional<double> rule_number(const Value& v) {
    // These kinds have no numeric reading; other values are left to as_double().
    if (v.is_none() || v.is_list() || v.is_map()) return std::nullopt;
    return core::as_double(v);
}

double number_or_zero(const Map& p, std::string_view key) { return core::num_nonzero_or(p, key, 0.0); }

std::string text_or(const Map& p, std::string_view key, std::string_view fallback) {
    const Value* v = p.get(key);
    // Absent, none and empty text take the fallback. A number does not, not even zero: it is
    // returned as its text.
    if (v == nullptr || v->is_none() || (v->is_text() && v->as_text().empty())) return std::string(fallback);
    if (v->is_text()) return v->as_text();
    return core::str(*v);
}

bool only_rounding(const Value& stored, const Value& shown) {
    const std::optional<double> a = rule_number(stored);
    const std::optional<double> b = rule_number(shown);
    // Without a number on both sides there is no rounding to speak of, and only equal values
    // match.
    if (!a || !b) return stored == shown;
    if (*a == *b) return true;
    // Equal infinities have matched above; what is left here would spoil the tolerance, as an
    // infinite value makes it infinite.
    if (!std::isfinite(*a) || !std::isfinite(*b)) return false;
    // Relative to the larger value, with a tiny floor for numbers near zero. 12345.678 against
    // 12345.7 differs by 0.022 with 0.123 allowed and passes; 12.3 against 12.4 differs by 0.1
    // with 0.000124 allowed and fails.
    return std::fabs(*a - *b) <= std::max(1e-5 * std::max(std::fabs(*a), std::fabs(*b)), 1e-12);
}

bool counts_empty(const Value& v) {
    if (v.is_none() || (v.is_text() && v.as_text().empty())) return true;
    const std::optional<double> x = rule_number(v);
    // Zero counts as empty because a bottom value of zero means the same as none: a prismatic
    // member.
    return x && *x == 0.0;
}

// --- Areas and prestress ---------------------------------------------------------------

double concrete_area(const core::Section& section) {
    const std::string& t = section.type_key;
    const Map& p = section.params;
    const double D = number_or_zero(p, "diameter");
    const double w = number_or_zero(p, "width");
    const double d = number_or_zero(p, "depth");
    const double hole = number_or_zero(p, "void_diameter");
    double area = 0.0;
    if (starts_with(t, "round")) {
        // A diameter of 36 without a void gives 1017.88.
        area = M_PI / 4.0 * (D * D - hole * hole);
    } else if (starts_with(t, "square")) {
        area = w * w - M_PI / 4.0 * hole * hole;
    } else if (starts_with(t, "oct")) {
        // Area of a regular octagon from its width across the flats, about 0.8284 times the width
        // squared: 24 gives 477.2 before the void is taken off.
        area = 2.0 * (std::sqrt(2.0) - 1.0) * w * w - M_PI / 4.0 * hole * hole;
    } else if (w != 0.0 && d != 0.0) {
        area = w * d;
    } else {
        // For other types with width or depth missing, a square on the width, or on the diameter
        // when the width is zero.
        const double side = w != 0.0 ? w : D;
        area = side * side;
    }
    // Callers divide by this area, so an empty section or a void larger than the outline must
    // still give a positive number.
    return std::max(area, 1e-09);
}

// Only the exact text "US" selects the first set; any other text is read as SI.
const PrestressUnits& prestress_units(std::string_view units) { return units == "US" ? US_PRESTRESS : SI_PRESTRESS; }

double breaking_force_70(const core::Section& section, std::string_view units) {
    return core::catalog::strand_breaking_force_70(section.params, units);
}

double seventy_percent_force(const core::Section& section, std::string_view units) {
    return core::catalog::seventy_percent_prestress_force(section.params, units);
}

PrestressFigures prestress_figures(const core::Section& section, std::string_view units) {
    const PrestressUnits& u = prestress_units(units);
    PrestressFigures f;
    f.breaking_70 = breaking_force_70(section, units);
    const double loss = number_or_zero(section.params, "ps_loss_frac");
    f.force = number_or_zero(section.params, "ps_force");
    // The loss is a fraction and not a percentage: 100000 with a loss of 0.15 leaves 85000.
    f.effective = f.force * (1.0 - loss);
    const double area = concrete_area(section);
    // Pounds over square inches are psi already; kN over square millimetres need the factor 1000
    // to become MPa. 450 kN on 90000 mm² gives 5 MPa, which lies within the limits.
    f.stress = f.effective / area * (units == "US" ? 1.0 : 1000.0);
    const drawing::common::Palette& palette = drawing::common::light_palette();
    // No usable stress shows a dash and sets no colour. The limits themselves count as OK, since
    // both comparisons below are strict.
    if (std::isnan(f.stress) || f.stress <= 0.0) {
        f.status = "\u2014";
    } else if (f.stress < u.lo) {
        f.status = "too low";
        f.colour = std::string(drawing::common::C_WARN);
    } else if (f.stress > u.hi) {
        f.status = "too high";
        f.colour = palette.at("error");
    } else {
        f.status = "OK";
        f.colour = palette.at("success");
    }
    return f;
}

// --- Bars ---------------------------------------------------------------------------------

namespace {

// Bars of the first ring of a circular pattern, or every bar position of
// the grid and the manual table as the engine counts them.
long long ratio_bar_count(const core::Section& section, const std::string& pattern) {
    if (pattern == "rect" || pattern == "manual") return core::section_props::bar_count(section);
    // A fractional count is cut and not rounded, so 8.9 means 8 bars.
    const double n = std::trunc(number_or_zero(section.params, "num_bars"));
    // Must precede the cast, because converting a NaN, an infinity or a number too large for the
    // integer type is undefined.
    if (!std::isfinite(n) || n > 1e15) return 0;
    return static_cast<long long>(n);
}

}  // namespace

std::vector<std::string> reinforcement_warnings(const core::Section& section, std::string_view units,
                                                const BarLookup& bars) {
    std::vector<std::string> out;
    const Map& p = section.params;
    if (!is_one_of(WARNED_CONCRETE_TYPES, section.type_key) || core::truthy_at(p, "plain_no_rebars")) return out;
    const bool si = units == "SI";
    const std::string pattern = text_or(p, "pattern", "circle");
    const long long nb = ratio_bar_count(section, pattern);
    const std::string bundle = text_or(p, "bundle", "single");
    // Bars at each position: the bundle multiplies the steel area, not the number of positions.
    const int bn = bundle == "b2" ? 2 : bundle == "b3" ? 3 : 1;

    const std::string bs = text_or(p, "bar_size", "US Std. #8");
    double a_bar = 0.0;
    double d_bar = 0.0;
    if (bs == "custom") {
        // Custom figures are used as stored, while the table values in the other branch are in
        // inches and get converted for SI.
        a_bar = number_or_zero(p, "bar_area");
        d_bar = number_or_zero(p, "bar_dia");
    } else {
        std::optional<double> dia_in;
        try {
            a_bar = bars.area_in2(bs, 0.79) * (si ? IN2_TO_MM2 : 1.0);
            dia_in = bars.dia_in(bs);
        } catch (const core::ValueError&) {
            out.push_back("Rebar size '" + bs +
                          "' is not in the standard table or custom catalog - reinforcement checks skipped.");
            // A zero area switches the ratio check below off, so an unknown size yields this one
            // message and no made-up ratio.
            a_bar = 0.0;
            dia_in.reset();
        }
        d_bar = dia_in.value_or(1.0) * (si ? 25.4 : 1.0);
    }
    std::optional<double> tr_in;
    try {
        tr_in = bars.dia_in(text_or(p, "tr_bar_size", "US Std. #4"));
    } catch (const core::ValueError&) {
    }
    // A tie size that cannot be looked up counts as half an inch, or 12.7 mm, without a message of
    // its own.
    const double tr_dia = tr_in.value_or(0.5) * (si ? 25.4 : 1.0);
    const double ag = concrete_area(section);
    const long long nb2 =
        pattern == "circle" ? core::section_props::detail::second_ring_count(section.type_key, p) : 0;

    if (nb > 0 && ag > 0.0 && a_bar > 0.0) {
        // Twelve single bars of 0.79 in² in a round column of 36 in give 100 × 9.48 / 1017.88 =
        // 0.93%, which draws the caution; in 2-bar bundles they give 1.86% and no message.
        const double rho = 100.0 * static_cast<double>(nb + nb2) * bn * a_bar / ag;
        const std::string shown = qstd(drawing::common::fmt_num(rho, ".2f"));
        if (rho < 0.5) {
            out.push_back("Percentage of longitudinal reinforcement \u03C1 = " + shown +
                          "% is less than the minimum of 0.5%.");
        } else if (rho < 0.95) {
            out.push_back("Caution: percentage of longitudinal reinforcement \u03C1 = " + shown +
                          "% is between 0.5% and 0.95%.");
        } else if (rho > 8.0) {
            out.push_back("Percentage of longitudinal reinforcement \u03C1 = " + shown +
                          "% exceeds the maximum of 8%.");
        }
    }

    const double agg = number_or_zero(p, "agg_max");
    // The spacing is measured along a ring, so it needs a circular pattern and at least two bars.
    if (nb >= 2 && agg > 0.0 && pattern == "circle") {
        const double outer = section.type_key == "rect_concrete"
                                 ? std::min(number_or_zero(p, "width"), number_or_zero(p, "depth"))
                                 : number_or_zero(p, "diameter");
        const double r = outer / 2.0;
        // Radius to the bar centres: a diameter of 36, cover 2, tie 0.5 and bar 1 leave 18 - 2 -
        // 0.5 - 0.5 = 15. If nothing is left, the check is passed over.
        const double r_ring = r - number_or_zero(p, "cover") - tr_dia - d_bar / 2.0;
        if (r_ring > 0.0) {
            // Straight distance between neighbouring bar centres less the steel between them, two
            // bar diameters for bundles. Twelve bars at radius 15 are 7.76 apart, so 6.76 is clear
            // for single bars; aggregate of 1 needs 5 and passes, 1.5 needs 7.5 and warns.
            const double clear =
                2.0 * r_ring * std::sin(M_PI / static_cast<double>(nb)) - d_bar * (bn > 1 ? 2.0 : 1.0);
            if (clear < 5.0 * agg) {
                const std::string unit = si ? "mm" : "in";
                out.push_back("Clear bar spacing " + qstd(drawing::common::fmt_num(clear, ".2f")) + " " + unit +
                              " is less than 5 \u00D7 the maximum aggregate size (" +
                              qstd(drawing::common::fmt_num(5.0 * agg, ".2f")) + " " + unit +
                              "); concrete may not flow through the cage.");
            }
        }
    }
    return out;
}

std::string warning_text(const std::vector<std::string>& messages) {
    std::string out;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) out += '\n';
        out += "\u26A0  " + messages[i];
    }
    return out;
}

// --- OK messages ----------------------------------------------------------------------

std::vector<int> empty_thrust_entries(const Value& thrusts) {
    std::vector<int> out;
    if (!thrusts.is_list()) return out;
    const core::List& entries = thrusts.as_list();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Value& e = entries[i];
        // An entry needs a second element that is not blank. The numbers returned start at 1, as
        // the message shows them: if only the second entry lacks its curve, the result holds 2.
        const bool empty = !e.is_list() || e.as_list().size() < 2 || core::is_blank(&e.as_list()[1]);
        if (empty) out.push_back(static_cast<int>(i) + 1);
    }
    return out;
}

std::string empty_thrusts_message(const std::vector<int>& entries) {
    std::string list;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) list += ", ";
        list += "#" + std::to_string(entries[i]);
    }
    return "Each axial thrust needs a bending curve before you can continue.\n\nNo curve data for axial thrust " +
           list + ". Select each thrust and enter its curve points, or remove the empty thrust.";
}

std::string required_fields_list(const std::vector<std::string>& labels) {
    constexpr std::size_t SHOWN = 12;
    std::string out;
    for (std::size_t i = 0; i < labels.size() && i < SHOWN; ++i) {
        if (i > 0) out += '\n';
        out += "  \u2022 " + labels[i];
    }
    // Fifteen labels show the first twelve and then "(+3 more)".
    if (labels.size() > SHOWN) out += "\n  \u2022 (+" + std::to_string(labels.size() - SHOWN) + " more)";
    return out;
}

std::string required_fields_message(const std::vector<std::string>& labels) {
    return "These required values are still zero:\n\n" + required_fields_list(labels) +
           "\n\nThe analysis may fail or return zero stiffness. Save anyway?";
}

std::string bar_count_message(int index) {
    return "Section " + std::to_string(index + 1) +
           ": the number of bars must be greater than zero.\n\nEnter the number of bars, or check "
           "\u201CPlain Concrete \u2013 No Rebars\u201D.";
}

// --- Frame texts -----------------------------------------------------------------------

double other_sections_length(int index, int n_sections, std::optional<double> total_length,
                             const core::Section& section) {
    double own = 0.0;
    // An index past the last section marks one not yet part of the total, so nothing is taken off.
    // Otherwise a total of 30 with an own length of 10 leaves 20.
    if (index < n_sections) own = number_or_zero(section.params, "length");
    const double total = total_length.value_or(0.0);
    return std::max(0.0, total - own);
}

std::string table_tab_title(std::string_view title) {
    // Decoded first so that the cut at 26 counts characters and not UTF-8 bytes. "Moment (kip-ft)"
    // becomes "Moment".
    const QString whole = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    return whole.section(u'(', 0, 0).trimmed().left(26).toStdString();
}

std::optional<bool> custom_bar_manual_flag(const Map& p) {
    const Value* size = p.get("bar_size");
    if (size == nullptr || !size->is_text() || size->as_text() != "custom") return std::nullopt;
    const double area = number_or_zero(p, "bar_area");
    const double dia = number_or_zero(p, "bar_dia");
    const double circle = M_PI * dia * dia / 4.0;
    // The tight tolerance accepts an area that EditCommit::fill_custom_bar_area() worked out from
    // the diameter, but not a typed one: 0.79 for a diameter of 1 is no match for 0.785398.
    const bool close = std::fabs(area - circle) <= 1e-10 * std::max(std::fabs(area), std::fabs(circle));
    // A value is returned when the flag is missing or a positive area contradicts the diameter:
    // true for any non-zero area, false for none. No value means the stored flag can stand.
    if (!p.contains("bar_area_manual") || (area > 0.0 && !close)) return area != 0.0;
    return std::nullopt;
}

}  // namespace kelvara::ui::dialogs::section_editor

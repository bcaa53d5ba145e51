// How stored values reach the report's page: unit suffixes for headers and
// labels, depth cells in the depth display unit, moment-curvature values in
// their display units, flags as words, values with their unit, and the head
// reactions of the stiffness table. One ReportUnits is made per build, over
// the project's unit system, so two reports built one after the other never
// mix suffixes or factors.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/value.h"
#include "reports/content/report_model.h"

namespace kelvara::reports {

class ReportUnits {
public:
    // units: "SI" or "US"; decimal_point: the separator of every number
    // cell made through these helpers.
    explicit ReportUnits(std::string units, std::string decimal_point);
    // With the system's decimal separator.
    explicit ReportUnits(std::string units);

    const std::string& system() const { return units_; }
    const std::string& decimal_point() const { return point_; }
    // The factor of a stored depth on the page: 1 in SI; US depths are
    // stored in inches and shown in feet.
    double depth_factor() const { return depth_factor_; }

    // " (m)" for a quantity with a suffix, ready to append to a label; the
    // empty text for a quantity without one or an unknown key.
    std::string header_suffix(std::string_view quantity) const;
    // The bare suffix, without blank or parentheses.
    std::string suffix(std::string_view quantity) const;

    // number_cell with this report's decimal separator.
    Cell number(const core::Value& v, int digits = 6) const;
    Cell number(double v, int digits = 6) const;

    // A depth or pile length in the depth display unit. A value that does
    // not read as a number (none, a list, a non-numeric text) is printed as
    // number() prints it: none as the empty text, a text unchanged.
    Cell depth(const core::Value& v) const;

    // A moment-curvature quantity (force_k, moment_k, ei_k, stress_k) in its
    // display unit (kips in US); a value that is no number is printed as
    // number() prints it.
    Cell display(const core::Value& v, std::string_view quantity) const;

    // The printed number followed by a blank and the unit, blanks around
    // the whole removed: an empty unit leaves the number alone, none leaves
    // the unit alone.
    std::string value_text(const core::Value& v, std::string_view unit) const;

private:
    std::string units_;
    std::string point_;
    double depth_factor_;
};

// "yes" when the value is true by the usual truth rule (a true flag, a
// non-zero number, a non-empty text or collection), else "no"; none is "no".
std::string yes_no(const core::Value& v);

// The head reaction of one stiffness term: |a * b|, or none when either is
// none. A value present that does not read as a number stops the build
// (ValueError for a text, TypeError for another kind).
std::optional<double> head_reaction(const core::Value& a, const core::Value& b);

// The pile-head load case's head condition, by load type 1 to 5: its label
// ("V + M", ...) and the units of its first and second value. Other load
// types have no label (the caller prints the stored type) and empty units.
struct HeadCondition {
    std::optional<std::string> label;
    std::string unit1;
    std::string unit2;
};
HeadCondition head_condition(const ReportUnits& units, std::int64_t load_type);

}  // namespace kelvara::reports

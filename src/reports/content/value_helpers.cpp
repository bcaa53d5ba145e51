/*
 * Formats stored values for the report's cells and sentences, and derives the pile-head texts and
 * reactions that sections share. ReportUnits holds the unit system and the decimal mark, and its
 * number methods are the one route to a numeric cell, so depth, display and value_text all format
 * alike. The free functions keep no state.
 */
#include "reports/content/value_helpers.h"

#include <cmath>

#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/units/units.h"

namespace kelvara::reports {

// The factor is computed from units_, not from the parameter that was moved away. Members are
// initialised in the order of their declaration, so units_ has to be declared before
// depth_factor_.
ReportUnits::ReportUnits(std::string units, std::string decimal_point)
    : units_(std::move(units)),
      point_(std::move(decimal_point)),
      depth_factor_(core::units::unit_display_factor(units_, "depth")) {}

ReportUnits::ReportUnits(std::string units) : ReportUnits(std::move(units), core::system_decimal_point()) {}

std::string ReportUnits::header_suffix(std::string_view quantity) const {
    const std::string s = suffix(quantity);
    return s.empty() ? std::string() : " (" + s + ")";
}

std::string ReportUnits::suffix(std::string_view quantity) const { return core::units::u(units_, quantity); }

Cell ReportUnits::number(const core::Value& v, int digits) const { return number_cell(v, digits, point_); }

Cell ReportUnits::number(double v, int digits) const { return number_cell(v, digits, point_); }

Cell ReportUnits::depth(const core::Value& v) const {
    // A value that cannot be read as a number is passed on unscaled instead of failing the report.
    double x = 0.0;
    try {
        x = core::py_float(v);
    } catch (const core::ValueError&) {
        return number(v);
    } catch (const core::TypeError&) {
        return number(v);
    }
    return number(x * depth_factor_);
}

Cell ReportUnits::display(const core::Value& v, std::string_view quantity) const {
    // A flag counts as a whole number here; to_display leaves it unchanged.
    if (v.is_number() || v.is_bool()) return number(core::units::to_display(units_, quantity, v));
    return number(v);
}

std::string ReportUnits::value_text(const core::Value& v, std::string_view unit) const {
    // With an empty unit the joining space would be left at the end; strip removes it.
    return std::string(core::strip(cell_text(number(v)) + " " + std::string(unit)));
}

std::string yes_no(const core::Value& v) { return core::truthy(v) ? "yes" : "no"; }

std::optional<double> head_reaction(const core::Value& a, const core::Value& b) {
    // A none on either side means there is no reaction, which differs from a reaction of zero.
    if (a.is_none() || b.is_none()) return std::nullopt;
    return std::fabs(core::py_float(a) * core::py_float(b));
}

// Gives the label and the units of the two prescribed head values: type 2 yields "V + slope" with
// force and "rad". An unknown type yields an empty record.
HeadCondition head_condition(const ReportUnits& units, std::int64_t load_type) {
    const std::string force = units.suffix("force");
    const std::string moment = units.suffix("moment");
    const std::string length = units.suffix("length");
    switch (load_type) {
        case 1:
            return {"V + M", force, moment};
        case 2:
            return {"V + slope", force, "rad"};
        case 3:
            return {"V + rot. stiffness", force, moment + "/rad"};
        case 4:
            return {"y + M", length, moment};
        case 5:
            return {"y + slope", length, "rad"};
        default:
            return {};
    }
}

}  // namespace kelvara::reports

/*
 * Holds the fixed table of report sections and converts values to table cells and cells to text.
 * Every number_cell overload ends in the one taking a double and a separator, except where a value
 * is no number, so rounding and special values are decided in one place. The variant alternative
 * chosen there is what cell_text and is_number_cell later go by.
 */
#include "reports/content/report_model.h"

#include <cmath>
#include <optional>

#include "core/base/display_number.h"
#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"

namespace kelvara::reports {

namespace {

// The order of entries is the report order. An entry too many does not compile, but one too few
// would leave a blank section with an empty key at the end.
constexpr std::array<ReportSectionInfo, REPORT_SECTION_COUNT> SECTIONS = {{
    {"project", "Project Information", false},
    {"options", "Program Options & Settings", false},
    {"sections", "Pile Sections", false},
    {"soils", "Soil Materials & Layers", false},
    {"loads", "Loading", false},
    {"special", "Special Analyses & LRFD", false},
    {"validation", "Validation & Warnings", false},
    {"mcurves", "Results \u2014 Moment-Curvature Tables", false},
    {"summary", "Results \u2014 Load Case Summary", true},
    {"profiles", "Results \u2014 Response Profiles per Load Case", true},
    {"pycurves", "Results \u2014 Generated p-y Curves", false},
}};

}  // namespace

// A Num gives its already rounded text, while a bare double is printed in full.
std::string cell_text(const Cell& cell) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const Num& n) const { return n.text; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double x) const { return core::repr_float(x); }
    };
    return std::visit(Visitor{}, cell);
}

// NaN and infinities count as text here, because number_cell stores their symbols as strings.
bool is_number_cell(const Cell& cell) {
    return std::holds_alternative<Num>(cell) || std::holds_alternative<std::int64_t>(cell) ||
           std::holds_alternative<double>(cell);
}

std::string_view block_kind(const Block& block) {
    struct Visitor {
        std::string_view operator()(const Paragraph&) const { return "p"; }
        std::string_view operator()(const Heading&) const { return "h"; }
        std::string_view operator()(const Table&) const { return "table"; }
        std::string_view operator()(const Image&) const { return "image"; }
    };
    return std::visit(Visitor{}, block);
}

const std::array<ReportSectionInfo, REPORT_SECTION_COUNT>& report_sections() { return SECTIONS; }

// The returned view points into string literals, so it stays valid for the whole run.
std::string_view report_section_title(std::string_view key) {
    for (const ReportSectionInfo& s : SECTIONS)
        if (s.key == key) return s.title;
    throw core::ValueError("unknown report section: " + core::repr_text(key));
}

Cell number_cell(double v, int digits, std::string_view decimal_point) {
    if (std::isnan(v)) return std::string("\u2014");
    if (std::isinf(v)) return std::string(v > 0 ? "\u221E" : "\u2212\u221E");
    // A negative zero (a value typed as -0, a reaction where the soil gives
    // none) is the zero every other view shows, never "-0".
    if (v == 0.0) v = 0.0;
    // The raw value stays unrounded beside the text; 6 digits make the format ".6g".
    return Num{v, core::display_number(v, "." + std::to_string(digits) + "g", decimal_point)};
}

// The numeric reading comes first, so a text such as "2.5" becomes a Num. None becomes an empty
// string, not the empty alternative of Cell.
Cell number_cell(const core::Value& v, int digits, std::string_view decimal_point) {
    if (const std::optional<double> x = core::as_double(v)) return number_cell(*x, digits, decimal_point);
    if (v.is_none()) return std::string();
    return core::str(v);
}

// Rounding from raw avoids rounding twice: 2.4499 shown as 2.45 still gives 2.4 at two digits, not
// 2.5.
Cell number_cell(const Num& v, int digits, std::string_view decimal_point) {
    return number_cell(v.raw, digits, decimal_point);
}

Cell number_cell(const core::Value& v, int digits) {
    return number_cell(v, digits, core::system_decimal_point());
}

Cell number_cell(double v, int digits) { return number_cell(v, digits, core::system_decimal_point()); }

Cell number_cell(const Num& v, int digits) { return number_cell(v.raw, digits, core::system_decimal_point()); }

}  // namespace kelvara::reports

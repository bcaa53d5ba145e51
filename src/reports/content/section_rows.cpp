/*
 * Reads a section's loosely typed parameter map, where an entry may be missing, blank or of the
 * wrong kind, and turns it into report rows and tables. For the options, on/off entries are read
 * with a default for a missing key, and the equivalent diameter is printed as a note, one value or
 * a top and bottom pair, depending on the type and shape of the section. For the bending data, a
 * nested list of thrusts, curves and points is walked and unusable items are passed over. Both
 * entry points only read the section and keep nothing between calls, so either may be called first
 * or alone.
 */
#include "reports/content/section_rows.h"

#include <algorithm>
#include <optional>

#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/section_props/constants.h"
#include "core/section_props/elastic_shape.h"
#include "core/section_props/nonlinear_gate.h"
#include "core/units/units.h"

namespace kelvara::reports {

namespace {

using core::List;
using core::Map;
using core::Value;

// The fallback applies only when the key is missing. A key that is present is judged by truthy,
// whatever it holds, even where the fallback is true.
bool flag(const Map& p, std::string_view key, bool absent) {
    const Value* v = p.get(key);
    return v ? core::truthy(*v) : absent;
}

// A stored length where a missing or empty entry means 0; nullopt when the
// entry does not read as a number.
std::optional<double> length_or_zero(const Map& p, std::string_view key) {
    const Value* v = p.get(key);
    if (!v || v->is_none() || (v->is_text() && v->as_text().empty())) return 0.0;
    return core::as_double(*v);
}

// A value that reads as a number is converted to the display unit for small lengths before
// formatting. Anything else is handed to units.number as stored, with no conversion.
Cell diameter_cell(const Value& v, const ReportUnits& units) {
    if (const std::optional<double> x = core::as_double(v))
        return units.number(core::units::to_display(units.system(), "length_small", *x));
    return units.number(v);
}

// Only shapes whose equivalent diameter the analysis runs from top to
// bottom print the pair; the others print the one value the analysis uses.
bool tapered_diameter(const core::project::Section& sec) {
    // The type is tested first because the pair of diameters matters for these two elastic types
    // only; a bottom value stored with another type is ignored.
    if (sec.type_key != "elastic" && sec.type_key != "elastic_mcap") return false;
    const Map& p = sec.params;
    const std::optional<double> bottom = length_or_zero(p, "eq_diameter_py_bottom");
    const std::optional<double> top = length_or_zero(p, "eq_diameter_py");
    // A bottom of 0, which is also what a blank entry reads as, means no taper, and equal values
    // need no pair. So 0.6 over 0.4 goes on to the shape test, while 0.6 over 0.6 or over 0 does
    // not. Writing the test as a negated "greater than" also turns away a NaN.
    if (!bottom || !top || !(*bottom > 0.0) || *bottom == *top) return false;
    const Value* shape_value = p.get("structural_shape");
    // A missing or empty shape counts as "circular", so such a section is still looked up in the
    // list instead of being turned down for want of a name.
    const std::string shape = shape_value && core::truthy(*shape_value) ? core::str(*shape_value) : "circular";
    const auto& shapes = core::section_props::TAPERED_ELASTIC_EQD_SHAPES_2026;
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

// Stands for a missing entry where a Value reference is needed, so a diameter that was never
// stored still passes through diameter_cell.
const Value NONE;

}  // namespace

std::vector<PropertyRow> section_option_rows(const core::project::Section& sec, const ReportUnits& units) {
    const Map& p = sec.params;
    std::vector<PropertyRow> rows;
    auto yes_no_cell = [](bool b) { return Cell(std::string(b ? "yes" : "no")); };
    // Softening and CALTRANS act on fibre-model bending only.
    const bool fibre = core::section_props::is_nonlinear_section(sec) && sec.type_key != "elastic" &&
                       sec.type_key != "elastic_mcap" && sec.type_key != "user_nonlinear";
    // Fibre sections show both bending options as yes or no. The other types show CALTRANS only
    // when it is switched on, with the remark that it has no effect, and do not mention softening.
    if (fibre) {
        // The defaults differ: a section that stores neither key prints "yes" for softening and
        // "no" for CALTRANS on the next row.
        rows.emplace_back("Adjust Softening of Moment Curvature", yes_no_cell(flag(p, "adjust_softening", true)));
        rows.emplace_back("Compute Equivalent Elastoplastic Moment Curvature (CALTRANS)",
                          yes_no_cell(flag(p, "caltrans_eq", false)));
    } else if (flag(p, "caltrans_eq", false)) {
        rows.emplace_back("Compute Equivalent Elastoplastic Moment Curvature (CALTRANS)",
                          std::string("yes (not used by this type)"));
    }
    if (flag(p, "estimate_resistance", false))
        rows.emplace_back("Estimate Resistance Factors and Shear Capacity", std::string("yes"));
    if (flag(p, "use_eq_diameter_py", false)) {
        const std::string label =
            "Equivalent diameter for p-y calculations" + unit_suffix(units.system(), "length_small");
        // This is tested before the diameters are read, so a stored value is not printed as if the
        // analysis used it.
        if (!core::section_props::eq_diameter_applies(sec)) {
            rows.emplace_back(label, std::string("selected, not used for this section shape"));
        } else {
            const Value* top_value = p.get("eq_diameter_py");
            Cell top = diameter_cell(top_value ? *top_value : NONE, units);
            if (tapered_diameter(sec)) {
                const Value* bottom_value = p.get("eq_diameter_py_bottom");
                rows.emplace_back(label + " \u2014 top \u2192 bottom",
                                  cell_text(top) + " \u2192 " +
                                      cell_text(diameter_cell(bottom_value ? *bottom_value : NONE, units)));
            } else {
                rows.emplace_back(label, std::move(top));
            }
        }
    }
    return rows;
}

std::vector<Table> user_bending_tables(const core::project::Section& sec, const ReportUnits& units,
                                       std::string_view prefix) {
    std::vector<Table> tables;
    if (sec.type_key != "user_nonlinear") return tables;
    const Value* thrusts = sec.params.get("mphi_thrusts");
    if (!thrusts || !thrusts->is_list()) return tables;
    const std::string& system = units.system();
    for (const Value& entry : thrusts->as_list()) {
        // An entry is a list with the thrust first and its curve second; further elements are
        // ignored.
        if (!entry.is_list() || entry.as_list().size() < 2) continue;
        const Value& curve = entry.as_list()[1];
        // A blank curve is let through and gives a table with headers and no rows, so its thrust
        // still shows. Only a non-blank value that is not a list drops the entry.
        if (!curve.is_list() && core::truthy(curve)) continue;
        Table table;
        table.title = std::string(prefix) + " \u2014 Nonlinear bending data at axial thrust " +
                      cell_text(units.number(entry.as_list()[0])) + unit_suffix(system, "force");
        table.headers = {"Curvature" + unit_suffix(system, "curvature"), "Moment" + unit_suffix(system, "moment"),
                         "Bending stiffness" + unit_suffix(system, "ei")};
        if (curve.is_list()) {
            for (const Value& point : curve.as_list()) {
                if (!point.is_list() || point.as_list().size() < 2) continue;
                const std::optional<double> phi = core::as_double(point.as_list()[0]);
                const std::optional<double> moment = core::as_double(point.as_list()[1]);
                if (!phi || !moment) continue;
                // The stiffness is the secant value, moment over curvature: 50 at 0.002 gives
                // 25000. It is worked out from the stored numbers, not the formatted ones. The
                // usual first point at zero curvature has no quotient and gets a dash.
                table.rows.push_back(Row{units.number(*phi), units.number(*moment),
                                         *phi != 0.0 ? units.number(*moment / *phi) : Cell(std::string("\u2014"))});
            }
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

}  // namespace kelvara::reports

/*
 * Turns the stored outcomes of the special analyses into chart specifications: titles, axis labels
 * with units, and series of points. Each builder looks its outcome up by kind, picks the columns
 * it needs from the rows and appends key and chart to one shared list, or appends nothing when
 * there is no data. special_result_chart_specs fetches the unit suffixes once and calls the
 * builders in the order readers see. The listing of available charts goes through the same
 * function, so it cannot disagree with what is drawn. Errors from malformed rows pass through to
 * the caller.
 */
#include "reports/content/special_charts.h"

#include <array>
#include <cmath>
#include <string>
#include <variant>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/special/buckling.h"
#include "core/special/lrfd_run.h"
#include "core/special/rows.h"
#include "core/special/shear_demand.h"
#include "core/units/units.h"
#include "reports/content/section_special_results.h"

namespace kelvara::reports {

namespace {

using core::Value;
using core::special::SpecialResultRow;
using Points = std::vector<std::pair<double, double>>;

// The first three series colours of the window's plot kit.
constexpr std::array<std::string_view, 3> COLOURS = {"#0A4D8C", "#B5462E", "#2E7D52"};

// Finds the first outcome of this kind and returns a pointer into the given collection, valid only
// as long as that lives. Null means the kind is absent or its outcome holds a type other than T;
// callers treat both as no data.
template <typename T>
const T* stored(const SpecialResults& special, std::string_view kind) {
    for (const auto& [k, outcome] : special)
        if (k == kind) return std::get_if<T>(&outcome);
    return nullptr;
}

const std::vector<SpecialResultRow>* table_of(const SpecialResults& special, std::string_view kind,
                                              std::string_view name) {
    const auto* result = stored<core::special::SpecialResult>(special, kind);
    return result != nullptr ? result->table(name) : nullptr;
}

// A row's value at a position the chart needs; a row without it is an
// error of the stored data.
const Value& at(const core::List& values, std::size_t i) {
    // For a row of two values asked for position 2, the message says it has no value 2 and that
    // its values are 0 to 1. The empty row has its own wording because size() - 1 would wrap
    // around to a huge number.
    if (i >= values.size()) {
        const std::string head = "A stored row of the special analysis results has no value " + std::to_string(i);
        throw core::IndexError(values.empty() ? head + " (it is empty)."
                                              : head + " (its values are 0 to " + std::to_string(values.size() - 1) +
                                                    ").");
    }
    return values[i];
}

double number_at(const core::List& values, std::size_t i) { return core::py_float(at(values, i)); }

// Builds a chart of one series in the first colour, with the vertical axis growing upwards;
// shear_demand_chart turns the axis over afterwards.
ChartSpec single(std::string label, std::string xlabel, std::string ylabel, std::string series, Points points) {
    return ChartSpec{std::move(label), std::move(xlabel), std::move(ylabel),
                     {ChartSeries{std::move(series), std::string(COLOURS[0]), std::move(points)}}, false};
}

// The unit texts for length, force, moment and depth, and the factor that brings stored depths
// into the depth unit. The struct is filled by position in special_result_chart_specs, so a
// changed order of the four texts would still compile and mislabel the axes.
struct Suffixes {
    std::string L, F, M, D;
    double z = 1.0;
};

// Draws two charts from the same rows, with one series for each branch that has points. A row of
// 0.5, 120, 300 gives the point (0.5, 120) on the shear chart and (0.5, 300) on the moment chart.
void pushover_charts(const SpecialResults& special, const Suffixes& u, ChartSpecs& out) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> BRANCHES = {
        {{"pinned", "Pin-head"}, {"fixed", "Fixed-head"}, {"lc1", "Load Case 1"}}};
    // position is the column plotted upwards; column 0, the deflection, is the horizontal value of
    // both charts. unit_of is a tag that is resolved to a suffix further down.
    const struct {
        std::string_view key, label, ylabel, unit_of;
        std::size_t position;
    } charts[] = {
        {"pushover_shear", "Pushover Shear Force vs. Deflection", "Pile-head Shear (", "F", 1},
        {"pushover_moment", "Pushover Moment vs. Deflection", "Maximum Moment (", "M", 2},
    };
    for (const auto& c : charts) {
        std::vector<ChartSeries> series;
        for (std::size_t b = 0; b < BRANCHES.size(); ++b) {
            Points points;
            // A branch without a table leaves points empty and is left out of the chart instead of
            // appearing as an empty series.
            if (const auto* rows = table_of(special, "pushover", BRANCHES[b].first))
                for (const SpecialResultRow& r : *rows)
                    points.emplace_back(number_at(r.values(), 0), number_at(r.values(), c.position));
            // The colour belongs to the branch, whatever branches are present.
            if (!points.empty())
                series.push_back({std::string(BRANCHES[b].second), std::string(COLOURS[b % COLOURS.size()]),
                                  std::move(points)});
        }
        if (series.empty()) continue;
        const std::string& unit = c.unit_of == "F" ? u.F : u.M;
        out.emplace_back(std::string(c.key), ChartSpec{std::string(c.label), "Pile-head Deflection (" + u.L + ")",
                                                       std::string(c.ylabel) + unit + ")", std::move(series), false});
    }
}

// Plots pile-head deflection against thrust. If no step converged there are no points, and the
// chart is not offered at all.
void buckling_chart(const SpecialResults& special, const Suffixes& u, ChartSpecs& out) {
    const auto* result = stored<core::special::BucklingResult>(special, "buckling");
    if (result == nullptr) return;
    Points points;
    for (const SpecialResultRow& r : result->curve) {
        detail::expect_row_size(r.size(), 4);
        // Steps that did not converge are left out here, although the results table in the report
        // lists them.
        if (core::truthy(r[3])) points.emplace_back(core::py_float(r[0]), core::py_float(r[1]));
    }
    if (points.empty()) return;
    out.emplace_back("buckling", single("Pile Buckling Analysis", "Axial Thrust (" + u.F + ")",
                                        "Pile-head Deflection (" + u.L + ")", "Pile-head deflection", std::move(points)));
}

// Plots pile-head deflection against pile length. A row must have five values, and it is drawn
// only if the fifth is truthy.
void varlen_chart(const SpecialResults& special, const Suffixes& u, ChartSpecs& out) {
    const auto* rows = stored<std::vector<core::special::TableEntry>>(special, "varlen");
    if (rows == nullptr) return;
    Points points;
    for (const core::special::TableEntry& entry : *rows) {
        const core::List& r = core::special::detail::entry_values(entry);
        detail::expect_row_size(r.size(), 5);
        // Only the length is multiplied by the depth factor; the deflection is plotted as stored.
        if (core::truthy(r[4])) points.emplace_back(core::py_float(r[0]) * u.z, core::py_float(r[1]));
    }
    if (points.empty()) return;
    out.emplace_back("varlen", single("Top Deflection vs. Pile Length", "Pile Length (" + u.D + ")",
                                      "Pile-head Deflection (" + u.L + ")", "Pile-head deflection", std::move(points)));
}

void shear_demand_chart(const SpecialResults& special, const Suffixes& u, ChartSpecs& out) {
    const auto* result = stored<core::special::ShearDemandResult>(special, "sheardemand");
    if (result == nullptr) return;
    Points points;
    for (const SpecialResultRow& r : result->rows) {
        // A row that says nothing of convergence counts as converged.
        const core::special::ExtraValue* flag = r.get_extra("converged");
        // The extra may be missing or may hold something other than a Value. Both leave v null,
        // and the row is kept.
        const Value* v = flag != nullptr ? std::get_if<Value>(flag) : nullptr;
        if (v != nullptr && !core::truthy(*v)) continue;
        // The demand, value 6, runs across and the depth, value 0, runs up the chart, so the depth
        // factor belongs to the second coordinate.
        points.emplace_back(number_at(r.values(), 6), number_at(r.values(), 0) * u.z);
    }
    if (points.empty()) return;
    ChartSpec spec = single("Shear Demand vs. Depth", "Shear Demand (" + u.F + ")", "Depth (" + u.D + ")",
                            "Shear at slip depth", std::move(points));
    // Makes depth grow downwards, with the pile head at the top.
    spec.invert_y = true;
    out.emplace_back("sheardemand", std::move(spec));
}

// Draws up to eight curves from two tables. Rows of "k22" hold y, K22 and K32; rows of "k23" hold
// the rotation, K23 and K33. Position 1 is therefore a force term and position 2 a moment term in
// both.
void stiffness_charts(const SpecialResults& special, const Suffixes& u, ChartSpecs& out) {
    const struct {
        std::string_view key, title;
        bool deflection;  // the "k22" rows (deflection steps), else the "k23" rows (rotation steps)
        std::size_t position;
        char source;  // 'a': against the displacement; 'V', 'M': against the head shear or moment
    } curves[] = {
        {"k22_y", "K22 vs. Deflection", true, 1, 'a'}, {"k32_y", "K32 vs. Deflection", true, 2, 'a'},
        {"k23_r", "K23 vs. Rotation", false, 1, 'a'},  {"k33_r", "K33 vs. Rotation", false, 2, 'a'},
        {"k22_v", "K22 vs. Shear", true, 1, 'V'},      {"k23_v", "K23 vs. Shear", false, 1, 'V'},
        {"k32_m", "K32 vs. Moment", true, 2, 'M'},     {"k33_m", "K33 vs. Moment", false, 2, 'M'},
    };
    for (const auto& c : curves) {
        const auto* rows = table_of(special, "stiffness", c.deflection ? "k22" : "k23");
        if (rows == nullptr || rows->empty()) continue;
        Points points;
        for (const SpecialResultRow& r : *rows) {
            const double a = number_at(r.values(), 0);
            const double k = number_at(r.values(), c.position);
            // For the curves against shear or moment, the horizontal value is the reaction itself,
            // stiffness times displacement: K22 = 2000 at y = 0.01 is drawn at (20, 2000). The
            // product keeps its sign.
            points.emplace_back(c.source == 'a' ? a : k * a, k);
        }
        std::string xlabel = c.deflection ? "Pile-head Deflection (" + u.L + ")" : "Pile-head Rotation (rad)";
        // The column gives the numerator and the table the denominator: K32 is position 2 of a
        // deflection table, so its unit is moment over length, while K23 is force per radian.
        const std::string unit = (c.position == 1 ? u.F : u.M) + (c.deflection ? "/" + u.L : "/rad");
        // Replaces the displacement label chosen above, since these curves no longer have the
        // displacement on the horizontal axis.
        if (c.source == 'V') xlabel = "Pile-head Shear (" + u.F + ")";
        if (c.source == 'M') xlabel = "Pile-head Moment (" + u.M + ")";
        // Takes the title up to its first space, so "K22 vs. Deflection" gives "K22" for the axis
        // and the series name. Each title must therefore begin with the name of its term.
        const std::string name(c.title.substr(0, c.title.find(' ')));
        out.emplace_back(std::string(c.key),
                         single(std::string(c.title), std::move(xlabel), name + " (" + unit + ")", name, std::move(points)));
    }
}

void lrfd_charts(const SpecialResults& special, const Suffixes& u, ChartSpecs& out) {
    const auto* records = stored<std::vector<core::special::CombinationRecord>>(special, "lrfd");
    if (records == nullptr || records->empty()) return;
    // Pointers to members let one loop serve both charts. The demand is a plain number, but the
    // capacity is optional and may be missing from single records.
    const struct {
        std::string_view key, label;
        double core::special::CombinationRecord::*developed;
        std::optional<double> core::special::CombinationRecord::*capacity;
        const std::string* unit;
    } charts[] = {
        {"lrfd_moment", "LRFD Moment Demand vs. Capacity", &core::special::CombinationRecord::dev_moment,
         &core::special::CombinationRecord::phiMn, &u.M},
        {"lrfd_shear", "LRFD Shear Demand vs. Capacity", &core::special::CombinationRecord::dev_shear,
         &core::special::CombinationRecord::phiVn, &u.F},
    };
    for (const auto& c : charts) {
        Points demand, capacity;
        double n = 0.0;
        for (const core::special::CombinationRecord& r : *records) {
            // Counts each record, with or without a capacity, so both series share the same
            // numbering. If the second of three records has no capacity, its points lie at 1 and 3
            // and still face the right demands.
            n += 1.0;
            // The size of the demand is plotted, so that a negative moment or shear can be
            // compared with the capacity on the same side of the axis.
            demand.emplace_back(n, std::fabs(r.*c.developed));
            if (const std::optional<double>& cap = r.*c.capacity) capacity.emplace_back(n, *cap);
        }
        std::vector<ChartSeries> series{{"Developed demand", std::string(COLOURS[0]), std::move(demand)}};
        if (!capacity.empty()) series.push_back({"Factored capacity", std::string(COLOURS[1]), std::move(capacity)});
        out.emplace_back(std::string(c.key), ChartSpec{std::string(c.label), "Load Combination",
                                                       "Demand / Capacity (" + *c.unit + ")", std::move(series), false});
    }
}

}  // namespace

ChartSpecs special_result_chart_specs(std::string_view units, const SpecialResults* special) {
    ChartSpecs out;
    if (special == nullptr || special->empty()) return out;
    // Filled by position, in the order in which Suffixes declares its members.
    const Suffixes u{core::units::u(units, "length"), core::units::u(units, "force"), core::units::u(units, "moment"),
                     core::units::u(units, "depth"), core::units::unit_display_factor(units, "depth")};
    // The order of these calls is the order of the returned list, which the header promises to
    // callers.
    pushover_charts(*special, u, out);
    buckling_chart(*special, u, out);
    varlen_chart(*special, u, out);
    shear_demand_chart(*special, u, out);
    stiffness_charts(*special, u, out);
    lrfd_charts(*special, u, out);
    return out;
}

// Builds the complete charts and keeps only key and title. Listing therefore fails on the same
// malformed rows as drawing does.
std::vector<std::pair<std::string, std::string>> available_special_result_kinds(std::string_view units,
                                                                                const SpecialResults* special) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [key, spec] : special_result_chart_specs(units, special)) out.emplace_back(key, spec.label);
    return out;
}

}  // namespace kelvara::reports

/*
 * Prints one pile solution as a table with a row for each printed node. Headers and cells are
 * built by two separate runs of code under the same narrow and stress conditions, so a column
 * added to one must be added to the other at the same place. Missing data is handled in two ways:
 * optional columns go through OptionalColumn and print an empty cell, while required ones throw a
 * ValueError that names the node.
 */
#include "reports/content/profile_table.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"

namespace kelvara::reports {

namespace {

// A per-node sequence that may be missing or shorter than the node count.
class OptionalColumn {
public:
    // A default-made column is absent and gives an empty cell at every index.
    OptionalColumn() = default;
    explicit OptionalColumn(std::vector<core::Value> values) : values_(std::move(values)), present_(true) {}

    Cell at(std::size_t i, const ReportUnits& units) const {
        if (!present_ || i >= values_.size()) return std::string();
        return units.number(values_[i]);
    }

private:
    std::vector<core::Value> values_;
    bool present_ = false;
};

std::vector<core::Value> as_values(const std::vector<double>& xs) { return {xs.begin(), xs.end()}; }

// Anything but a list counts as absent, including a null pointer from a failed lookup.
OptionalColumn column_of(const core::Value* v) {
    if (v == nullptr || v->is_none()) return {};
    if (v->is_list()) return OptionalColumn(v->as_list());
    return {};
}

}  // namespace

std::int64_t print_step(const core::Value& print_increment) {
    const double x = core::py_float(print_increment);
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(x)) throw core::ValueError("print increment: " + core::repr(print_increment) + " is not a number");
    // 2.7 gives 2, while 0.4 and -3 give 1.
    if (x < 1.0) return 1;
    // The limit lies just under the largest 64-bit integer, about 9.22e18, beyond which the cast
    // is undefined. Positive infinity is stopped here as well.
    if (x >= 9.2e18) throw core::ValueError("print increment: " + core::repr(print_increment) + " is out of range");
    return static_cast<std::int64_t>(x);
}

Table profile_table(const core::solver::SolveResult& sv, std::string title, std::int64_t print_increment,
                    bool narrow, const ReportUnits& units, double depth_factor) {
    const std::size_t n = sv.depth.size();
    // The increment is clamped again because this function can be called without print_step. A
    // step of 0 would keep the node loop below from ending.
    const std::size_t step = static_cast<std::size_t>(std::max<std::int64_t>(print_increment, 1));
    const bool has_stress = !sv.stress.is_none();
    // A stress value that is present but not a list leaves this empty, and the first printed node
    // then throws.
    const std::vector<core::Value> stress = sv.stress.is_list() ? sv.stress.as_list() : std::vector<core::Value>{};

    const OptionalColumn stiffness = column_of(sv.info.get("R_matriks"));
    const OptionalColumn distributed = sv.w_dist ? OptionalColumn(as_values(*sv.w_dist)) : OptionalColumn();
    // The soil modulus times the pile length a printed node stands for:
    // the increment times the print step, halved at the head and the tip.
    OptionalColumn spring;
    if (!sv.es.empty() && n > 0) {
        // With h = 0.5 and a step of 2, H is 1.0: an inner node gets es * 1.0, the first and last
        // es * 0.5. Values are made for the skipped nodes too, so that the column can be read by
        // node index.
        const double H = sv.h * static_cast<double>(step);
        std::vector<core::Value> values;
        for (std::size_t i = 0; i < n && i < sv.es.size(); ++i)
            values.emplace_back(sv.es[i] * ((i == 0 || i == n - 1) ? 0.5 * H : H));
        spring = OptionalColumn(std::move(values));
    }

    Table table;
    table.title = std::move(title);
    auto label = [&](std::string text, std::string_view quantity) { return text + units.header_suffix(quantity); };
    table.headers = {label("Depth", "depth"), label("y", "length"), label("Moment", "moment"), label("Shear", "force"),
                     "Slope (rad)"};
    if (has_stress) table.headers.push_back(label("Total stress", "stress"));
    if (!narrow) table.headers.push_back(label("Bending stiffness", "ei"));
    table.headers.push_back(label("Soil p", "p"));
    if (!narrow) {
        table.headers.push_back(label("Soil spr. Es*H", "stiffness"));
        table.headers.push_back(label("Distrib. lat. load", "p"));
    }

    std::vector<std::size_t> printed;
    // With 8 nodes and a step of 3 this picks 0, 3 and 6, and the next line adds 7. With 7 nodes
    // the last one is already there and is not repeated.
    for (std::size_t i = 0; i < n; i += step) printed.push_back(i);
    // The test of n comes first because back() on an empty list is undefined and n - 1 would wrap.
    // A solution without nodes gives a table of headers alone.
    if (n > 0 && printed.back() != n - 1) printed.push_back(n - 1);

    // Node numbers in the message count from 1, while i counts from 0.
    auto per_node = [&](const std::vector<double>& xs, std::size_t i, const char* name) -> Cell {
        if (i >= xs.size())
            throw core::ValueError(std::string("response profile: the solution has no ") + name + " at node " +
                                   std::to_string(i + 1));
        return units.number(xs[i]);
    };
    for (std::size_t i : printed) {
        Row row;
        // Depth needs no length check, since its size is the node count that bounds i.
        row.push_back(units.number(sv.depth[i] * depth_factor));
        row.push_back(per_node(sv.y, i, "deflection"));
        row.push_back(per_node(sv.moment, i, "moment"));
        row.push_back(per_node(sv.shear, i, "shear"));
        row.push_back(per_node(sv.slope, i, "slope"));
        if (has_stress) {
            if (i >= stress.size())
                throw core::ValueError("response profile: the solution has no stress at node " + std::to_string(i + 1));
            row.push_back(units.number(stress[i]));
        }
        if (!narrow) row.push_back(stiffness.at(i, units));
        row.push_back(per_node(sv.soil_p, i, "soil reaction"));
        if (!narrow) {
            row.push_back(spring.at(i, units));
            row.push_back(distributed.at(i, units));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace kelvara::reports

/*
 * Stateless functions that turn columns, rows and a unit system into layout choices and chart
 * points. They hang together through the first two columns: table_has_chart() tests the pair that
 * chart_points() later draws, so a change to that choice concerns both.
 */
#include "ui/dialogs/input_data/curve_table_rules.h"

#include <algorithm>
#include <cmath>

#include "core/base/lenient.h"
#include "core/units/units.h"

namespace kelvara::ui::dialogs::input_data {

namespace {

constexpr int NO_SCREEN_WIDTH = 1600;

// A number, or a text that reads as one with a decimal point; a value that
// is no finite number cannot be charted.
std::optional<double> chart_number(const std::optional<core::Value>& v) {
    if (!v) return std::nullopt;
    // Booleans and texts go on to the conversion; values of other kinds are turned away before it.
    if (!v->is_number() && !v->is_bool() && !v->is_text()) return std::nullopt;
    const std::optional<double> d = core::number_of(*v, core::TooLarge::unreadable);
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

}  // namespace

bool table_has_chart(const std::vector<form_kit::Column>& columns) {
    return columns.size() >= 2 && form_kit::is_numeric(columns[0].kind) && form_kit::is_numeric(columns[1].kind);
}

QSize curve_table_size(std::size_t column_count, bool has_chart, std::optional<int> available_width) {
    if (column_count < 2) return {300, 380};
    if (has_chart) return {460, 420};
    const long long n = static_cast<long long>(column_count);
    const long long screen = available_width.value_or(NO_SCREEN_WIDTH);
    // The 900 bounds the limit, not the width itself. With 1600 available the limit is 1520: 2
    // columns give 400, 20 columns give 2200 cut to 1520. With 800 available the limit is 900 and
    // not 720.
    const long long width = std::min(100 * n + 200, std::max(900LL, screen - 80));
    return {static_cast<int>(width), 460};
}

QString column_title(const form_kit::Column& column, const std::string& system) {
    const QString header = QString::fromStdString(column.header);
    if (column.unit.empty()) return header;
    const std::string suffix = core::units::u(system, column.unit);
    if (suffix.empty()) return header;
    return header + QStringLiteral(" (") + QString::fromStdString(suffix) + QStringLiteral(")");
}

std::vector<std::pair<double, double>> chart_points(const form_kit::RowList& rows,
                                                    const std::vector<form_kit::Column>& columns,
                                                    const std::string& system) {
    std::vector<std::pair<double, double>> out;
    if (columns.size() < 2) return out;
    const form_kit::Column& cx = columns[0];
    const form_kit::Column& cy = columns[1];
    const double fx = core::units::unit_display_factor(system, cx.unit);
    const double fy = core::units::unit_display_factor(system, cy.unit);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<double> x = chart_number(rows.field(i, cx.attr));
        const std::optional<double> y = chart_number(rows.field(i, cy.attr));
        // A row lacking either number is dropped whole, so x and y cannot slip against each other.
        if (!x || !y) continue;
        const double sx = *x * fx, sy = *y * fy;
        // Tested again after scaling, since a finite but huge value can overflow to infinity when
        // multiplied.
        if (std::isfinite(sx) && std::isfinite(sy)) out.emplace_back(sx, sy);
    }
    // Only finite values get here, so the comparison is a valid ordering. Stability keeps a
    // vertical step such as (1, 0), (1, 5) in its table order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace kelvara::ui::dialogs::input_data

/*
 * Assembles and rescales the list of deflections stored with a curve: grid17 joins the pieces and
 * checks them, grid_value turns the result into an info value, and scale_grid later multiplies
 * that stored list.
 */
#include "core/pycurves/grid.h"

#include <cmath>

namespace kelvara::core::pycurves {

std::optional<std::vector<double>> detail::grid17(std::initializer_list<std::vector<double>> pieces) {
    std::vector<double> y;
    y.reserve(PRINT_GRID_N);
    for (const auto& piece : pieces) y.insert(y.end(), piece.begin(), piece.end());
    if (y.size() != static_cast<std::size_t>(PRINT_GRID_N)) return std::nullopt;
    // NaN compares false with any number, so v < 0.0 alone would let it pass; v != v holds only
    // for NaN.
    for (double v : y)
        if (v < 0.0 || v != v) return std::nullopt;
    if (y.back() <= 0.0) return std::nullopt;
    return y;
}

Value detail::grid_value(const std::optional<std::vector<double>>& grid) {
    if (!grid) return Value();
    List out;
    out.reserve(grid->size());
    for (double v : *grid) out.emplace_back(v);
    return Value(std::move(out));
}

void scale_grid(Map* info, std::optional<double> ym) {
    if (!info || info->empty()) return;
    Value* g = info->get("grid_cetak");
    if (!g || !g->is_list() || g->as_list().empty()) return;
    if (!ym || *ym == 0.0 || *ym == 1.0) return;
    List scaled;
    for (const Value& v : g->as_list()) scaled.emplace_back(v.to_double() * *ym);
    *g = Value(std::move(scaled));
}

}  // namespace kelvara::core::pycurves

#include "drawing/canvas/taken_areas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvara::drawing::canvas {

namespace {

// The height of a row of the file, in pixels: a label or two.
constexpr double ROW = 32.0;
// An area over more rows than this is asked every time rather than filed
// in each of them.
constexpr std::int64_t MOST_ROWS = 64;
// Beyond this many rows from the origin a row's index would lose its
// exactness; such areas are asked every time.
constexpr double FAR = 1e15;

}  // namespace

TakenAreas::TakenAreas(const std::vector<QRectF>& areas) {
    for (const QRectF& a : areas) add(a);
}

bool TakenAreas::rows_of(const QRectF& r, Rows& rows) {
    // QRectF::intersects works on the normalized extent, both edges open.
    if (!std::isfinite(r.left()) || !std::isfinite(r.right())) return false;
    return rows_between(std::min(r.top(), r.bottom()), std::max(r.top(), r.bottom()), rows);
}

bool TakenAreas::rows_between(double top, double bottom, Rows& rows) {
    if (!std::isfinite(top) || !std::isfinite(bottom)) return false;
    const double first = std::floor(top / ROW);
    const double last = std::floor(bottom / ROW);
    if (std::fabs(first) > FAR || std::fabs(last) > FAR || last - first > static_cast<double>(MOST_ROWS)) return false;
    rows = {static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)};
    return true;
}

namespace {

void insert_rising(std::vector<double>& values, double v) {
    if (std::isnan(v)) return;
    values.insert(std::upper_bound(values.begin(), values.end(), v), v);
}

}  // namespace

void TakenAreas::add(const QRectF& area) {
    const std::size_t index = areas_.size();
    areas_.push_back(area);
    if (!std::isnan(area.bottom())) {
        const auto at = std::upper_bound(bottoms_.begin(), bottoms_.end(), area.bottom(),
                                         [](double y, const Bottom& b) { return y < b.y; });
        bottoms_.insert(at, Bottom{area.bottom(), index});
    }
    insert_rising(rights_, area.right());
    Rows rows;
    if (!rows_of(area, rows)) {
        unfiled_.push_back(index);
        return;
    }
    for (std::int64_t row = rows.first; row <= rows.last; ++row) by_row_[row].push_back(index);
}

const QRectF* TakenAreas::first_hit(const QRectF& r) const {
    Rows rows;
    if (!rows_of(r, rows)) {
        const auto hit = std::find_if(areas_.begin(), areas_.end(), [this, &r](const QRectF& a) {
            ++looks_;
            return a.intersects(r);
        });
        return hit == areas_.end() ? nullptr : &*hit;
    }
    // Two areas that intersect share a point strictly inside both, whose
    // row each of them is filed in.
    std::size_t first = std::numeric_limits<std::size_t>::max();
    const auto consider = [&](std::size_t i) {
        ++looks_;
        if (i < first && areas_[i].intersects(r)) first = i;
    };
    for (const std::size_t i : unfiled_) consider(i);
    for (std::int64_t row = rows.first; row <= rows.last; ++row) {
        const auto found = by_row_.find(row);
        if (found == by_row_.end()) continue;
        for (const std::size_t i : found->second) consider(i);
    }
    return first == std::numeric_limits<std::size_t>::max() ? nullptr : &areas_[first];
}

}  // namespace kelvara::drawing::canvas

// The areas the label spacing pass keeps labels off, in the view's pixels,
// found by the rows of pixels they cover: a drawing of thousands of layers
// has as many labels, and each label asked of every area before it made the
// pass's time grow with the square of their number.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QRectF>

namespace kelvara::drawing::canvas {

class TakenAreas {
public:
    TakenAreas() = default;
    explicit TakenAreas(const std::vector<QRectF>& areas);
    void add(const QRectF& area);
    const std::vector<QRectF>& all() const { return areas_; }
    // The first area, in the order they were added, that intersects r
    // (QRectF::intersects), or null when none does.
    const QRectF* first_hit(const QRectF& r) const;

private:
    // The band of rows an area covers, when it is finite and narrow enough
    // to be filed by rows.
    struct Rows {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    static bool rows_of(const QRectF& r, Rows& rows);
    std::vector<QRectF> areas_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> by_row_;
    // The areas filed by no row, asked every time.
    std::vector<std::size_t> unfiled_;
};

}  // namespace kelvara::drawing::canvas

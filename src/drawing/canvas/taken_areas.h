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
    // Calls near(i) for the index of every area that may share a point
    // strictly inside with a rectangle lying within rows top to bottom
    // (some that do not, some more than once): those filed in these rows
    // and those filed in none; every area when the band is no number or too
    // tall to be looked up by rows.
    template <class Near>
    void for_each_near(double top, double bottom, const Near& near) const;
    // Calls near(i) for the index of every area added from the first'th on.
    template <class Near>
    void for_each_since(std::size_t first, const Near& near) const {
        for (std::size_t i = first; i < areas_.size(); ++i) {
            ++looks_;
            near(i);
        }
    }
    // Every area's QRectF::bottom(), with the area's index, and right() in
    // rising order, those that are no number left out.
    struct Bottom {
        double y;
        std::size_t area;
    };
    const std::vector<Bottom>& bottoms() const { return bottoms_; }
    const std::vector<double>& rights() const { return rights_; }
    // How many areas first_hit and the for_each calls have looked at: the work
    // of the pass that asks them.
    std::size_t looks() const { return looks_; }

private:
    // The band of rows an area covers, when it is finite and narrow enough
    // to be filed by rows.
    struct Rows {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    static bool rows_of(const QRectF& r, Rows& rows);
    static bool rows_between(double top, double bottom, Rows& rows);
    std::vector<QRectF> areas_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> by_row_;
    // The areas filed by no row, asked every time.
    std::vector<std::size_t> unfiled_;
    std::vector<Bottom> bottoms_;
    std::vector<double> rights_;
    mutable std::size_t looks_ = 0;
};

template <class Near>
void TakenAreas::for_each_near(double top, double bottom, const Near& near) const {
    Rows rows;
    const auto look = [&](std::size_t i) {
        ++looks_;
        near(i);
    };
    if (!rows_between(top, bottom, rows)) {
        for (std::size_t i = 0; i < areas_.size(); ++i) look(i);
        return;
    }
    for (const std::size_t i : unfiled_) look(i);
    for (std::int64_t row = rows.first; row <= rows.last; ++row) {
        const auto found = by_row_.find(row);
        if (found == by_row_.end()) continue;
        for (const std::size_t i : found->second) look(i);
    }
}

}  // namespace kelvara::drawing::canvas

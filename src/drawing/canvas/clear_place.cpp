#include "drawing/canvas/clear_place.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvara::drawing::canvas {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
// Up to this many lefts a row asks each of its areas in turn.
constexpr std::size_t FEW_LEFTS = 8;

// The label at (left, top), kept LABEL_GAP from what it must clear.
QRectF kept_apart(double left, double top, const QRectF& from) {
    return QRectF(left, top, from.width(), from.height()).adjusted(-LABEL_GAP, -LABEL_GAP, LABEL_GAP, LABEL_GAP);
}

bool finite_rect(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

}  // namespace

namespace {

// From the edge at `at` to the one `size` away, the smaller first.
Extent extent_of(double at, double size) {
    Extent e{at, at};
    if (size < 0)
        e.lo += size;
    else
        e.hi += size;
    return e;
}

}  // namespace

Extent across(const QRectF& r) { return extent_of(r.x(), r.width()); }

Extent down(const QRectF& r) { return extent_of(r.y(), r.height()); }

bool overlap(const Extent& a, const Extent& b) {
    if (a.lo == a.hi || b.lo == b.hi) return false;
    return !(a.lo >= b.hi || b.lo >= a.hi);
}

bool clear_of(const QRectF& r, const TakenAreas& taken) {
    return taken.first_hit(r.adjusted(-LABEL_GAP, -LABEL_GAP, LABEL_GAP, LABEL_GAP)) == nullptr;
}

std::optional<QRectF> first_clear_of_every_place(const QRectF& from, double max_left, const TakenAreas& taken,
                                                 const QRectF& room) {
    // The first place tried is where the label stands: every other lies
    // lower or further right. Most labels stay there.
    if (from.top() + from.height() > room.bottom()) return std::nullopt;
    if (!(from.left() + from.width() > room.right()) && clear_of(from, taken)) return from;
    std::vector<double> tops = {from.top()};
    std::vector<double> lefts = {from.left()};
    for (const QRectF& t : taken.all()) {
        if (t.bottom() + LABEL_GAP > from.top()) tops.push_back(t.bottom() + LABEL_GAP);
        if (t.right() + LABEL_GAP > from.left() && t.right() + LABEL_GAP <= max_left)
            lefts.push_back(t.right() + LABEL_GAP);
    }
    std::sort(tops.begin(), tops.end());
    std::sort(lefts.begin(), lefts.end());
    for (const double top : tops) {
        if (top + from.height() > room.bottom()) break;
        for (const double left : lefts) {
            if (left + from.width() > room.right()) break;
            const QRectF r(left, top, from.width(), from.height());
            if (clear_of(r, taken)) return r;
        }
    }
    return std::nullopt;
}

RoomPlaces::Lefts RoomPlaces::lefts_for(const QRectF& from, double max_left) const {
    const std::vector<double>& rights = taken_.rights();
    // The rights rise, and so do they LABEL_GAP further: those tried are
    // one stretch of them.
    const auto first = std::partition_point(rights.begin(), rights.end(),
                                            [&](double r) { return !(r + LABEL_GAP > from.left()); });
    const auto end =
        std::partition_point(first, rights.end(), [&](double r) { return r + LABEL_GAP <= max_left; });
    return {from.left(), rights.data() + (first - rights.begin()), static_cast<std::size_t>(end - first)};
}

void RoomPlaces::meet(Row& row, const Extent& band, std::size_t i) const {
    const QRectF& a = taken_.all()[i];
    if (!overlap(band, down(a))) return;
    Extent e = across(a);
    if (e.lo == e.hi) return;
    // An extent that is no number meets every left (from its left edge
    // on, where only its right one is none).
    if (std::isnan(e.lo)) row.all_blocked = true;
    if (std::isnan(e.hi)) e.hi = INF;
    row.blocking.push_back(e);
}

RoomPlaces::Row& RoomPlaces::row_of(const Extent& band) {
    if (std::isnan(band.lo) || std::isnan(band.hi)) {
        // No number to file it by: looked at afresh every time.
        unfiled_row_ = Row{};
        taken_.for_each_near(band.lo, band.hi, [&](std::size_t i) { meet(unfiled_row_, band, i); });
        return unfiled_row_;
    }
    const auto [at, fresh] = rows_.try_emplace({band.lo, band.hi});
    Row& row = at->second;
    const std::size_t now = taken_.all().size();
    if (fresh) {
        // The areas of the row: an area the row does not reach, or of no
        // width, blocks no left of it.
        taken_.for_each_near(band.lo, band.hi, [&](std::size_t i) { meet(row, band, i); });
    } else {
        // Areas are only ever added: those taken since the last look.
        taken_.for_each_since(row.areas, [&](std::size_t i) { meet(row, band, i); });
    }
    row.areas = now;
    return row;
}

std::optional<double> RoomPlaces::clear_left(double top, const QRectF& from, const Lefts& lefts) {
    Row& row = row_of(down(kept_apart(lefts[0], top, from)));
    if (row.all_blocked) return std::nullopt;
    const std::vector<Extent>& blocking = row.blocking;
    // A few lefts are asked of the areas one by one; many are passed over
    // by the areas in order across.
    if (lefts.size() <= FEW_LEFTS) {
        for (std::size_t i = 0; i < lefts.size(); ++i) {
            const double left = lefts[i];
            if (left + from.width() > room_.right()) return std::nullopt;
            const Extent place = across(kept_apart(left, top, from));
            const bool blocked = std::any_of(blocking.begin(), blocking.end(), [&place](const Extent& e) {
                return e.lo < place.hi && place.lo < e.hi;
            });
            if (!blocked) return left;
        }
        return std::nullopt;
    }
    // Sorted once a row; the areas taken since are merged in.
    const auto by_left = [](const Extent& a, const Extent& b) { return a.lo < b.lo; };
    if (row.sorted < row.blocking.size()) {
        const auto first_new = row.blocking.begin() + static_cast<std::ptrdiff_t>(row.sorted);
        std::sort(first_new, row.blocking.end(), by_left);
        std::inplace_merge(row.blocking.begin(), first_new, row.blocking.end(), by_left);
        row.sorted = row.blocking.size();
    }
    // Lefts rising: the areas that start before a place's right edge only
    // grow in number, and the place is blocked while the furthest right of
    // them reaches past its left edge; every left up to there is skipped.
    std::size_t next = 0;
    double reach = -INF;
    std::size_t i = 0;
    while (i < lefts.size()) {
        const double left = lefts[i];
        if (left + from.width() > room_.right()) return std::nullopt;
        const Extent place = across(kept_apart(left, top, from));
        for (; next < blocking.size() && blocking[next].lo < place.hi; ++next)
            reach = std::max(reach, blocking[next].hi);
        if (!(reach > place.lo)) return left;
        std::size_t lo = i + 1, hi = lefts.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (reach > across(kept_apart(lefts[mid], top, from)).lo)
                lo = mid + 1;
            else
                hi = mid;
        }
        i = lo;
    }
    return std::nullopt;
}

bool RoomPlaces::knows_rows_of(const QRectF& from, double max_left, const Lefts& lefts) const {
    if (!last_) return false;
    const Searched& k = *last_;
    // Areas are only ever added: with as many lefts, they are the same.
    return from.width() >= k.width && from.height() >= k.height && from.left() == k.left && max_left == k.max_left &&
           from.top() >= k.top && lefts.size() == k.lefts;
}

std::optional<QRectF> RoomPlaces::searched(const QRectF& from, double max_left) {
    if (from.top() + from.height() > room_.bottom()) return std::nullopt;
    const Lefts lefts = lefts_for(from, max_left);
    // The rows the last search found blocked, made by areas it saw, are
    // blocked for this label too: only the others are tried.
    const bool known = knows_rows_of(from, max_left, lefts);
    const double known_above = known ? last_->stood.value_or(std::numeric_limits<double>::infinity()) : -INF;
    const std::size_t known_areas = known ? last_->areas : 0;
    Searched seen{from.width(), from.height(), from.left(), max_left, from.top(), lefts.size(), taken_.all().size(), {}};
    const auto& bottoms = taken_.bottoms();
    auto below = std::partition_point(bottoms.begin(), bottoms.end(),
                                      [&](const TakenAreas::Bottom& b) { return !(b.y + LABEL_GAP > from.top()); });
    double top = from.top();
    std::optional<QRectF> found;
    for (;;) {
        if (top + from.height() > room_.bottom()) break;
        if (const std::optional<double> left = clear_left(top, from, lefts)) {
            found = QRectF(*left, top, from.width(), from.height());
            break;
        }
        // The next row down: the next area's bottom LABEL_GAP below, each
        // once, but for those known blocked.
        while (below != bottoms.end() &&
               (!(below->y + LABEL_GAP > top) || (below->area < known_areas && below->y + LABEL_GAP < known_above)))
            ++below;
        if (below == bottoms.end()) break;
        top = below->y + LABEL_GAP;
    }
    if (found) seen.stood = found->top();
    last_ = seen;
    return found;
}

std::optional<QRectF> RoomPlaces::first_clear(const QRectF& from, double max_left) {
    // A place or size that is no finite number, or a label of no size, is
    // looked for place by place.
    const QRectF apart = kept_apart(from.left(), from.top(), from);
    if (!finite_rect(from) || !finite_rect(apart) || !(apart.width() > 0) || !(apart.height() > 0))
        return first_clear_of_every_place(from, max_left, taken_, room_);
    const std::optional<QRectF> found = searched(from, max_left);
    // The place found is asked of the areas as the look at every place asks.
    if (found && !clear_of(*found, taken_)) return first_clear_of_every_place(from, max_left, taken_, room_);
    return found;
}

}  // namespace kelvara::drawing::canvas

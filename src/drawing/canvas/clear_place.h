// The first clear place of a label within a view's room. The places tried
// are where the label's edges meet those of the areas taken, the highest
// row first and in a row the leftmost; a drawing of thousands of layers
// has as many labels, and looking at every such place in turn grew with
// the cube of their number (minutes after a run of a large project). Here
// a row's lefts are passed over by the area that blocks them, and a label
// like the last that found no place, with nothing taken since, looks only
// at the one row the last did not: the place found is the very one the
// look at every place finds.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QRectF>

#include "drawing/canvas/taken_areas.h"

namespace kelvara::drawing::canvas {

// Between two labels, in the view's pixels.
inline constexpr double LABEL_GAP = 2.0;

// An extent across or down as QRectF::intersects takes it: from the
// smaller edge to the larger, both open.
struct Extent {
    double lo = 0.0;
    double hi = 0.0;
};
Extent across(const QRectF& r);
Extent down(const QRectF& r);
// Whether two extents overlap as QRectF::intersects asks it of each
// direction: an empty extent meets nothing; one that is no number meets
// all that is not empty.
bool overlap(const Extent& a, const Extent& b);

// Whether r, kept LABEL_GAP from every taken area, is clear of them.
bool clear_of(const QRectF& r, const TakenAreas& taken);

// The first place for a label of the size of `from`, at its top or below
// and at its left or right of it, left of `max_left` at the most, that is
// clear of every taken area and whole inside the room, looking at every
// place in turn: the rule that RoomPlaces keeps.
std::optional<QRectF> first_clear_of_every_place(const QRectF& from, double max_left, const TakenAreas& taken,
                                                 const QRectF& room);

// The same, for the labels of one pass in their order, asked of the areas
// taken as they stand (those placed before included).
class RoomPlaces {
public:
    RoomPlaces(const TakenAreas& taken, const QRectF& room) : taken_(taken), room_(room) {}
    std::optional<QRectF> first_clear(const QRectF& from, double max_left);

private:
    // The lefts a row tries: the label's own, then those right of it and
    // left of max_left at which an area's right edge lies LABEL_GAP away.
    struct Lefts {
        double own = 0.0;
        const double* rights = nullptr;
        std::size_t count = 0;
        std::size_t size() const { return count + 1; }
        double operator[](std::size_t i) const { return i == 0 ? own : rights[i - 1] + LABEL_GAP; }
    };
    // What the last search saw: the label's size and lefts, how many areas
    // there were, and the row it stood in (none: it found no place). Every
    // row tried above that one was blocked for it.
    struct Searched {
        double width = 0.0;
        double height = 0.0;
        double left = 0.0;
        double max_left = 0.0;
        double top = 0.0;
        std::size_t lefts = 0;
        std::size_t areas = 0;
        std::optional<double> stood;
    };
    // The areas a row meets, each by its extent across, as its last look
    // found them: a row is asked again by label after label, and only the
    // areas taken since are looked at then. Those of the first `sorted`
    // rise by their left edges.
    struct Row {
        std::vector<Extent> blocking;
        std::size_t areas = 0;
        std::size_t sorted = 0;
        // An area that is no number across meets every left.
        bool all_blocked = false;
    };
    // The row of the band down (a label's extent down at the row's top).
    Row& row_of(const Extent& band);
    // Takes area i into the row, where it meets the band.
    void meet(Row& row, const Extent& band, std::size_t i) const;
    Lefts lefts_for(const QRectF& from, double max_left) const;
    // The leftmost clear left of the row at `top`, or none.
    std::optional<double> clear_left(double top, const QRectF& from, const Lefts& lefts);
    // Whether the last search tells of this label's rows: one of the same
    // lefts, as large or larger and as low or lower, is blocked in every
    // row that search found blocked, the rows of areas taken since aside.
    bool knows_rows_of(const QRectF& from, double max_left, const Lefts& lefts) const;
    std::optional<QRectF> searched(const QRectF& from, double max_left);

    const TakenAreas& taken_;
    QRectF room_;
    std::optional<Searched> last_;
    std::map<std::pair<double, double>, Row> rows_;
    Row unfiled_row_;
};

}  // namespace kelvara::drawing::canvas

/*
 * Lays out its non-empty items in one row when their minimum widths fit, and otherwise in one
 * column. A single routine both measures and places, so the height reported for a width agrees
 * with the geometry later applied at that width.
 */
#include "ui/form_kit/column_flow.h"

#include <algorithm>

#include <QWidget>

namespace kelvara::ui::form_kit {

namespace {

int item_height(QLayoutItem* item, int width) {
    // An item whose height depends on its width never gets less than its minimum height; any other
    // takes its hint, whatever the width.
    return item->hasHeightForWidth() ? std::max(item->heightForWidth(width), item->minimumSize().height())
                                     : item->sizeHint().height();
}

}  // namespace

ColumnFlow::~ColumnFlow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

QLayoutItem* ColumnFlow::takeAt(int index) {
    // The null past the end is what stops the destructor's loop. A taken item belongs to the
    // caller.
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

QList<QLayoutItem*> ColumnFlow::shown() const {
    QList<QLayoutItem*> out;
    // Empty items, such as hidden widgets, take up neither width nor a gap.
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) out.append(item);
    return out;
}

bool ColumnFlow::side_by_side(int inner_width) const {
    const QList<QLayoutItem*> items = shown();
    int need = 0;
    for (QLayoutItem* item : items) need += item->minimumSize().width();
    // Three items have two gaps; the max keeps an empty list at 0 rather than -1.
    need += spacing() * std::max<int>(0, static_cast<int>(items.size()) - 1);
    return inner_width >= need;
}

QSize ColumnFlow::sizeHint() const {
    int w = 0;
    int h = 0;
    const QList<QLayoutItem*> items = shown();
    for (QLayoutItem* item : items) {
        w += item->sizeHint().width();
        h = std::max(h, item->sizeHint().height());
    }
    w += spacing() * std::max<int>(0, static_cast<int>(items.size()) - 1);
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

// The least width is the widest column's, where they stand one under the
// other; the least height is theirs side by side, heightForWidth telling
// how much more a narrower width needs.
QSize ColumnFlow::minimumSize() const {
    int w = 0;
    int h = 0;
    for (QLayoutItem* item : shown()) {
        w = std::max(w, item->minimumSize().width());
        h = std::max(h, item->minimumSize().height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

int ColumnFlow::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void ColumnFlow::setGeometry(const QRect& rect) {
    // The base class records the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    place(rect, true);
}

int ColumnFlow::place(const QRect& rect, bool apply) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const QList<QLayoutItem*> items = shown();
    const QMargins m = contentsMargins();
    int taken = 0;
    if (side_by_side(inner.width())) {
        // Each column at its preferred width where there is room, else at its
        // least width plus an even share of what is left; all at the top.
        int hints = 0;
        int mins = 0;
        for (QLayoutItem* item : items) {
            hints += item->sizeHint().width();
            mins += item->minimumSize().width();
        }
        const int gaps = spacing() * std::max<int>(0, static_cast<int>(items.size()) - 1);
        const bool roomy = inner.width() >= hints + gaps;
        // side_by_side has ensured that this is not negative. With minimums of 100 and 100, hints
        // of 200 and 200, spacing 10 and an inner width of 300, the share is (300 - 10 - 200) / 2
        // = 45, so each column is 145 wide.
        const int share = items.isEmpty() ? 0 : (inner.width() - gaps - mins) / static_cast<int>(items.size());
        int x = inner.x();
        for (QLayoutItem* item : items) {
            // Width that a column capped at its hint doesn't use stays free and isn't passed on to
            // the others.
            const int w = roomy ? item->sizeHint().width()
                                : std::min(item->minimumSize().width() + share, item->sizeHint().width());
            const int h = item_height(item, w);
            if (apply) item->setGeometry(QRect(x, inner.y(), w, h));
            taken = std::max(taken, h);
            x += w + spacing();
        }
    } else {
        int y = inner.y();
        for (QLayoutItem* item : items) {
            // The inner width has the last word, so a column may end up below its minimum here.
            const int w = std::min(inner.width(), std::max(item->sizeHint().width(), item->minimumSize().width()));
            const int h = item_height(item, w);
            if (apply) item->setGeometry(QRect(inner.x(), y, w, h));
            y += h + spacing();
            taken += h;
        }
        // The loop summed heights alone, so the gaps between the items are added here.
        taken += spacing() * std::max<int>(0, static_cast<int>(items.size()) - 1);
    }
    return taken + m.top() + m.bottom();
}

}  // namespace kelvara::ui::form_kit

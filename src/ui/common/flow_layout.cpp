/*
 * Wraps items into rows with a single routine, arrange, that either places them or only measures.
 * heightForWidth and setGeometry both go through it, so the height promised for a width matches
 * the rows then laid out. Items that report themselves empty, such as hidden widgets, take neither
 * room nor spacing.
 */
#include "ui/common/flow_layout.h"

#include <algorithm>

#include <QWidget>

namespace kelvara::ui::common {

namespace {

// An item's size in its row: its size hint, never below its least size.
QSize wanted(const QLayoutItem& item) { return item.sizeHint().expandedTo(item.minimumSize()); }

}  // namespace

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

// The layout owns its items, and QLayout's destructor does not delete them.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    // The null result for a bad index also ends the destructor's loop.
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = wanted(*item);
        // Spacing goes before each shown item but the first: widths 40, 50 and 30 with spacing 6
        // give 40 + 56 + 36 = 132.
        width += hint.width() + (shown++ > 0 ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width, height).grownBy(m);
}

QSize FlowLayout::minimumSize() const {
    QSize least;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) least = least.expandedTo(wanted(*item));
    return least.grownBy(contentsMargins());
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int x = inner.x();
    int y = inner.y();
    int row_height = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = wanted(*item);
        // The first item of a row never wraps, so one wider than the layout gets a row to itself
        // with no blank row above. In a width of 100 with spacing 6, widths 40 and 50 end at 96;
        // the next item would start at 102, so a 30 moves to the second row.
        if (x > inner.x() && x + hint.width() > inner.x() + inner.width()) {
            x = inner.x();
            y += row_height + spacing();
            row_height = 0;
        }
        if (place) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
        row_height = std::max(row_height, hint.height());
    }
    const QMargins m = contentsMargins();
    // y is the top of the last row, whose height has not been added yet. The top margin is already
    // in y, the bottom one is not.
    return y + row_height - rect.y() + m.bottom();
}

}  // namespace kelvara::ui::common

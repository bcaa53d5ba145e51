/*
 * Lays its parts out in one box layout and flips that layout's direction when the width crosses
 * the sum of the parts' least widths. The resize handler makes the switch, while the size queries
 * tell the parent layout what height a given width would take. Those queries work out the
 * arrangement from the width asked about, which may differ from the one now in place. Empty items,
 * such as hidden widgets, count neither for width nor for gaps.
 */
#include "ui/common/reflow_row.h"

#include <algorithm>

#include <QBoxLayout>
#include <QResizeEvent>

namespace kelvara::ui::common {

namespace {

// A part's height at width, its wrapped texts as tall as they are there.
int part_height(const QLayoutItem& item, int width) {
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

// The layout reports a negative spacing when the style gives no single value; it counts as no gap.
int gap(const QBoxLayout& row) { return std::max(0, row.spacing()); }

}  // namespace

ReflowRow::ReflowRow(QWidget* parent) : QWidget(parent), row_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {}

bool ReflowRow::stacked() const { return row_->direction() == QBoxLayout::TopToBottom; }

int ReflowRow::side_by_side_least() const {
    int width = 0;
    int parts = 0;
    for (int i = 0; i < row_->count(); ++i) {
        const QLayoutItem* item = row_->itemAt(i);
        if (item->isEmpty()) continue;
        // The gap is added before each part but the first: least widths 100 and 80 with a gap of 6
        // make 186, margins not yet included.
        width += item->minimumSize().width() + (parts++ > 0 ? gap(*row_) : 0);
    }
    const QMargins m = row_->contentsMargins();
    return width + m.left() + m.right();
}

int ReflowRow::side_by_side_height(int width) const {
    // Side by side, the layout can answer for itself. Once stacked it would answer for the column,
    // so the row's height is then estimated from the tallest part at its preferred width.
    if (!stacked()) return row_->hasHeightForWidth() ? row_->totalHeightForWidth(width) : row_->totalSizeHint().height();
    int height = 0;
    for (int i = 0; i < row_->count(); ++i) {
        const QLayoutItem* item = row_->itemAt(i);
        if (!item->isEmpty()) height = std::max(height, part_height(*item, item->sizeHint().width()));
    }
    const QMargins m = row_->contentsMargins();
    return height + m.top() + m.bottom();
}

int ReflowRow::stacked_height(int width) const {
    const QMargins m = row_->contentsMargins();
    const int inside = width - m.left() - m.right();
    int height = 0;
    int parts = 0;
    for (int i = 0; i < row_->count(); ++i) {
        const QLayoutItem* item = row_->itemAt(i);
        if (item->isEmpty()) continue;
        // A part is never given more than its maximum width, so a wrapped text limited to 200 in a
        // space of 300 is measured at 200.
        height += part_height(*item, std::min(inside, item->maximumSize().width())) + (parts++ > 0 ? gap(*row_) : 0);
    }
    return height + m.top() + m.bottom();
}

QSize ReflowRow::minimumSizeHint() const {
    int widest = 0;
    for (int i = 0; i < row_->count(); ++i) {
        const QLayoutItem* item = row_->itemAt(i);
        if (!item->isEmpty()) widest = std::max(widest, item->minimumSize().width());
    }
    const QMargins m = row_->contentsMargins();
    const int least = widest + m.left() + m.right();
    // The present width may still be below the least one, before the first layout for instance;
    // measuring there would make wrapped texts too tall.
    const int height = stacked() ? stacked_height(std::max(width(), least)) : row_->totalMinimumSize().height();
    return {least, height};
}

int ReflowRow::heightForWidth(int width) const {
    // Has to use the same threshold as resizeEvent, or the height reserved would belong to the
    // other arrangement.
    return width >= side_by_side_least() ? side_by_side_height(width) : stacked_height(width);
}

void ReflowRow::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    const bool narrow = ev->size().width() < side_by_side_least();
    if (narrow == stacked()) return;
    row_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The minimum height depends on the direction, so the parent layout has to ask for the hints
    // again.
    updateGeometry();
}

}  // namespace kelvara::ui::common

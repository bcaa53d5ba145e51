#include "ui/panels/results/results_body.h"

#include <QBoxLayout>
#include <QLayout>
#include <QScrollBar>
#include <QTimer>

#include "ui/window_keeper/content_scroll.h"

namespace kelvara::ui::panels {

namespace {

// A widget's height at width, its wrapped texts as tall as they are there.
int tall(const QWidget& w, int width) {
    return w.hasHeightForWidth() ? w.heightForWidth(width) : w.sizeHint().height();
}

// A widget and those round it up to top ask their sizes again at once, not
// after the layouts' next pass.
void sizes_changed(QWidget* w, const QWidget* top) {
    for (; w != nullptr && w != top; w = w->parentWidget()) w->updateGeometry();
}

}  // namespace

QSize ResultsBody::sizeHint() const {
    QSize hint = inner_->sizeHint();
    // As wide as with the controls above the chart: the column takes its
    // width from the chart's, and the pop-up is no wider for it.
    if (beside_) hint.setWidth(stacked_hint_width_);
    return hint;
}

QSize ResultsBody::minimumSizeHint() const {
    QSize least = inner_->minimumSizeHint();
    // Narrowed past the column's room, the controls go above the chart.
    if (beside_) least.setWidth(stacked_least_width_);
    return least;
}

int ResultsBody::heightForWidth(int width) const {
    // As tall as it prefers until the pop-up, too short for that, scrolls
    // its content.
    if (!in_a_shrunk_pop_up()) return inner_->heightForWidth(width);
    if (beside_) return beside_height(width, column_);
    const int preferred = inner_->heightForWidth(width);
    int spare = 0;
    for (const QWidget* w : squeezable) {
        if (w == nullptr || w->isHidden()) continue;
        const int least = std::max(w->minimumSizeHint().height(), w->minimumHeight());
        spare += std::max(0, w->sizeHint().height() - least);
    }
    return std::max(minimumSizeHint().height(), preferred - spare);
}

int ResultsBody::margins_height() const {
    const QMargins m = parts.arrangement->contentsMargins();
    return m.top() + m.bottom();
}

int ResultsBody::column_room(int width) const {
    const QMargins m = parts.arrangement->contentsMargins();
    return width - m.left() - m.right() - parts.arrangement->spacing() - parts.chart_least_width;
}

int ResultsBody::column_least() const {
    const int frames = 2 * controls->frameWidth();
    if (beside_) return controls->widget()->minimumSizeHint().width() + frames;
    // The widest of the buttons that go there, in their boxes' frames.
    int widest = 0;
    for (const QLayout* row : {static_cast<QLayout*>(parts.summary_buttons), parts.choices})
        for (int i = 0; i < row->count(); ++i) {
            const QWidget* w = row->itemAt(i)->widget();
            if (w == nullptr || w->isHidden() ||
                std::find(parts.openers.begin(), parts.openers.end(), w) != parts.openers.end())
                continue;
            widest = std::max(widest, w->sizeHint().expandedTo(w->minimumSize()).width());
        }
    const QWidget* box = parts.summary_row->parentWidget();
    return widest + std::max(0, box->width() - parts.summary_row->geometry().width()) + frames;
}

int ResultsBody::column_for(int width, int shown) const {
    const int room = column_room(width);
    const int tall_room = shown - margins_height();
    for (int column = column_least(); column < room; column += 4)
        if (tall(*controls->widget(), column - 2 * controls->frameWidth()) <= tall_room) return column;
    return room;
}

int ResultsBody::chart_with_a_row(int width) const {
    const QMargins m = parts.arrangement->contentsMargins();
    const int inside = width - m.left() - m.right();
    const int row = choice != nullptr ? std::max(choice->sizeHint().height(), choice->minimumHeight()) : 0;
    return row + parts.arrangement->spacing() + tall(*parts.caption, inside) + parts.chart_part->spacing() +
           parts.chart_row->minimumSize().height();
}

int ResultsBody::stacked_height(int width) const {
    const QMargins m = parts.arrangement->contentsMargins();
    const int inside = width - m.left() - m.right();
    const int controls_height = tall(*controls->widget(), inside) + 2 * controls->frameWidth();
    return tall(*parts.heading, width) + parts.outer->spacing() + margins_height() + controls_height +
           parts.arrangement->spacing() + tall(*parts.caption, inside) + parts.chart_part->spacing() +
           parts.chart_row->minimumSize().height();
}

int ResultsBody::beside_height(int width, int column) const {
    const QMargins m = parts.arrangement->contentsMargins();
    const int chart_width = width - m.left() - m.right() - column - parts.arrangement->spacing();
    const int column_height = tall(*controls->widget(), column - 2 * controls->frameWidth()) + 2 * controls->frameWidth();
    // By the openers' own heights: moved there, they show only once the
    // window's events are handled.
    int openers = 0;
    for (const QWidget* opener : parts.openers)
        openers = std::max({openers, opener->sizeHint().height(), opener->minimumHeight()});
    const int spacing = parts.chart_part->spacing();
    const int chart_height = tall(*parts.heading, chart_width) + spacing + openers + spacing +
                             tall(*parts.caption, chart_width) + spacing + parts.chart_row->minimumSize().height();
    return margins_height() + std::max(column_height, chart_height);
}

bool ResultsBody::wants_beside(int width, int shown) {
    if (!beside_) {
        stacked_need_ = stacked_height(width);
        stacked_hint_width_ = inner_->sizeHint().width();
        stacked_least_width_ = inner_->minimumSizeHint().width();
    }
    if (stacked_need_ <= shown) return false;
    // Given the width, the chart stands under the controls, which scroll,
    // where the height shown holds a row of the plot choices, the caption
    // and the chart at its least; where not, the column stays, as the chart
    // would be scrolled away under the controls.
    if (chart_wants_width_ && chart_with_a_row(width) <= shown) return false;
    return column_room(width) >= column_least();
}

void ResultsBody::arrange(bool beside) {
    if (beside == beside_ || controls == nullptr) return;
    beside_ = beside;
    const QBoxLayout::Direction summary = beside ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    parts.summary_row->setDirection(summary);
    parts.summary_buttons->setDirection(summary);
    for (QWidget* opener : parts.openers) {
        if (beside) {
            parts.choices->removeWidget(opener);
            // Before the stretch that keeps them at their width.
            parts.openers_row->insertWidget(parts.openers_row->count() - 1, opener);
        } else {
            parts.openers_row->removeWidget(opener);
            parts.choices->addWidget(opener);
        }
    }
    // The heading over the chart's part, the column beside it from the top.
    if (beside) {
        parts.outer->removeWidget(parts.heading);
        parts.chart_part->insertWidget(0, parts.heading);
    } else {
        parts.chart_part->removeWidget(parts.heading);
        parts.outer->insertWidget(0, parts.heading);
    }
    parts.arrangement->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (!beside) {
        controls->setMinimumWidth(0);
        controls->setMaximumWidth(QWIDGETSIZE_MAX);
        column_ = 0;
    }
    sizes_changed(parts.summary_row->parentWidget(), controls->widget());
    sizes_changed(parts.choices->parentWidget(), controls->widget());
    updateGeometry();
}

void ResultsBody::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    lay_out_parts(ev->size().width() != ev->oldSize().width());
}

void ResultsBody::hideEvent(QHideEvent* ev) {
    QWidget::hideEvent(ev);
    // Opened again, the pop-up shows its controls first.
    chart_chosen_ = false;
}

void ResultsBody::give_chart_the_width(bool on) {
    if (on == chart_wants_width_) return;
    chart_wants_width_ = on;
    if (isVisible()) lay_out_parts(false);
}

void ResultsBody::lay_out_parts(bool width_changed) {
    inner_->setGeometry(rect());
    const window_keeper::ContentScroll* scroll = shrunk_scroll();
    // The controls whole above the chart at its least fit in the room shown.
    bool fit_above = false;
    if (scroll == nullptr || controls == nullptr || controls->isHidden()) {
        // A pop-up that holds everything, or the chart enlarged: above it.
        arrange(false);
    } else {
        // The room the pop-up shows of the body: its view less what its
        // content holds round the body.
        const int round = scroll->widget() != nullptr ? std::max(0, scroll->widget()->height() - height()) : 0;
        const int shown = scroll->viewport()->height() - round;
        arrange(wants_beside(width(), shown));
        if (const int column = beside_ ? column_for(width(), shown) : 0; beside_ && column != column_) {
            column_ = column;
            controls->setFixedWidth(column);
            controls->set_whole(true);
            updateGeometry();
        }
        fit_above = !beside_ && stacked_need_ <= shown;
        // Whole, the controls' least height is their wrapped content's at
        // the width they now have, not at the one the layout last asked at.
        if (fit_above && width_changed) controls->updateGeometry();
    }
    if (keep_in_view == nullptr || !in_a_shrunk_pop_up()) {
        if (controls != nullptr) controls->set_whole(true);
        return;
    }
    // Beside the chart the controls are whole, and above it where they fit
    // whole with the chart at its least: the chart gives up its room first.
    bool whole = beside_ || fit_above;
    if (controls != nullptr && !whole) {
        // Too short for a row of the plot choices above the chart at
        // its least, however far it scrolls, the pop-up shows the
        // controls whole instead, at its top.
        const int squeezed = heightForWidth(width()) -
                             (controls->whole() ? controls->minimumSizeHint().height() - controls->least_height() : 0);
        const int above = controls->mapTo(this, QPoint(0, 0)).y();
        const int below = squeezed - above - controls->least_height();
        const int row = choice != nullptr ? std::max(choice->sizeHint().height(), choice->minimumHeight()) : 0;
        whole = below + row > shrunk_scroll()->viewport()->height();
    }
    if (controls != nullptr) controls->set_whole(whole);
    QPointer<QWidget> part(whole && !chart_chosen_ ? static_cast<QWidget*>(controls) : keep_in_view);
    QTimer::singleShot(0, this, [this, part] {
        auto* scroll = shrunk_scroll();
        if (!part || scroll == nullptr || scroll->widget() == nullptr || height() <= scroll->viewport()->height())
            return;
        // By its frame: a chart's own input-method rectangle, which
        // ensureWidgetVisible goes by, is its scene's focus item.
        const int top = part->mapTo(scroll->widget(), QPoint(0, 0)).y();
        const int bottom = top + part->height();
        QScrollBar& bar = *scroll->verticalScrollBar();
        const int shown = scroll->viewport()->height();
        if (bar.value() + shown < bottom) bar.setValue(bottom - shown);
        if (bar.value() > top) bar.setValue(top);
    });
}

bool ResultsBody::eventFilter(QObject* watched, QEvent* ev) {
    // The parts' layout redone: the hints above follow it.
    if (watched == inner_ && ev->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::eventFilter(watched, ev);
}

window_keeper::ContentScroll* ResultsBody::shrunk_scroll() const {
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* scroll = qobject_cast<window_keeper::ContentScroll*>(w)) return scroll->shrinks() ? scroll : nullptr;
    return nullptr;
}

}  // namespace kelvara::ui::panels

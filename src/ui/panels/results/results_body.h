// The Results step's widget and the area of its summary and plot choices:
// the controls above the chart where the pop-up has the height for them
// and the chart at its least, and in a column beside the chart where it
// has not but has the width.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <QEvent>
#include <QHideEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QWidget>

class QBoxLayout;
class QLayout;

namespace kelvara::ui::window_keeper {
class ContentScroll;
}

namespace kelvara::ui::panels {

// The area of the summary and plot choices. Where the pop-up has room for
// them and the chart at its least, it is as tall as they are; where not, it
// is down to a row of them, scrolling, the plot choices kept in view; where
// the pop-up must scroll even so, it is whole again, and the pop-up opens
// at its top with the summary and every plot choice in view.
class ControlsScroll final : public QScrollArea {
public:
    ControlsScroll() {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAccessibleName(QStringLiteral("Summary and plot choices"));
    }
    // The part kept in view, a child of the area's widget.
    void keep_in_view(QWidget* part) {
        kept_ = part;
        if (widget() != nullptr) widget()->installEventFilter(this);
    }
    // Whether it is as tall as its content, or may be as short as the part
    // kept in view.
    void set_whole(bool whole) {
        if (whole_ == whole) return;
        whole_ = whole;
        updateGeometry();
    }
    bool whole() const { return whole_; }
    QSize sizeHint() const override {
        const QWidget* content = widget();
        if (content == nullptr) return {};
        const QSize hint = content->sizeHint();
        const int tall =
            content->hasHeightForWidth() ? content->heightForWidth(std::max(width(), hint.width())) : hint.height();
        return {hint.width(), tall + 2 * frameWidth()};
    }
    QSize minimumSizeHint() const override { return {content_width(), whole_ ? content_height() : least_height()}; }
    // The least height while not whole: a row of the choices.
    int least_height() const { return std::min(content_height(), LEAST_HEIGHT); }

protected:
    void resizeEvent(QResizeEvent* ev) override {
        QScrollArea::resizeEvent(ev);
        show_kept();
    }
    bool eventFilter(QObject* watched, QEvent* ev) override {
        // The summary rewrapped or refilled after a run: the content's
        // height changes while the area's does not.
        const bool handled = QScrollArea::eventFilter(watched, ev);
        if (watched == widget() && ev->type() == QEvent::Resize) show_kept();
        return handled;
    }

private:
    int content_width() const { return widget() != nullptr ? widget()->minimumSizeHint().width() : 0; }
    // Its wrapped texts as tall as the width they have.
    int content_height() const {
        const QWidget* content = widget();
        if (content == nullptr) return 0;
        const int wide = std::max(viewport()->width(), content->minimumSizeHint().width());
        const int tall = content->hasHeightForWidth() ? content->heightForWidth(wide) : content->sizeHint().height();
        return tall + 2 * frameWidth();
    }
    void show_kept() {
        if (kept_ == nullptr || widget() == nullptr || widget()->height() <= viewport()->height()) return;
        ensureWidgetVisible(kept_, 0, 0);
    }

    static constexpr int LEAST_HEIGHT = 56;
    QPointer<QWidget> kept_;
    bool whole_ = true;
};

// The step's parts the body arranges.
struct ResultsParts {
    // The step's heading, over the arrangement in outer, or over the
    // chart's part while the controls stand beside it.
    QWidget* heading = nullptr;
    QBoxLayout* outer = nullptr;
    // The controls and the chart's part, one above the other or side by
    // side; its parent is the widget that holds them.
    QBoxLayout* arrangement = nullptr;
    // The chart's part: the row of openers (empty while the controls are
    // above the chart), the caption and the chart's row, under the heading
    // while the controls are beside it.
    QBoxLayout* openers_row = nullptr;
    QWidget* caption = nullptr;
    QLayout* chart_row = nullptr;
    QBoxLayout* chart_part = nullptr;
    // The summary beside its buttons and they side by side, or in the
    // column one above the other.
    QBoxLayout* summary_row = nullptr;
    QBoxLayout* summary_buttons = nullptr;
    // The plot choices' rows and the openers after them there, which move
    // over the chart beside the column: they are wider than the column the
    // chart leaves.
    QLayout* choices = nullptr;
    std::vector<QWidget*> openers;
    // The chart's least width.
    int chart_least_width = 0;
};

// The step's widget, round the one that lays its parts out. At a width it
// needs the height its wrapped texts take there and the least height of
// the chart and of the controls above it: a pop-up too short for all of it
// squeezes those before it scrolls, rather than push the chart below its
// fold. (A layout of its own would answer for it with its parts' preferred
// heights.) Where the pop-up is too short for the controls whole above the
// chart at its least, but wide enough for a column beside the chart at its
// least, the summary and the plot choices stand in that column, whole, and
// the openers in a row over the chart.
class ResultsBody final : public QWidget {
public:
    explicit ResultsBody(QWidget* inner) : inner_(inner) {
        inner_->setParent(this);
        inner_->installEventFilter(this);
    }
    std::vector<const QWidget*> squeezable;
    // The part the pop-up is for: where even the squeezed parts do not fit
    // and the pop-up scrolls, it scrolls to show this part whole, the
    // summary above it scrolled up out of the way.
    QWidget* keep_in_view = nullptr;
    // The controls, which are whole where the pop-up scrolls even with them
    // squeezed: then the pop-up shows them rather than the chart.
    ControlsScroll* controls = nullptr;
    // A plot choice: the height of their row.
    const QWidget* choice = nullptr;
    ResultsParts parts;

    // The chart beside the column cannot number its axes: the controls go
    // above it, where it has the pop-up's whole width (and back, once off).
    void give_chart_the_width(bool on);
    bool chart_has_the_width() const { return chart_wants_width_; }

    // Whether the controls stand in a column beside the chart.
    bool beside() const { return beside_; }

    // A plot chosen: from then on the chart is the part kept in view where
    // the pop-up scrolls, even with the controls whole, until the pop-up
    // closes. A layout redone after the choice (the caption rewrapped for
    // the plot chosen) would otherwise scroll it away again.
    void keep_chart_in_view() { chart_chosen_ = true; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return inner_->hasHeightForWidth(); }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* ev) override;
    void hideEvent(QHideEvent* ev) override;
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    window_keeper::ContentScroll* shrunk_scroll() const;
    bool in_a_shrunk_pop_up() const { return shrunk_scroll() != nullptr; }
    // The arrangement's margins above and below.
    int margins_height() const;
    // The width the column may take beside the chart at its least.
    int column_room(int width) const;
    // The least width of the column, told before the controls move there.
    int column_least() const;
    // The narrowest column, from its least to the room beside the chart,
    // whose content is whole in the height shown; the room where none is.
    int column_for(int width, int shown) const;
    // The heights at width of the body with the controls whole above the
    // chart at its least, and beside it in the column.
    int stacked_height(int width) const;
    // The height of a row of the plot choices, the caption and the chart at
    // its least, one above the other.
    int chart_with_a_row(int width) const;
    int beside_height(int width, int column) const;
    bool wants_beside(int width, int shown);
    void arrange(bool beside);
    void lay_out_parts(bool width_changed);

    QWidget* inner_;
    bool beside_ = false;
    bool chart_wants_width_ = false;
    bool chart_chosen_ = false;
    int column_ = 0;
    // With the controls above the chart, as they were last: the height
    // they need whole with the chart at its least, and the hints' widths,
    // which the column keeps.
    int stacked_need_ = 0;
    int stacked_hint_width_ = 0;
    int stacked_least_width_ = 0;
};

}  // namespace kelvara::ui::panels

// How big a step pop-up is: its remembered size or its content's, whichever
// is larger; wide enough that no table column is cut; growing with its
// content but never past the screen, and never shrinking a size the user
// gave it.
#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include "ui/command_line/command_window.h"
#include "ui/common/title_bar.h"
#include "ui/window_keeper/content_scroll.h"
#include "ui/window_keeper/frame_geometry.h"
#include "ui/window_keeper/server_frame.h"
#include "ui/window_keeper/window_keeper.h"
#include "ui/form_kit/data_table.h"
#include "ui/main_window/canvas_view.h"
#include "ui/main_window/column_measure.h"
#include "ui/main_window/step_popup.h"
#include "ui/main_window/view_state.h"
#include "ui/runs/arriving_windows.h"

namespace kelvara::ui::main_window {

namespace {

// Room beside a column's content, beside a header title, and for a table's
// frame and edges.
constexpr int CONTENT_ALLOWANCE = 8;
constexpr int TITLE_ALLOWANCE = 22;
constexpr int EDGE_ALLOWANCE = 4;
// Between a button's icon and its text, and spare room beside its text.
constexpr int BUTTON_ICON_SPACING = 4;
constexpr int BUTTON_CONTENT_SLACK = 4;

bool width_pinned(const QWidget* w) { return w->minimumWidth() != 0 && w->minimumWidth() == w->maximumWidth(); }

// The width table needs to show every visible column in full.
int table_need(const QTableView* table) {
    const QAbstractItemModel* model = table->model();
    const QHeaderView* header = table->horizontalHeader();
    const QFontMetrics title_metrics(header->font());
    const auto* data_table = qobject_cast<const form_kit::DataTable*>(table->parentWidget());
    int need = table->verticalHeader()->width() + 2 * table->frameWidth() + EDGE_ALLOWANCE;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (table->isColumnHidden(c)) {
            continue;
        }
        const bool stretches = header->sectionResizeMode(c) == QHeaderView::Stretch;
        // A column already as wide as any claim counts gets its width
        // whatever its cells hold: they are not measured.
        if (!stretches && table->columnWidth(c) >= StepPanelPopup::MAX_COLUMN_WIDTH) {
            need += table->columnWidth(c);
            continue;
        }
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int tw = title.isEmpty() ? 0 : title_metrics.horizontalAdvance(title) + TITLE_ALLOWANCE;
        // An input table knows what its cells need without visiting its
        // rows; another is measured over its distinct cells only.
        const int content = data_table != nullptr ? data_table->content_width(c) : column_content_width(*table, c);
        int cw = std::min(std::max(content + CONTENT_ALLOWANCE, tw), StepPanelPopup::MAX_COLUMN_WIDTH);
        if (!stretches) {
            cw = std::max(cw, table->columnWidth(c));
        }
        need += cw;
    }
    if (const QScrollBar* bar = table->verticalScrollBar(); bar != nullptr && bar->isVisible()) {
        need += bar->width();
    }
    return need;
}

// The width at which button shows its text, and the icon beside it, in
// full: what the style puts round a button's contents at 75 px, plus the
// contents themselves. (Its size hint would serve, but the style sheet's
// least width for dialog buttons is wider than 75 px.)
int uncut_button_width(const QAbstractButton& button) {
    QStyleOptionButton opt;
    opt.initFrom(&button);
    opt.rect = QRect(0, 0, StepPanelPopup::BUTTON_WIDTH, std::max(button.height(), 1));
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &button);
    const int frame = StepPanelPopup::BUTTON_WIDTH - contents.width();
    QString text = button.text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int need = button.fontMetrics().horizontalAdvance(text) + BUTTON_CONTENT_SLACK;
    if (!button.icon().isNull()) need += button.iconSize().width() + BUTTON_ICON_SPACING;
    return need + frame;
}

// Qt lays out a hidden window's layouts only as it shows. A control that
// changes while the pop-up is closed (a fill, a width or a font set on it)
// marks only the layout it sits in for redoing: each layout round that one
// keeps the size hint it gave when it was last laid out, for a pop-up made
// as the window started that of the blank project it moved in with. Sized
// by those, the pop-up would open at the old size and be widened once
// shown, after a window manager had placed its frame for the old one (past
// the screen's edge). Every layout in it is marked instead, and the
// controls made since it last showed take their style first, as those of a
// panel moving in do, so that its size hint is that of what it holds now.
void forget_hidden_layout_hints(QWidget& popup) {
    const QList<QWidget*> widgets = popup.findChildren<QWidget*>();
    for (QWidget* w : widgets) w->ensurePolished();
    for (QLayout* layout : popup.findChildren<QLayout*>()) layout->invalidate();
    for (QWidget* w : widgets) w->updateGeometry();
}

}  // namespace

void StepPanelPopup::show_sized() {
    if (!isVisible()) forget_hidden_layout_hints(*this);
    const QSize sh = sizeHint();
    resize(window_keeper::kept_size(*this, remembered_size_ ? remembered_size_->expandedTo(sh) : sh));
    grow_passes_ = 0;
    // Over the canvas, beside the sidebar and below the toolbar, where the
    // person looks for it and the Loading step's shift of the canvas shows
    // the loads beside it; an open one stays where it is. It is placed at
    // the size the grow step below leaves it, so that a pop-up larger than
    // the screen's limit is not placed for a width it will not keep.
    const QWidget* canvas = !isVisible() ? win_.view().canvas() : nullptr;
    if (canvas != nullptr) {
        opening_corner_ = canvas->mapToGlobal(QPoint(0, 0)) + QPoint(POPUP_INSET, POPUP_INSET);
        resize(size().boundedTo(screen_limit()));
        window_keeper::place_below_on_screen(*this, *opening_corner_);
    }
    show();
    raise();
    // One that came up under the typing takes the keyboard once the
    // typing pauses (arriving_windows.h).
    if (!runs::ArrivingWindows::instance().guards(this)) activateWindow();
    common::white_title_bar(this);
    pin_buttons();
    grow_if_short();
    window_keeper::keep_on_screen(*this);
    widen_for_scroll_bar(false);
    opening_corner_.reset();
    // Placed at the height it opened with, a pop-up that then came out
    // shorter would stay lifted over the toolbar where it now fits below
    // it: where no window manager runs, it is placed again for the size it
    // has (moved again while a manager frames it, it can land beside its
    // place).
    if (canvas != nullptr && !window_keeper::manager_runs(*this)) {
        const int below = canvas->mapToGlobal(QPoint(0, 0)).y() + POPUP_INSET;
        if (frameGeometry().top() < below && below + height() <= window_keeper::free_area(*this).bottom() + 1) {
            window_keeper::place_below_on_screen(*this, canvas->mapToGlobal(QPoint(0, 0)) +
                                                            QPoint(POPUP_INSET, POPUP_INSET));
            window_keeper::keep_on_screen(*this);
        }
    }
}

void StepPanelPopup::widen_for_scroll_bar(bool before_map) {
    // Fitted to the screen, a panel taller than it scrolls down, beside the
    // scroll bar: the pop-up takes the bar's width more, up to the whole
    // free area. While it opens it is widened in its show event, once the
    // keeper has fitted it and before Qt asks the server to map it, and
    // placed again for that width: a window manager still framing it can
    // give a resize asked later back its first size, which would leave the
    // pop-up placed for the wider one, short of the screen's edge and over
    // the sidebar.
    const QMargins frame = window_keeper::expected_frame_margins(*this);
    const int widest = window_keeper::free_area(*this).width() - frame.left() - frame.right();
    const int wide = std::min(scrolled_width(), widest);
    if (wide <= width()) return;
    resize(std::min(window_keeper::kept_size(*this, QSize(wide, height())).width(), widest), height());
    if (opening_corner_) window_keeper::place_below_on_screen(*this, *opening_corner_);
    window_keeper::keep_on_screen(*this, before_map);
}

void StepPanelPopup::pin_buttons() {
    // The box evens out its buttons' widths whenever it lays them out, so the
    // width is fixed again after every showing: 75 px, or as wide as the
    // widest button needs to show its text, and the icon a desktop's style
    // puts beside it, in full.
    int width = BUTTON_WIDTH;
    for (const QAbstractButton* b : buttons_->buttons()) {
        width = std::max(width, uncut_button_width(*b));
    }
    for (QAbstractButton* b : buttons_->buttons()) {
        b->setFixedWidth(width);
    }
}

int StepPanelPopup::title_width() const {
    // The window manager draws the title in a font of its own, often bold:
    // the application's font in bold stands in for it.
    QFont font = this->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(windowTitle()) + TITLE_BAR_ROOM;
}

QSize StepPanelPopup::sizeHint() const { return StepPopup::sizeHint().expandedTo(QSize(title_width(), 0)); }

QSize StepPanelPopup::minimumSizeHint() const {
    return StepPopup::minimumSizeHint().expandedTo(QSize(title_width(), 0));
}

void StepPanelPopup::resizeEvent(QResizeEvent* ev) {
    if (isVisible()) {
        remembered_size_ = ev->size();
    }
    StepPopup::resizeEvent(ev);
}

bool StepPanelPopup::event(QEvent* ev) {
    const bool handled = StepPopup::event(ev);
    if (ev->type() == QEvent::LayoutRequest && isVisible()) {
        grow_if_short();
    } else if (ev->type() == QEvent::Show && !ev->spontaneous() && opening_corner_) {
        widen_for_scroll_bar(true);
    }
    return handled;
}

void StepPanelPopup::grow_if_short() {
    if (growing_) {
        return;
    }
    const QSize sh = sizeHint();
    const QSize limit = screen_limit();
    // A pop-up widened for its scroll bar keeps that width.
    const int most = scrolled_width() > 0 ? std::max(limit.width(), width()) : limit.width();
    // Where the manager would cut the size asked short of the content, a
    // pixel more, which it keeps.
    const QSize kept = window_keeper::kept_size(*this, QSize(std::max({width(), sh.width(), uncut_width()}),
                                                             std::max(height(), sh.height())));
    const int w = std::min(kept.width(), most);
    const int h = std::min(kept.height(), limit.height());
    if (w == width() && h == height()) {
        return;
    }
    {
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{growing_};
        growing_ = true;
        // Narrowed to the screen's limit once it no longer scrolls beside a
        // scroll bar it was widened for, it keeps its right edge: left where
        // it was, it would lie over the sidebar though it fits right of it.
        // Narrowed by what it gave up: one whose layout holds it wider than
        // the limit stays as wide, and moved by the width asked off, it
        // would walk right, past the screen's edge, a pass at a time.
        const int before = width();
        resize(w, h);
        const int narrower = before - width();
        // Narrowed to leave the Command Line in view, it keeps its left edge.
        const QWidget* canvas = win_.view().canvas();
        const bool for_command_line = canvas != nullptr && room_left_of_command_line(*canvas) <= w;
        if (narrower > 0 && !for_command_line) move(pos() + QPoint(narrower, 0));
        // Grown downwards or to the right, the frame may run off the screen.
        window_keeper::keep_on_screen(*this);
    }
    if (grow_passes_ < MAX_GROW_PASSES) {
        ++grow_passes_;
        // The pop-up is the timer's context: a destroyed one is skipped.
        QTimer::singleShot(0, this, [this] { grow_if_short(); });
    }
}

int StepPanelPopup::scrolled_width() const {
    // Scrolled down, the panel shares the pop-up's width with the scroll
    // bar: the pop-up asks for the panel's width and the bar's, so that its
    // widest row is not cut.
    const auto* scroll = findChild<window_keeper::ContentScroll*>(QString(), Qt::FindDirectChildrenOnly);
    const QWidget* content = scroll != nullptr ? scroll->widget() : nullptr;
    if (content == nullptr || !scroll->shrinks()) return 0;
    const int wide = content->sizeHint().width();
    const int tall = content->hasHeightForWidth() ? content->heightForWidth(wide) : content->sizeHint().height();
    if (tall <= scroll->height()) return 0;
    return width() - scroll->width() + wide + window_keeper::scroll_bar_width(*scroll);
}

QSize StepPanelPopup::screen_limit() const {
    const QScreen* s = screen();
    if (s == nullptr) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QRect avail = window_keeper::screen_free_area(*s);
    QSize limit(avail.width() - SCREEN_MARGIN_W, avail.height() - SCREEN_MARGIN_H);
    // The pop-up is not modal: the menu bar and the toolbar stay live
    // beside it, so it is never taller than the room below them, where it
    // opens (place_below_on_screen); its panel scrolls in what room there is.
    const QWidget* canvas = win_.view().canvas();
    if (canvas != nullptr && canvas->isVisible() && canvas->screen() == s) {
        // The room the keeper holds the pop-up to: a larger one would have
        // the two take turns at its height while the manager frames it.
        const QRect kept = window_keeper::area_safe_from_rounding(avail, s->devicePixelRatio());
        const QRect room = window_keeper::room_below(kept, canvas->mapToGlobal(QPoint(0, 0)).y() + POPUP_INSET);
        if (room != kept) {
            const QMargins frame = window_keeper::expected_frame_margins(*this);
            limit.setHeight(std::min(limit.height(), room.height() - frame.top() - frame.bottom()));
        }
        limit.setWidth(std::min(limit.width(), room_left_of_command_line(*canvas)));
    }
    return limit;
}

std::optional<int> StepPanelPopup::command_line_left(const QWidget& canvas) const {
    const QWidget* command = win_.command_window();
    if (command == nullptr || !command->isVisible() || command->screen() != canvas.screen()) return std::nullopt;
    // The window's own frame, asked of the platform now: a window manager
    // that frames a window where it stands sends no move, so the widget's
    // cached frame can still be the bare client's.
    const QWindow* native = command->windowHandle();
    const QRect frame = native != nullptr ? native->frameGeometry() : command->frameGeometry();
    return frame.left() - POPUP_INSET;
}

int StepPanelPopup::least_width() const {
    // Its content's least width, which its scroll area hides once it may
    // shrink, with what the pop-up puts round it.
    int least = std::max({minimumSizeHint().width(), uncut_width(), title_width()});
    const auto* scroll = findChild<window_keeper::ContentScroll*>(QString(), Qt::FindDirectChildrenOnly);
    if (scroll != nullptr && scroll->widget() != nullptr)
        least = std::max(least, scroll->widget()->minimumSizeHint().width() + width() - scroll->viewport()->width());
    return least;
}

int StepPanelPopup::room_left_of_command_line(const QWidget& canvas) const {
    // The Command Line stands at the canvas' right edge: a pop-up whose
    // content fits between the canvas' left edge and it leaves it in view,
    // so that a line typed there (across the end of a run, whose Results
    // pop-up opens meanwhile) stays in sight. One whose content needs more
    // covers it.
    const std::optional<int> right = command_line_left(canvas);
    if (!right) return QWIDGETSIZE_MAX;
    const QMargins frame = window_keeper::expected_frame_margins(*this);
    const int left = canvas.mapToGlobal(QPoint(0, 0)).x() + POPUP_INSET;
    const int room = *right - left - frame.left() - frame.right();
    return room >= least_width() ? room : QWIDGETSIZE_MAX;
}


int StepPanelPopup::uncut_width() const {
    int result = 0;
    for (const QTableView* table : panel_->findChildren<QTableView*>()) {
        if (table->model() == nullptr || !table->isVisibleTo(panel_) || width_pinned(table)) {
            continue;
        }
        const int extra = std::max(0, width() - table->width());
        result = std::max(result, table_need(table) + extra);
    }
    return result;
}

}  // namespace kelvara::ui::main_window

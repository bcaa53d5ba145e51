#include "ui/main_window/table_fit.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include "drawing/common/palette.h"
#include "ui/common/table_look.h"

namespace kelvara::ui::main_window {

namespace {

// Fallbacks for headers that report no size yet (a table never shown).
constexpr int FALLBACK_ROW_H = 28;
constexpr int FALLBACK_HEADER_H = 26;
// Room beside the frame so that the last row's grid line is not clipped.
constexpr int EXTRA_HEIGHT = 2;
// Room beside the columns in the minimum width.
constexpr int EXTRA_MIN_WIDTH = 4;

int visible_scroll_bar_height(const QScrollBar* bar) { return bar != nullptr && bar->isVisible() ? bar->height() : 0; }
int visible_scroll_bar_width(const QScrollBar* bar) { return bar != nullptr && bar->isVisible() ? bar->width() : 0; }

void post_refit(QTableView* t, int min_rows, int max_rows) {
    // The table is the timer's context: a table destroyed meanwhile is skipped.
    QTimer::singleShot(0, t, [t, min_rows, max_rows] { detail::refit_table(t, min_rows, max_rows); });
}

}  // namespace

namespace detail {

void refit_table(QTableView* t, int min_rows, int max_rows) {
    // A header the table look has just put in place still has Qt's default
    // geometry until the table lays out its headers; measured as it is, it
    // would leave a band under the last row.
    t->doItemsLayout();
    QAbstractItemModel* model = t->model();
    const int row_count = model != nullptr ? model->rowCount() : 0;
    const int rows = std::max(min_rows, std::min(row_count, max_rows));

    QHeaderView* vheader = t->verticalHeader();
    QHeaderView* hheader = t->horizontalHeader();
    vheader->setDefaultSectionSize(drawing::common::ROW_H_DATA);
    int rh = vheader->defaultSectionSize();
    if (rh == 0) {
        rh = FALLBACK_ROW_H;
    }
    int hh = std::max(hheader->height(), hheader->sizeHint().height());
    if (hh <= 0) {
        hh = FALLBACK_HEADER_H;
    }
    const int frame = t->frameWidth();
    int h = hh + rows * rh + 2 * frame + EXTRA_HEIGHT;
    h += visible_scroll_bar_height(t->horizontalScrollBar());
    t->setMinimumHeight(h);
    t->setMaximumHeight(h);
    QSizePolicy policy = t->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    t->setSizePolicy(policy);

    if (model == nullptr) {
        return;
    }
    int need = vheader->width() + 2 * frame + EXTRA_MIN_WIDTH;
    bool any_fixed = false;
    bool all_fixed = true;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (t->isColumnHidden(c)) {
            continue;
        }
        if (hheader->sectionResizeMode(c) != QHeaderView::Stretch) {
            need += t->columnWidth(c);
            any_fixed = true;
        } else {
            all_fixed = false;
        }
    }
    if (!any_fixed) {
        return;
    }
    // QWIDGETSIZE_MAX is Qt's "no maximum"; a maximum of 0 counts as none too.
    const int max_w = t->maximumWidth();
    t->setMinimumWidth(max_w > 0 ? std::min(need, max_w) : need);
    if (all_fixed) {
        // Visible to the table, not on screen: a table in a panel not shown yet
        // still gets its row-number column counted.
        const int width = hheader->length() + 2 * frame + (vheader->isVisibleTo(t) ? vheader->width() : 0) +
                          visible_scroll_bar_width(t->verticalScrollBar());
        t->setMaximumWidth(width);
        t->setMinimumWidth(width);
    }
}

}  // namespace detail

void fit_table_h(QTableView* t, int min_rows, int max_rows) {
    post_refit(t, min_rows, max_rows);
    if (t->property(AUTOFIT_PROPERTY).toBool()) {
        return;
    }
    t->setProperty(AUTOFIT_PROPERTY, true);
    common::install_table_look(t);
    if (QAbstractItemModel* model = t->model()) {
        // A model the table owns may report rows as the table is being
        // destroyed: only a table that is still one is refitted.
        auto refit = [guard = QPointer<QObject>(t), min_rows, max_rows] {
            if (auto* table = qobject_cast<QTableView*>(guard.data())) post_refit(table, min_rows, max_rows);
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, t, refit);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, t, refit);
    }
}

}  // namespace kelvara::ui::main_window

#include "ui/dialogs/special_results/result_dialog.h"

#include <algorithm>

#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/common/dialogs.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::special_results {

namespace {

drawing::plots::PlotWidget* make_chart(const PlotSpec& spec, QWidget* parent) {
    drawing::plots::PlotWidget* pw = drawing::plots::make_plot(spec.xlabel, spec.ylabel);
    pw->setParent(parent);
    drawing::plots::plot_series(pw, spec.series, true, spec.series.size() > 1);
    if (spec.invert_y) drawing::plots::invert_y(pw);
    return pw;
}

}  // namespace

std::vector<PlotSpec> kept_plots(const ResultsView& view) {
    std::vector<PlotSpec> out;
    for (const PlotSpec& p : view.plots)
        if (!p.series.empty()) out.push_back(p);
    return out;
}

SpecialResultDialog::SpecialResultDialog(const ResultsView& view, QWidget* parent) : QDialog(parent) {
    setWindowTitle(view.title);
    resize(view.size);
    auto* layout = new QVBoxLayout(this);
    if (!view.note.isEmpty()) {
        note_ = new QLabel(view.note, this);
        note_->setWordWrap(true);
        layout->addWidget(note_);
    }

    const int columns = static_cast<int>(view.headers.size());
    table_ = new QTableWidget(static_cast<int>(view.rows.size()), columns, this);
    table_->setHorizontalHeaderLabels(view.headers);
    table_->verticalHeader()->setVisible(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Named by the result it holds, not by the note above it.
    table_->setAccessibleName(view.title);
    // Each column is as wide as its numbers and its title, whatever the
    // dialog's width: shared out, a sweep's eight columns cut both.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_INFO);
    common::install_table_look(table_);
    common::keep_table_empty_mark(table_);
    const QBrush error(QColor(QString::fromStdString(drawing::common::light_palette().at("error"))));
    for (std::size_t r = 0; r < view.rows.size(); ++r) {
        const QStringList& cells = view.rows[r];
        for (int c = 0; c < std::min(columns, static_cast<int>(cells.size())); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= view.numeric_from) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (view.warn_rows.contains(static_cast<int>(r))) item->setForeground(error);
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
    table_->resizeColumnsToContents();
    // The last column takes what room the dialog leaves over, never less
    // than its own.
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    const std::vector<PlotSpec> kept = kept_plots(view);
    if (kept.size() == 1) {
        drawing::plots::PlotWidget* pw = make_chart(kept.front(), this);
        pw->setMinimumHeight(240);
        charts_.push_back(pw);
        layout->addWidget(pw, 1);
    } else if (kept.size() > 1) {
        // The grid scrolls where the dialog is too short for all its rows
        // (a small or scaled screen): each chart keeps the height its axis
        // titles need, and the table its rows, rather than both squeezed.
        auto* area = new QScrollArea(this);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* host = new QWidget(area);
        auto* grid = new QGridLayout(host);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        const int per_row = std::max(1, view.plot_columns);
        for (std::size_t k = 0; k < kept.size(); ++k) {
            auto* cell = new QWidget(host);
            auto* column = new QVBoxLayout(cell);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(2);
            if (!kept[k].title.isEmpty()) {
                auto* caption = new QLabel(kept[k].title, cell);
                caption->setAlignment(Qt::AlignHCenter);
                caption->setObjectName(QStringLiteral("Caption"));
                column->addWidget(caption);
                captions_.push_back(caption);
            }
            drawing::plots::PlotWidget* pw = make_chart(kept[k], cell);
            pw->setMinimumHeight(180);
            column->addWidget(pw, 1);
            charts_.push_back(pw);
            grid->addWidget(cell, static_cast<int>(k) / per_row, static_cast<int>(k) % per_row);
        }
        area->setWidget(host);
        // At the least one row of charts in view.
        const QLayoutItem* first = grid->itemAtPosition(0, 0);
        area->setMinimumHeight(first != nullptr ? first->minimumSize().height() : 0);
        charts_area_ = area;
        layout->addWidget(area, 2);
    }

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    fit_to_table(view.size);
}

void SpecialResultDialog::fit_to_table(const QSize& asked) {
    const QMargins margins = layout()->contentsMargins();
    const int frame = 2 * table_->frameWidth();
    int table_w = frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < table_->columnCount(); ++c) table_w += table_->columnWidth(c);
    const int rows = std::max(1, std::min(table_->rowCount(), TABLE_ROWS_SHOWN));
    const int header = frame + table_->horizontalHeader()->sizeHint().height() +
                       style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int table_h = header + rows * table_->verticalHeader()->defaultSectionSize();
    const int least_h =
        header + std::min(rows, TABLE_LEAST_ROWS) * table_->verticalHeader()->defaultSectionSize();
    // Within the screen, less the window's frame: there the table scrolls
    // rather than cut a number.
    QSize limit(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* s = parentWidget() != nullptr ? parentWidget()->screen() : screen()) {
        const QRect avail = window_keeper::screen_free_area(*s);
        limit = QSize(avail.width() - SCREEN_FRAME_W, avail.height() - SCREEN_FRAME_H);
    }
    // A window too short for the table's least rows and a lone chart at its
    // height: the chart gives up height, down to the least its axis titles
    // need, rather than the layout laying the Close button over it.
    // The note wraps at the width the window takes: its lines count.
    const int width = std::min(std::max(asked.width(), table_w + margins.left() + margins.right()), limit.width());
    const auto least_height = [this, width] {
        return layout()->hasHeightForWidth() ? layout()->totalMinimumHeightForWidth(width)
                                             : minimumSizeHint().height();
    };
    if (charts_.size() == 1 && charts_area_ == nullptr) {
        QWidget& chart = *charts_.front();
        const int table_least = std::max(table_->minimumHeight(), least_h);
        const int excess = least_height() - table_->minimumSizeHint().height() + table_least - limit.height();
        if (excess > 0) chart.setMinimumHeight(std::max(LONE_CHART_LEAST, chart.minimumHeight() - excess));
    }
    const int others = least_height() - table_->minimumSizeHint().height();
    // A few rows at the least, the charts' grid scrolling for them.
    table_->setMinimumHeight(std::max(least_h, std::min(table_h, limit.height() - others)));
    // Where the grid cannot give up a row of charts, fewer rows of the
    // table stay in view.
    if (least_height() > limit.height())
        table_->setMinimumHeight(std::max(0, std::min(table_h, limit.height() - others)));
    const QSize wanted(std::max(asked.width(), table_w + margins.left() + margins.right()),
                       std::max(asked.height(), sizeHint().height()));
    resize(wanted.boundedTo(limit));
}

void show_results_dialog(const ResultsView& view, QWidget* parent) {
    common::run_modal(new SpecialResultDialog(view, parent));
}

void show_plan(const ViewPlan& plan, QWidget* parent) {
    if (plan.info) common::information(parent, plan.info->title, plan.info->text);
    if (plan.warning) common::warning(parent, plan.warning->title, plan.warning->text);
    if (plan.view) show_results_dialog(*plan.view, parent);
}

}  // namespace kelvara::ui::dialogs::special_results

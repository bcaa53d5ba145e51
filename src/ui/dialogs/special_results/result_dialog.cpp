#include "ui/dialogs/special_results/result_dialog.h"

#include <QBrush>
#include <QColor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/common/dialogs.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"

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
    for (int c = 0; c < columns; ++c) table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    if (view.numeric_from >= 1 && columns > 0)
        table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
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
    layout->addWidget(table_, 1);

    const std::vector<PlotSpec> kept = kept_plots(view);
    if (kept.size() == 1) {
        drawing::plots::PlotWidget* pw = make_chart(kept.front(), this);
        pw->setMinimumHeight(240);
        charts_.push_back(pw);
        layout->addWidget(pw, 1);
    } else if (kept.size() > 1) {
        auto* host = new QWidget(this);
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
        layout->addWidget(host, 2);
    }

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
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

#include "ui/dialogs/summary_charts/summary_charts_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "drawing/common/qt_text.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::ui::dialogs::summary_charts {

namespace {

using drawing::common::qtext;

}  // namespace

SummaryChartsDialog::SummaryChartsDialog(const core::Project& project,
                                         std::shared_ptr<const std::vector<core::runs::LoadCaseResult>> results,
                                         std::optional<std::string> single, QWidget* parent)
    : QDialog(parent) {
    const SingleChart* row = single ? summary_charts::single_chart(*single) : nullptr;
    if (single && row == nullptr) single.reset();
    data_ = summary_charts(project, results.get(), single ? std::optional<std::string_view>(*single) : std::nullopt);

    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(row != nullptr ? QString::fromUtf8(row->title) : QStringLiteral("Summary Charts"));
    if (row != nullptr)
        resize(620, 460);
    else
        resize(880, 560);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(8);
    auto* caption = new QLabel(QStringLiteral("Pile-head response versus applied load, one point per load case."), this);
    caption->setObjectName(QStringLiteral("Caption"));
    lay->addWidget(caption);

    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    for (std::size_t i = 0; i < data_.size(); ++i) {
        const SummaryChart& c = data_[i];
        drawing::plots::PlotWidget* pw = drawing::plots::make_plot(qtext(c.x_title), qtext(c.y_title));
        pw->setParent(this);
        pw->setMinimumSize(380, 210);
        if (!c.series.empty()) {
            std::vector<drawing::plots::Series> series;
            for (const ChartSeries& s : c.series) series.push_back({qtext(s.name), qtext(s.colour), s.points});
            drawing::plots::plot_series(pw, series, true, c.legend);
        }
        grid->addWidget(pw, static_cast<int>(i / 2), static_cast<int>(i % 2));
        charts_.push_back(pw);
    }
    lay->addLayout(grid, 1);

    if (!results || results->empty()) {
        no_results_ = new QLabel(QStringLiteral("Run an analysis (F9) first."), this);
        lay->addWidget(no_results_);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(box->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(box);
}

}  // namespace kelvara::ui::dialogs::summary_charts

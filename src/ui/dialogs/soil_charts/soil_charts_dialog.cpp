/*
 * Lays out the soil property panels as a grid of depth plots with a caption, a warning note and a
 * Close button. The constructor does all the work: soil_property_panels computes the data first,
 * then each panel becomes one plot. The values arrive already in display units, so only the axis
 * labels need the unit tables here.
 */
#include "ui/dialogs/soil_charts/soil_charts_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "drawing/common/palette.h"
#include "drawing/common/qt_text.h"
#include "drawing/plots/plot_style.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::ui::dialogs::soil_charts {

namespace {

using drawing::common::qtext;

}  // namespace

// panels_ is filled from the project before the body runs, and the project reference is not kept,
// so later edits to the project do not reach an open dialog.
SoilChartsDialog::SoilChartsDialog(const core::Project& project, QWidget* parent)
    : QDialog(parent), panels_(soil_property_panels(project)) {
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QString::fromUtf8(SOIL_CHARTS_TITLE));
    resize(1100, 640);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(8);

    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    const std::string& units = project.options.units;
    const QString depth_unit = qtext(core::units::u(units, "depth"));
    for (std::size_t i = 0; i < panels_.panels.size(); ++i) {
        const SoilPanel& panel = panels_.panels[i];
        // The degree sign and the empty text are labels in themselves; any other unit is a
        // quantity key that must be looked up, such as "stress".
        const bool fixed = panel.unit == "\u00b0" || panel.unit.empty();
        const QString unit = fixed ? qtext(panel.unit) : qtext(core::units::u(units, panel.unit));
        QString xlabel = qtext(panel.title);
        if (!unit.isEmpty()) xlabel += QStringLiteral(" (") + unit + QStringLiteral(")");
        drawing::plots::PlotWidget* pw =
            drawing::plots::make_plot(xlabel, QStringLiteral("Depth below pile head (") + depth_unit + QStringLiteral(")"));
        pw->setParent(this);
        std::vector<drawing::plots::Series> series;
        // Each layer piece is a series of its own, so the vertical lines of neighbouring layers
        // are not joined to each other.
        for (const PiecePoints& p : panel.pieces) series.push_back({qtext(panel.title), QString(), {p.first, p.second}});
        drawing::plots::plot_series(pw, series, false, false);
        // Depth grows downwards, with the smallest depth at the top.
        pw->yAxis->setRangeReversed(true);
        pw->setMinimumSize(250, 260);
        // Four to a row: panel 5 goes to row 1, column 1.
        grid->addWidget(pw, static_cast<int>(i / 4), static_cast<int>(i % 4));
        charts_.push_back(pw);
    }
    lay->addLayout(grid, 1);

    auto* caption = new QLabel(QStringLiteral("Soil properties of each layer versus depth below the pile head. The "
                                              "effective unit weight follows the water table."),
                               this);
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    lay->addWidget(caption);

    QStringList notes;
    for (const std::string& n : panels_.notes) notes << qtext(n);
    note_ = new QLabel(notes.join(QLatin1Char('\n')), this);
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(drawing::common::C_WARN.data())));
    note_->setVisible(!notes.isEmpty());
    lay->addWidget(note_);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, but it is routed to accept, so closing with the button ends the
    // dialog with the Accepted result.
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(box->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(box);
}

}  // namespace kelvara::ui::dialogs::soil_charts

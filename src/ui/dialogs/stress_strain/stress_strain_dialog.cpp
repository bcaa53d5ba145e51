#include "ui/dialogs/stress_strain/stress_strain_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/palette.h"
#include "ui/dialogs/stress_strain/material_curves.h"
#include "drawing/plots/chart_parts.h"
#include "drawing/plots/view_ranges.h"
#include "drawing/plots/series_plot.h"

namespace kelvara::ui::dialogs::stress_strain {

namespace {

QString colour(std::string_view c) { return QString::fromLatin1(c.data(), static_cast<qsizetype>(c.size())); }

std::vector<double> xs(const CurvePoints& pts) {
    std::vector<double> out;
    for (const auto& p : pts) out.push_back(p.first);
    return out;
}

std::vector<double> ys(const CurvePoints& pts) {
    std::vector<double> out;
    for (const auto& p : pts) out.push_back(p.second);
    return out;
}

}  // namespace

StressStrainDialog::StressStrainDialog(const core::Map& params, std::string_view units, QWidget* parent,
                                       const core::Section* section)
    : QDialog(parent), params_(params), units_(units) {
    if (section != nullptr) section_ = *section;
    setObjectName(QStringLiteral("DialogBody"));
    setWindowTitle(QString::fromUtf8(STRESS_STRAIN_TITLE));
    resize(560, 480);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Material:"), this));
    cb_ = new QComboBox(this);
    cb_->addItem(QStringLiteral("Concrete"), QStringLiteral("concrete"));
    cb_->addItem(QStringLiteral("Reinforcing Steel"), QStringLiteral("steel"));
    row->addWidget(cb_);
    row->addStretch();
    lay->addLayout(row);

    plot_ = drawing::plots::make_plot();
    plot_->setParent(this);
    plot_->setMinimumHeight(340);
    lay->addWidget(plot_, 1);

    lbl_ = new QLabel(this);
    lbl_->setObjectName(QStringLiteral("Caption"));
    lbl_->setWordWrap(true);
    lay->addWidget(lbl_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("Caption"));
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("color: %1;").arg(colour(drawing::common::C_WARN)));
    note_->hide();
    lay->addWidget(note_);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(box->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(box);

    connect(cb_, &QComboBox::currentIndexChanged, this, [this](int) { redraw(); });
    redraw();
}

void StressStrainDialog::redraw() {
    const std::string material = cb_->currentData().toString().toStdString();
    const ViewerPlot p = viewer_plot(params_, units_, section_ ? &*section_ : nullptr, material);
    lbl_->setText(p.caption);
    note_->setText(p.note);
    note_->setVisible(!p.note.isEmpty());

    drawing::plots::remove_curves(plot_);
    const QString unit = QString::fromStdString(core::units::u(units_, "stress"));
    drawing::plots::style_plot(plot_, QStringLiteral("Strain \u03b5"), QStringLiteral("Stress (") + unit + QStringLiteral(")"));
    if (!(p.strain_bound > 0.0) || !(p.stress_bound > 0.0)) return;
    // The legend box is made once; later redraws only empty it.
    if (!p.extra.empty() && !drawing::plots::legend_shown(plot_)) drawing::plots::show_legend_box(plot_);
    const QString main_name = p.extra.empty() ? QString() : QString::fromUtf8(UNCONFINED_CURVE_NAME);
    drawing::plots::add_curve(plot_, xs(p.main), ys(p.main), colour(drawing::common::C_PYCURVE), 2, main_name, cb_->currentIndex());
    for (std::size_t k = 1; k <= p.extra.size(); ++k) {
        const auto& [name, pts] = p.extra[k - 1];
        drawing::plots::add_curve(plot_, xs(pts), ys(pts), colour(drawing::common::SERIES_COLORS[k % drawing::common::SERIES_COLORS.size()]), 2,
                         name, static_cast<int>(k) + 1);
    }
    drawing::plots::set_view_ranges(plot_, 0.0, p.strain_bound, 0.0, 1.05 * p.stress_bound, 0.02);
}

void show_stress_strain(QWidget* parent, const core::Section& section, std::string_view units) {
    common::run_modal(new StressStrainDialog(section.params, units, parent, &section));
}

}  // namespace kelvara::ui::dialogs::stress_strain

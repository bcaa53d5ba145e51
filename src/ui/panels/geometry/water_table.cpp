// The water table box of the Geometry step. The user types an elevation
// relative to the soil top (zero or below); the project stores the depth
// below the soil top, or none for no water table.
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/units/units.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/input_limits.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/unit_labels.h"
#include "ui/panels/geometry/geometry_panel.h"

namespace kelvara::ui::panels {

QWidget* GeometryPanel::build_water_box() {
    auto* box = new QGroupBox(QStringLiteral("Water Table"));
    box->setMaximumWidth(280);
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(10, 8, 10, 8);
    lay->setSpacing(6);
    no_water_ = new QCheckBox(QStringLiteral("No water table"));
    QObject::connect(no_water_, &QCheckBox::toggled, no_water_, [this](bool on) { water_toggled(on); });
    lay->addWidget(no_water_);
    auto* label = new QLabel(QString::fromUtf8("Water table elevation (\u2264 0)"));
    label->setObjectName(QStringLiteral("FieldLabel"));
    label->setWordWrap(true);
    lay->addWidget(label);
    auto* row = new QHBoxLayout;
    water_ = number_box({}, 100);
    water_->configure_range(-HUGE_INPUT, 0.0, false);
    // Measured from the soil top, not the pile head, which may stand above it.
    water_->describe_value(QStringLiteral("an elevation"),
                           QStringLiteral("negative below the soil top, the ground surface"));
    QObject::connect(water_, &QLineEdit::editingFinished, water_, [this] { water_committed(); });
    // Runs after the field's own handler, which drops its mark as soon as
    // the text is valid.
    QObject::connect(water_, &QLineEdit::textChanged, water_, [this](const QString&) {
        if (!water_->property(common::INVALID_PROPERTY).toBool()) water_error_gone();
    });
    row->addWidget(water_);
    auto* unit = new QLabel(units("depth"));
    unit->setObjectName(QStringLiteral("UnitLabel"));
    host().unit_labels().add_label(unit, "depth");
    row->addWidget(unit);
    row->addStretch(1);
    lay->addLayout(row);
    lay->addStretch(1);
    return box;
}

QString GeometryPanel::water_text(double depth) const {
    // A zero depth never shows as a negative zero.
    return display_text(depth == 0.0 ? 0.0 : -depth, "depth");
}

void GeometryPanel::fill_water() {
    const std::optional<double> wt = document().project().water_table_depth;
    no_water_->setChecked(!wt.has_value());
    water_->setEnabled(wt.has_value());
    water_->setText(wt ? water_text(*wt) : QString());
    common::mark_field(water_, true);
    water_->setToolTip({});
    water_error_gone();
}

void GeometryPanel::water_error_gone() { host().withdraw_status(QString::fromLatin1(WATER_REFUSED)); }

void GeometryPanel::water_toggled(bool no_water) {
    if (document().filling()) return;
    if (no_water) {
        // Without a water table the field's text no longer matters.
        water_error_gone();
        water_->setEnabled(false);
        edit([](core::Project& p) { p.water_table_depth.reset(); });
        return;
    }
    water_->setEnabled(true);
    if (water_->text().trimmed().isEmpty()) water_->setText(QStringLiteral("0"));
    // The field's own rule holds here too: a text it would refuse (water
    // above the soil top, no number) is marked and stored nowhere.
    if (!water_->validate_value(true)) {
        host().set_status(QString::fromLatin1(WATER_REFUSED));
        return;
    }
    water_error_gone();
    const std::string& units = document().project().options.units;
    const double v = core::units::from_display(units, "depth", water_->numeric_value(0.0).value_or(0.0));
    edit([v](core::Project& p) { p.water_table_depth = v == 0.0 ? 0.0 : -v; });
}

void GeometryPanel::water_committed() {
    if (document().filling() || no_water_->isChecked()) return;
    if (!water_->validate_value(true)) {
        host().set_status(QString::fromLatin1(WATER_REFUSED));
        return;
    }
    water_error_gone();
    const std::optional<double> v = water_->numeric_value();
    const std::optional<double> old = document().project().water_table_depth;
    if (v && old && water_->text().trimmed() == water_text(*old).trimmed()) return;
    std::optional<double> fresh;
    if (v) {
        const double depth = -core::units::from_display(document().project().options.units, "depth", *v);
        fresh = depth == 0.0 ? 0.0 : depth;
    }
    if (document().project().water_table_depth == fresh) return;
    edit([fresh](core::Project& p) { p.water_table_depth = fresh; });
}

}  // namespace kelvara::ui::panels

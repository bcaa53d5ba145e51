/*
 * Offers three curve tables for editing and shows how many points each holds. An index from 0 to 2
 * ties the parts together: it picks the button in build() and, through curve_list(), the wording,
 * the columns and the project list that open_list() edits. The panel keeps no curve data of its
 * own, so the summary is counted afresh from the project on each fill().
 */
#include "ui/panels/resistance/resistance_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/curve_editor.h"
#include "ui/panels/base/panel_frame.h"

namespace kelvara::ui::panels {

namespace {

// The member pointer names a list without tying it to one project, so open_list() can read it from
// the current project and write it to the one the edit hands over. The labels end in a non-ASCII
// ellipsis, hence the fromUtf8 where they are used.
struct CurveList {
    const char* label;
    const char* title;
    form_kit::Column x;
    form_kit::Column y;
    std::vector<core::CurvePoint> core::Project::*list;
};

// A fresh copy at each call, so that nothing a pop-up does to its columns
// reaches the next one.
CurveList curve_list(int which) {
    switch (which) {
        case 0:
            return {"Shear-Resistance Curve at Pile Tip\u2026", "Shear-Resistance Curve at Pile Tip",
                    curve_column("Tip Deflection", "x", "length"), curve_column("Shear Resistance", "y", "force"),
                    &core::Project::tip_shear_curve};
        case 1:
            return {"Moment-Resistance Curve at Pile Tip\u2026", "Moment-Resistance Curve at Pile Tip",
                    curve_column("Tip Rotation (rad)", "x", ""), curve_column("Moment Resistance", "y", "moment"),
                    &core::Project::tip_moment_curve};
        // Index 2, the side resistance; as the default it also gives every path a return value.
        default:
            return {"Side Resistance Along Pile\u2026", "Side Resistance Along Pile", curve_column("Depth", "x", "depth"),
                    curve_column("Unit Side Friction", "y", "stress"), &core::Project::side_resistance};
    }
}

}  // namespace

QString resistance_summary(const core::Project& p) {
    return QStringLiteral("Tip shear: ") + point_count(p.tip_shear_curve.size()) +
           QString::fromUtf8(" \u00B7 Tip moment: ") + point_count(p.tip_moment_curve.size()) +
           QString::fromUtf8(" \u00B7 Side resistance: ") + point_count(p.side_resistance.size());
}

ResistancePanel::ResistancePanel(PanelHost& host) : StepPanel(Step::resistance, host) {}

QWidget* ResistancePanel::build() {
    auto [panel, lay] = panel_frame(QStringLiteral("Tip & Side Resistance"),
                                       QStringLiteral("Shear-resistance curve at the pile tip."));
    for (int which = 0; which < 3; ++which) {
        auto* row = new QWidget;
        auto* row_lay = new QHBoxLayout(row);
        row_lay->setContentsMargins(0, 0, 0, 0);
        buttons_[which] = new QPushButton(QStringLiteral("  ") + QString::fromUtf8(curve_list(which).label));
        // The index is captured by value, as the loop variable is gone by the time of a click.
        // With the button as context, the connection ends when the button does.
        QObject::connect(buttons_[which], &QPushButton::clicked, buttons_[which], [this, which] { open_list(which); });
        row_lay->addWidget(buttons_[which]);
        row_lay->addStretch(1);
        lay->addWidget(row);
    }
    auto [box, box_lay] = group_box(QStringLiteral("Summary"));
    summary_ = new QLabel(QString::fromUtf8("\u2014"));
    summary_->setObjectName(QStringLiteral("Caption"));
    box_lay->addWidget(summary_);
    lay->addWidget(box);
    lay->addStretch(1);
    return panel;
}

void ResistancePanel::open_list(int which) {
    CurveList c = curve_list(which);
    // The list of the project open at the moment of the click.
    const core::Project& p = document().project();
    // No value and an empty list are different answers: an empty list that comes back is still
    // stored, while no value leaves the project alone.
    std::optional<std::vector<core::CurvePoint>> edited =
        edit_curve(QString::fromUtf8(c.title), {c.x, c.y}, p.*c.list, p.options.units, host().dialog_parent());
    if (edited) {
        // The points are moved out of edited, so it must not be read after this. The refill brings
        // the summary's counts up to date.
        edit([&](core::Project& q) { q.*c.list = std::move(*edited); }, Then::refill);
    } else {
        fill();
    }
}

void ResistancePanel::fill() {
    // Before build() there is no label to write to.
    if (summary_ == nullptr) return;
    summary_->setText(resistance_summary(document().project()));
}

}  // namespace kelvara::ui::panels

/*
 * Shows a read-only summary of the program options and a button that opens their editor.
 * options_summary turns the project into rich text without touching a widget, and fill puts that
 * text into the label. The button handler calls the host's editor and then fill, so the card
 * follows the document.
 */
#include "ui/panels/program_options/program_options_panel.h"
#include "ui/panels/base/panel_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "config/constants.h"
#include "ui/common/icons.h"
#include "drawing/common/qt_text.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/field_form.h"
#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

namespace {

using drawing::common::qtext;

QString mode_label(const std::string& mode) {
    // Looks up the display label by key; a mode that is not listed is shown as its raw stored
    // text, so the line is never left without the stored value.
    for (const auto& [key, label] : config::ANALYSIS_MODES) {
        if (key == mode) return qtext(label);
    }
    return QString::fromStdString(mode);
}

}  // namespace

QString options_summary(const core::Project& project) {
    const core::ProgramOptions& o = project.options;
    // The order here is the order shown. Layering across the same soil type is listed only while
    // the layering correction itself is on, since it refines that option. Distributed loads, soil
    // movements and concentrated loads are judged by whether the project holds such data, not by
    // an option flag.
    const std::pair<const char*, bool> switches[] = {
        {"Batter/Slope", o.incl_batter_slope},
        {"Layering correction (Georgiadis)", o.use_layering_correction},
        {"Layering across same soil type", o.use_layering_correction && o.use_layering_same_type},
        {"P-Delta", o.use_pdelta},
        {"p-y modifiers", o.use_py_modifiers},
        {"Tip shear", o.incl_tip_shear},
        {"Tip moment", o.incl_tip_moment},
        {"Side resistance", o.incl_side_resistance},
        {"Shear deformation", o.include_shear_deformation},
        {"Extend p-y curves", o.extend_py_to_max_disp},
        {"Distributed Load", !project.distributed_loads.empty()},
        {"Soil Movement", !project.soil_movements.empty()},
        {"Conc. Loads", !project.concentrated_loads.empty()},
        {"Load Test", o.use_load_test_data},
    };
    QStringList on;
    for (const auto& [label, enabled] : switches) {
        if (enabled) on << QString::fromLatin1(label);
    }
    // The non-breaking spaces are HTML entities, so the label has to show the result as rich text,
    // as do the bold and line break tags.
    const QString dot = QString::fromUtf8(" &nbsp;\u00B7&nbsp; ");
    QString text = QStringLiteral("<b>Analysis mode:</b> ") + mode_label(o.mode);
    text += QStringLiteral("<br><b>Units:</b> ") + QString::fromStdString(o.units);
    text += dot + QStringLiteral("<b>Loading:</b> ") + QString::fromStdString(o.loading_type);
    // The cycle count is added for cyclic loading only.
    if (o.loading_type == config::LOADING_CYCLIC) {
        text += QStringLiteral(" (") + QString::number(o.n_cycles) + QStringLiteral(" cycles)");
    }
    text += QStringLiteral("<br><b>Pile increments:</b> ") + QString::number(o.n_increments);
    text += dot + QStringLiteral("<b>Max iterations:</b> ") + QString::number(o.max_iterations);
    text += QStringLiteral("<br><b>Enabled options:</b> ") + (on.isEmpty() ? QStringLiteral("(none)") : on.join(QStringLiteral(", ")));
    return text;
}

ProgramOptionsPanel::ProgramOptionsPanel(PanelHost& host) : StepPanel(Step::options, host) {}

QWidget* ProgramOptionsPanel::build() {
    auto [panel, lay] = panel_frame(
        QStringLiteral("Program Options and Settings"),
        QStringLiteral("Analysis mode, units, loading type, output & analysis-control options. These options also "
                       "enable/disable the data steps in the sidebar."),
        10);
    panel->setMinimumSize(540, 380);
    // The widget that carries the layout, used as the parent of the button row.
    QWidget* body = lay->parentWidget();
    auto [box, box_lay] = group_box(QStringLiteral("Current Settings"));
    summary_ = new QLabel(QString::fromUtf8("\u2014"));
    summary_->setObjectName(QStringLiteral("ResultCard"));
    summary_->setWordWrap(true);
    summary_->setAlignment(Qt::AlignTop);
    box_lay->addWidget(summary_);
    lay->addWidget(box);
    auto* row_widget = new QWidget(body);
    auto* row = new QHBoxLayout(row_widget);
    edit_ = new QPushButton(QString::fromUtf8("  Edit Program Options\u2026"));
    edit_->setObjectName(QStringLiteral("PrimaryButton"));
    edit_->setIcon(common::load_icon(QStringLiteral("settings"), common::DEFAULT_ICON_COLOR, 16));
    QObject::connect(edit_, &QPushButton::clicked, edit_, [this] {
        host().edit_program_options();
        // Refills whatever the outcome of the editor; if nothing changed, the same text is set
        // again.
        fill();
    });
    row->addWidget(edit_);
    row->addStretch(1);
    lay->addWidget(row_widget);
    lay->addStretch(1);
    return panel;
}

void ProgramOptionsPanel::fill() {
    // The label exists only after build, so an earlier fill does nothing.
    if (summary_ == nullptr) return;
    summary_->setText(options_summary(document().project()));
}

}  // namespace kelvara::ui::panels

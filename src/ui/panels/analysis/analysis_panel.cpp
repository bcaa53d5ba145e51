/*
 * Shows a rich-text summary of the project above a button that calls the run function given at
 * construction. build() makes the widgets with a placeholder in the summary, and refresh_summary()
 * later puts in the text that analysis_summary_html() composes from the current project. No copy
 * of the project is kept, so the summary is only as fresh as its last refresh.
 */
#include "ui/panels/analysis/analysis_panel.h"
#include "ui/panels/base/panel_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/constants.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::panels {

namespace {

// A mode missing from ANALYSIS_MODES gives an empty text, so the summary then shows "Mode:" with
// nothing after it.
QString mode_label(const std::string& mode) {
    for (const auto& [key, label] : config::ANALYSIS_MODES) {
        // The size is passed along because a label given by pointer and length need not end in a
        // null character.
        if (key == mode) return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    }
    return {};
}

QString count(std::size_t n) { return QString::number(n); }

// Counts the loads that the mode uses. An LRFD project with 3 loads and 5 cases reads 3 unfactored
// loads and 5 combinations, even if pile-head loads are also present; modes without a branch of
// their own report the pile-head load cases.
QString load_line(const core::Project& p) {
    const std::string& mode = p.options.mode;
    if (mode == config::MODE_LRFD) {
        return QStringLiteral("<b>LRFD unfactored loads:</b> ") + count(p.lrfd_loads.size()) +
               QStringLiteral(" &nbsp; <b>Combinations:</b> ") + count(p.lrfd_cases.size());
    }
    if (mode == config::MODE_NONLINEAR_EI) {
        return QStringLiteral("<b>Axial thrust values:</b> ") + count(p.nonlinear_ei.axial_thrusts.size());
    }
    return QStringLiteral("<b>Pile-head load cases:</b> ") + count(p.pile_head_loads.size());
}

}  // namespace

QString analysis_summary_html(const core::Project& p, const QString& water_table_text) {
    return QStringLiteral("<b>Mode:</b> ") + mode_label(p.options.mode) + QStringLiteral(" &nbsp; <b>Units:</b> ") +
           QString::fromStdString(p.options.units) + QStringLiteral("<br><b>Sections:</b> ") + count(p.sections.size()) +
           QStringLiteral(" &nbsp; <b>Soil materials:</b> ") + count(p.soils.size()) +
           QStringLiteral(" &nbsp; <b>Layers:</b> ") + count(p.layers.size()) + QStringLiteral("<br><b>Water table:</b> ") +
           water_table_text + QStringLiteral("<br>") + load_line(p) + QStringLiteral("<br><b>Loading:</b> ") +
           QString::fromStdString(p.options.loading_type);
}

AnalysisPanel::AnalysisPanel(PanelHost& host, std::function<void()> run)
    : StepPanel(Step::analysis, host), run_(std::move(run)) {}

QWidget* AnalysisPanel::build() {
    auto [panel, lay] = panel_frame(QStringLiteral("Analysis"), QStringLiteral("Review the model and run the analysis."));
    panel->setMinimumSize(540, 380);
    QWidget* body = lay->parentWidget();

    auto [box, box_lay] = group_box(QStringLiteral("Model Summary"));
    summary_ = new QLabel(QString::fromUtf8("\u2014"));
    summary_->setObjectName(QStringLiteral("ResultCard"));
    summary_->setWordWrap(true);
    summary_->setTextFormat(Qt::RichText);
    box_lay->addWidget(summary_);
    lay->addWidget(box);

    auto* row = new QWidget(body);
    auto* row_lay = new QHBoxLayout(row);
    row_lay->setContentsMargins(0, 0, 0, 0);
    run_button_ = new QPushButton(QStringLiteral("  Run Analysis"), row);
    run_button_->setObjectName(QStringLiteral("PrimaryButton"));
    // The button is the connection's context, so the connection ends with it. The lambda uses
    // this, so the panel must live as long as the button can be clicked. run_ is tested because
    // calling an empty std::function throws.
    QObject::connect(run_button_, &QPushButton::clicked, run_button_, [this] {
        if (run_) run_();
    });
    row_lay->addWidget(run_button_);
    row_lay->addStretch(1);
    lay->addWidget(row);
    lay->addStretch(1);
    return panel;
}

void AnalysisPanel::refresh_summary() {
    // The label exists only after build(); a fill() or show() before that has nothing to update.
    if (summary_ == nullptr) return;
    const core::Project& p = document().project();
    // Tests whether a depth is held, not its value: a water table at depth 0 is shown as a depth,
    // not as "none".
    const QString water = p.water_table_depth
                              ? display_text(*p.water_table_depth, "depth") + u' ' + units("depth")
                              : QStringLiteral("none");
    summary_->setText(analysis_summary_html(p, water));
}

}  // namespace kelvara::ui::panels

#include "ui/panels/sections/sections_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"

namespace kelvara::ui::panels {

const std::vector<UnitHeader>& section_table_headers() {
    static const std::vector<UnitHeader> headers = {
        {QStringLiteral("No"), {}, {}},
        {QStringLiteral("Section Type"), {}, {}},
        {QStringLiteral("Top ("), "depth", QStringLiteral(")")},
        {QStringLiteral("Bottom ("), "depth", QStringLiteral(")")},
        {QStringLiteral("Length ("), "depth", QStringLiteral(")")},
    };
    return headers;
}

SectionsPanel::SectionsPanel(PanelHost& host) : StepPanel(Step::sections, host) {}

QWidget* SectionsPanel::build() {
    auto* panel = new QWidget;
    auto* lay = new QVBoxLayout(panel);
    lay->addWidget(new QLabel(common::step_label(step()), panel));
    table_ = new QTableWidget(0, 3, panel);
    table_->setHorizontalHeaderLabels({QStringLiteral("Section"), QStringLiteral("Top"), QStringLiteral("Bottom")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(table_);
    lay->addStretch(1);
    host().unit_labels().add_table(table_, section_table_headers());
    return panel;
}

void SectionsPanel::fill() {
    if (table_ == nullptr) return;
    const auto& secs = document().project().sections;
    table_->setRowCount(static_cast<int>(secs.size()));
    for (std::size_t i = 0; i < secs.size(); ++i) {
        const int row = static_cast<int>(i);
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(secs[i].name)));
        table_->setItem(row, 1, new QTableWidgetItem(number_text(secs[i].top)));
        table_->setItem(row, 2, new QTableWidgetItem(number_text(secs[i].bottom)));
    }
}

canvas::DrawOutput SectionsPanel::draw(QGraphicsScene& scene, const canvas::DrawInput& in) {
    return host().draw_model(scene, in);
}

void SectionsPanel::edit_section(int i) {
    if (table_ != nullptr) table_->setCurrentCell(i, 0);
    edit_current_section();
}

}  // namespace kelvara::ui::panels

/*
 * Gives the panels their shared route to the project. A direct edit runs through the host's
 * document and then asks the host for a redraw or refill; a table does the same through two
 * callbacks, begin_edit before its rows are written and finish_edit after.
 */
#include "ui/panels/base/step_panel.h"

#include <QTableWidget>

#include "core/units/units.h"
#include "drawing/common/number_text.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/unit_labels.h"

namespace kelvara::ui::panels {

StepPanel::StepPanel(Step step, PanelHost& host) : step_(step), host_(host) {}

StepPanel::~StepPanel() = default;

document::ProjectDocument& StepPanel::document() const { return host_.document(); }

drawing::canvas::DrawOutput StepPanel::draw(QGraphicsScene&, const drawing::canvas::DrawInput&) { return {}; }

bool StepPanel::edit(const std::function<void(core::Project&)>& change, Then then) {
    // A refused edit returns before any call for a redraw or refill.
    if (!host_.document().edit(change)) return false;
    if (then == Then::refill) {
        host_.refill(false);
    } else if (then == Then::redraw) {
        host_.redraw();
    }
    return true;
}

form_kit::DataTableOptions StepPanel::table_options(QWidget* parent) const {
    form_kit::DataTableOptions options;
    // The unit system is copied at this moment. A table made by data_table learns of a later
    // change through the host's unit labels.
    options.system = host_.document().project().options.units;
    options.parent = parent;
    // The callbacks capture the host's address rather than this, so the host must outlive the
    // table that holds them.
    PanelHost* host = &host_;
    options.snapshot = [host] { host->document().begin_edit(); };
    options.commit = [host] {
        if (host->document().finish_edit()) host->redraw();
    };
    return options;
}

form_kit::DataTable* StepPanel::data_table(std::vector<form_kit::Column> columns,
                                           std::unique_ptr<form_kit::RowList> rows, int min_rows,
                                           std::function<void()> pre_commit, bool stretch_rows) {
    form_kit::DataTableOptions options = table_options();
    options.min_rows = min_rows;
    options.stretch_rows = stretch_rows;
    PanelHost* host = &host_;
    // Replaces the commit from table_options, so finish_edit and the redraw are repeated here.
    // Whatever pre_commit writes back is in place before the canvas is drawn.
    options.commit = [host, pre_commit = std::move(pre_commit)] {
        // A failing pre_commit leaves the edit unmarked and undrawn; the
        // value and its undo step are in place already.
        if (pre_commit) pre_commit();
        if (host->document().finish_edit()) host->redraw();
    };
    auto* table = new form_kit::DataTable(std::move(columns), std::move(rows), std::move(options));
    host_.unit_labels().add_data_table(table);
    if (!stretch_rows) host_.fit_table(table->table());
    return table;
}

QString StepPanel::number_text(double v) const {
    return drawing::common::field_value_text(core::Value(v), host_.document().project().is_blank_project);
}

QString StepPanel::units(std::string_view quantity) const {
    return QString::fromStdString(core::units::u(host_.document().project().options.units, quantity));
}

}  // namespace kelvara::ui::panels

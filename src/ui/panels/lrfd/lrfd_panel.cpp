/*
 * Builds the LRFD step's buttons and summary table and carries out their actions. The editors run
 * as modal pop-ups over copies of the project's lists; after closing, a list that really differs
 * goes back through a single edit() call. The loads editor opens a second editor for one row's
 * distributed load, whose result lands in the first editor's rows and reaches the project only
 * with them. The summary holds no data of its own: compute() rebuilds it from the project, so it
 * has to run after the edit it should reflect.
 */
#include "ui/panels/lrfd/lrfd_panel.h"

#include <QGroupBox>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/common/flow_layout.h"
#include "ui/common/dialogs.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"
#include "ui/dialogs/input_data/curve_table_dialog.h"
#include "ui/document/project_document.h"
#include "ui/panels/base/panel_frame.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/lrfd/lrfd_tables.h"

namespace kelvara::ui::panels {

namespace {

namespace input = dialogs::input_data;

QPushButton* button(const QString& text, QLayout* row) {
    // Created without a parent; adding it to a layout installed on a widget hands ownership to
    // that widget.
    auto* b = new QPushButton(text);
    row->addWidget(b);
    return b;
}

// A row of buttons where the width holds them, on as many rows as a narrow
// pop-up needs where not: none is squeezed below its text.
common::FlowLayout* button_rows(QBoxLayout* into) {
    // The flow layout needs a widget of its own to sit in the box layout; zero margins keep its
    // buttons flush with the group's other content.
    auto* holder = new QWidget;
    auto* rows = new common::FlowLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    into->addWidget(holder);
    return rows;
}

}  // namespace

LrfdPanel::LrfdPanel(PanelHost& host, std::function<void()> check)
    : StepPanel(Step::lrfd, host), check_(std::move(check)) {}

QWidget* LrfdPanel::build() {
    auto [panel, lay] = panel_frame(
        QStringLiteral("Load and Resistance Factor Design (LRFD)"),
        QStringLiteral("Unfactored loads by type, load combinations & resistance factors, and computed factored loads "
                       "per combination."),
        10);

    // Qt reads a single ampersand in titles and button texts as a shortcut mark, so a visible one
    // is written twice.
    auto [actions, actions_lay] = group_box(QStringLiteral("Loads && Combinations"));
    actions->setMinimumHeight(116);
    common::FlowLayout* first = button_rows(actions_lay);
    loads_button_ = button(QStringLiteral("Unfactored Loads\u2026"), first);
    combinations_button_ = button(QStringLiteral("Load Combinations && Resistance Factors\u2026"), first);
    common::FlowLayout* second = button_rows(actions_lay);
    presets_button_ = button(QStringLiteral("Load ACI318-2008 Combinations (32)"), second);
    compute_button_ = button(QStringLiteral("Compute Factored Loads"), second);
    check_button_ = button(QStringLiteral("Run Capacity Check (M && V)"), second);
    lay->addWidget(actions);

    auto [summary_box, summary_lay] = group_box(QStringLiteral("Factored Load Summary"));
    summary_ = new QTableWidget(0, static_cast<int>(lrfd::SUMMARY_HEADERS.size()));
    QStringList headers;
    for (const char* h : lrfd::SUMMARY_HEADERS) headers << QString::fromUtf8(h);
    summary_->setHorizontalHeaderLabels(headers);
    summary_->verticalHeader()->hide();
    summary_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_INFO);
    summary_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call for all sections, which would otherwise overwrite the modes of these
    // two columns.
    summary_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    summary_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    common::install_table_look(summary_);
    common::keep_table_empty_mark(summary_);
    summary_->setMinimumHeight(220);
    summary_lay->addWidget(summary_);
    lay->addWidget(summary_box, 1);

    // The panel is the context object, so these connections end when that widget is destroyed. The
    // lambdas use this, which must therefore live as long as the panel.
    QObject::connect(loads_button_, &QPushButton::clicked, panel, [this] { open_loads(); });
    QObject::connect(combinations_button_, &QPushButton::clicked, panel, [this] { open_combinations(); });
    QObject::connect(presets_button_, &QPushButton::clicked, panel, [this] { load_presets(); });
    QObject::connect(compute_button_, &QPushButton::clicked, panel, [this] { compute(); });
    QObject::connect(check_button_, &QPushButton::clicked, panel, [this] { run_check(); });
    return panel;
}

void LrfdPanel::fill() {
    // There is no table to fill until build() has run.
    if (summary_ == nullptr) return;
    if (!document().project().lrfd_cases.empty())
        compute();
    else
        summary_->setRowCount(0);
}

void LrfdPanel::compute() {
    if (summary_ == nullptr) return;
    const std::vector<QStringList> rows = lrfd::summary_rows(document().project());
    // Surplus rows of an earlier result are dropped here; in the remaining ones setItem deletes
    // the old item and takes ownership of the new one.
    summary_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            // The first two columns keep the default alignment; the rest are right-aligned.
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            summary_->setItem(static_cast<int>(r), c, item);
        }
    }
    common::mark_table_empty(summary_);
}

void LrfdPanel::open_loads() {
    const core::Project& p = document().project();
    std::vector<form_kit::Column> columns = lrfd::load_columns();
    // The distributed-load editor writes into the loads editor's own copy
    // behind its table's back: the copy is committed when either changed.
    bool segments_changed = false;
    // Declared ahead of the callback because the two need each other: the dialog is built from
    // columns that already contain the callback. Captured by reference, the pointer is seen with
    // its later value. The callback refers to locals, so it must not run after this function
    // returns.
    input::CurveTableDialog* dialog = nullptr;
    // Relies on the distributed-load button being the last of the load columns; a column added
    // behind it would take over the click.
    columns.back().on_click = [this, &segments_changed, &dialog](form_kit::RowList& rows, std::size_t row) {
        if (!edit_segments(rows, row)) return;
        segments_changed = true;
        if (dialog != nullptr) dialog->table()->refresh();
    };
    dialog = new input::CurveTableDialog(QStringLiteral("Unfactored Loads"), std::move(columns),
                                         input::table_rows<core::LRFDLoad>(p.lrfd_loads, lrfd::new_load),
                                         p.options.units, host().dialog_parent());
    common::run_modal(dialog);
    if (!dialog->edited() && !segments_changed) return;
    std::vector<core::LRFDLoad> loads = dialog->records<core::LRFDLoad>();
    // Values changed and then changed back count as edited in the dialog but cause no project
    // edit.
    if (loads == document().project().lrfd_loads) return;
    edit([&loads](core::Project& proj) { proj.lrfd_loads = std::move(loads); });
}

bool LrfdPanel::edit_segments(form_kit::RowList& rows, std::size_t row) {
    std::vector<core::DistLoadSegment> segments;
    // The row offers its segments only as a generic value, so a scratch load turns them into typed
    // records. A missing field or one that is no list opens an empty editor.
    if (const std::optional<core::Value> held = rows.field(row, "dist_segments"); held && held->is_list()) {
        core::LRFDLoad probe;
        input::set_record_field(probe, "dist_segments", *held);
        segments = probe.dist_segments;
    }
    auto* dialog = new input::CurveTableDialog(
        lrfd::segment_editor_title(row), lrfd::segment_columns(),
        input::table_rows<core::DistLoadSegment>(segments, lrfd::new_segment), document().project().options.units,
        host().dialog_parent());
    common::run_modal(dialog);
    // Closing without a change leaves the load, its flag included, alone.
    if (!dialog->edited()) return false;
    const std::vector<core::DistLoadSegment>& edited = dialog->records<core::DistLoadSegment>();
    if (edited == segments) return false;
    core::LRFDLoad probe;
    probe.dist_segments = edited;
    // The way back uses a scratch load too, this time to turn records into a value. The result is
    // dereferenced untested, so record_field must know this field name.
    rows.set_field(row, "dist_segments", *input::record_field(probe, "dist_segments"));
    // Entering segments switches the load's flag on if it was off. Removing them all leaves the
    // flag as it was.
    const std::optional<core::Value> flag = rows.field(row, "use_dist_load");
    if (!edited.empty() && !(flag && core::truthy(*flag)))
        rows.set_field(row, "use_dist_load", core::Value(true));
    return true;
}

void LrfdPanel::open_combinations() {
    const core::Project& p = document().project();
    auto* dialog = new input::CurveTableDialog(
        QStringLiteral("Load Combinations and Resistance Factors"), lrfd::combination_columns(),
        input::table_rows<core::LRFDCase>(p.lrfd_cases, lrfd::new_combination), p.options.units,
        host().dialog_parent());
    common::run_modal(dialog);
    if (dialog->edited()) {
        std::vector<core::LRFDCase> cases = dialog->records<core::LRFDCase>();
        // The comparison reads the project again and skips the edit when the lists are equal.
        if (cases != document().project().lrfd_cases)
            edit([&cases](core::Project& proj) { proj.lrfd_cases = std::move(cases); });
    }
    // Runs even if the editor was closed without a change, so the summary is brought up to date
    // either way.
    if (!document().project().lrfd_cases.empty())
        compute();
    else
        summary_->setRowCount(0);
}

void LrfdPanel::load_presets() {
    // Replaces the whole list, the user's own combinations included, and does so without comparing
    // first.
    edit([](core::Project& proj) { proj.lrfd_cases = lrfd::aci318_2008_cases(); });
    compute();
}

void LrfdPanel::run_check() {
    // Calling an empty std::function would throw, hence the test.
    if (check_) check_();
}

}  // namespace kelvara::ui::panels

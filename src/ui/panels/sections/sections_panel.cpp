/*
 * Builds the pile sections step and keeps its table in step with the project. Top, bottom and
 * total length are never typed: they are summed from the section lengths, and a refill writes them
 * into the project before the cells are filled from it. The table's current row ties the parts
 * together: buttons, double click and edit_section all act on it, and each change of it re-enables
 * or disables the buttons. build must run before the rest has widgets to work on, so the methods
 * called from outside tolerate null ones.
 */
#include "ui/panels/sections/sections_panel.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "core/base/lenient.h"
#include "core/project/same_saved.h"
#include "core/sections/registry.h"
#include "ui/common/flow_layout.h"
#include "ui/common/numeric_line_edit.h"
#include "drawing/common/palette.h"
#include "ui/common/table_look.h"
#include "ui/document/project_document.h"
#include "ui/form_kit/cell_editing.h"
#include "ui/form_kit/field_form.h"
#include "ui/panels/base/input_limits.h"
#include "ui/panels/base/panel_host.h"
#include "ui/panels/base/record_compare.h"
#include "ui/previews/pile_preview.h"

namespace kelvara::ui::panels {

const std::vector<UnitHeader>& section_table_headers() {
    // Each entry is the text before the unit, the unit's kind and the text after it; an empty kind
    // leaves the title without a unit. The order must match the columns fill_table writes.
    static const std::vector<UnitHeader> headers = {
        {QStringLiteral("No"), {}, {}},
        {QStringLiteral("Section Type"), {}, {}},
        {QStringLiteral("Top ("), "depth", QStringLiteral(")")},
        {QStringLiteral("Bottom ("), "depth", QStringLiteral(")")},
        {QStringLiteral("Length ("), "depth", QStringLiteral(")")},
    };
    return headers;
}

double section_length(const core::Section& sec) {
    const core::Value* v = sec.params.get("length");
    // The blank test comes first because an absent param gives a null pointer, which must not
    // reach the dereference below.
    if (core::is_blank(v)) return 0.0;
    return core::py_float(*v);
}

namespace {

// The least width of the section type's column.
constexpr int TYPE_COLUMN_WIDTH = 200;

// The depths the sections' lengths give: each section's top and bottom in
// turn, then the pile's length. None for a pile none of whose sections
// gives a length, which has nothing to derive its depths from (every file
// read carries the lengths, filled in from the bounds where they were
// missing).
std::optional<std::vector<double>> depths_from_lengths(const core::Project& project) {
    // A single non-zero length is enough: lengths 0 and 4 give depths 0, 0, 0, 4 and total 4.
    // Lengths 0 and 0 give none, so stored depths survive. An empty list still goes on, and yields
    // just the total 0.
    bool any_length = false;
    for (const core::Section& sec : project.sections) any_length = any_length || section_length(sec) != 0.0;
    if (!any_length && !project.sections.empty()) return std::nullopt;
    std::vector<double> depths;
    depths.reserve(2 * project.sections.size() + 1);
    // Section i lands at 2i (top) and 2i + 1 (bottom), with the total last. Lengths 5 and 3 give
    // 0, 5, 5, 8, 8: the second section is at indices 2 and 3, and back() is 8. Each top is the
    // very value of the bottom above it, so neighbours meet without a rounding gap.
    double z = 0.0;
    for (const core::Section& sec : project.sections) {
        const double len = section_length(sec);
        depths.push_back(z);
        depths.push_back(z + len);
        z = z + len;
    }
    depths.push_back(z);
    return depths;
}

}  // namespace

// Must look at the same fields recompute_section_depths writes. A field written there but not
// compared here would stay out of date, since fill_table recomputes only when this says so.
bool section_depths_stale(const core::Project& project) {
    const auto depths = depths_from_lengths(project);
    if (!depths) return false;
    using core::project::Real;
    using core::project::same_saved;
    for (std::size_t i = 0; i < project.sections.size(); ++i) {
        const core::Section& sec = project.sections[i];
        if (!same_saved(sec.top, Real((*depths)[2 * i])) || !same_saved(sec.bottom, Real((*depths)[2 * i + 1])))
            return true;
    }
    return !same_saved(project.pile_total_length, Real(depths->back()));
}

void recompute_section_depths(core::Project& project) {
    const auto depths = depths_from_lengths(project);
    // Nothing is touched when no section has a length; writing zeros here would wipe the only
    // depths such a pile has.
    if (!depths) return;
    for (std::size_t i = 0; i < project.sections.size(); ++i) {
        project.sections[i].top = (*depths)[2 * i];
        project.sections[i].bottom = (*depths)[2 * i + 1];
    }
    project.pile_total_length = depths->back();
}

bool section_unchanged(const core::Section* edited, const core::Section* stored, std::string_view units) {
    // A missing side counts as changed, so a caller never drops an edit for want of something to
    // compare.
    if (edited == nullptr || stored == nullptr) return false;
    if (edited->type_key != stored->type_key) return false;
    core::Map defaults;
    try {
        defaults = core::sections::default_params(edited->type_key, units);
    } catch (const std::exception&) {
        // If the type has no defaults to offer, the map stays empty: no param is then excused as
        // an added default, and an extra one counts as a change.
        defaults = core::Map();
    }
    // Name and depths must match exactly, while params are compared by value after the additions
    // are taken out. A param the editor filled in with its default therefore makes no edit, but
    // the same param with another value does.
    return edited->name == stored->name && edited->top == stored->top && edited->bottom == stored->bottom &&
           core::project::same_saved(without_added_defaults(edited->params, stored->params, defaults), stored->params,
                                     core::project::Alike::by_value);
}

SectionsPanel::SectionsPanel(PanelHost& host) : StepPanel(Step::sections, host) {}

QWidget* SectionsPanel::build() {
    auto* panel = new QWidget;
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    outer->addWidget(form_kit::section_header(QStringLiteral("Pile Sections")));
    auto* body = new QWidget(panel);
    auto* body_lay = new QHBoxLayout(body);
    body_lay->setContentsMargins(0, 0, 0, 0);
    body_lay->setSpacing(10);
    auto* column = new QWidget(body);
    auto* lay = new QVBoxLayout(column);
    lay->setContentsMargins(12, 4, 0, 8);
    lay->setSpacing(8);

    auto [box, box_lay] = group_box(QStringLiteral("Pile Geometry"));
    box->setMinimumHeight(118);
    free_ = number_box({}, 100);
    // The range reaches below zero, so the pile head may also lie under the ground line.
    free_->configure_range(-HUGE_INPUT, HUGE_INPUT, true);
    // An emptied field is stored as 0.0, which is why the blank field is made to show 0 just
    // below.
    bind_number(free_, {[](const core::Project& p) { return std::optional<double>(p.pile_head_above_ground); },
                        [](core::Project& p, std::optional<double> v) { p.pile_head_above_ground = v.value_or(0.0); },
                        "depth", 0.0});
    common::show_blank_value(free_, QStringLiteral("0"));
    box_lay->addWidget(field_row(QStringLiteral("Pile Length Above Ground (free)"), free_, "depth"));
    total_ = new QLabel(QString::fromUtf8("Total pile length: \u2014"));
    total_->setObjectName(QStringLiteral("Caption"));
    box_lay->addWidget(total_);
    lay->addWidget(box);

    // The buttons in a row where the width holds them, on as many rows as
    // a narrow pop-up needs where not: none is squeezed below its text.
    auto* buttons_widget = new QWidget(column);
    auto* buttons = new common::FlowLayout(buttons_widget);
    buttons->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, void (SectionsPanel::*)()> actions[] = {
        {ADD_SECTION, &SectionsPanel::add_section},       {INSERT_SECTION, &SectionsPanel::insert_section},
        {EDIT_SECTION, &SectionsPanel::edit_current_section}, {COPY_SECTION, &SectionsPanel::copy_section},
        {DELETE_SECTION, &SectionsPanel::delete_section},
    };
    for (const auto& [text, named_action] : actions) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        // Called through the member pointer, the virtual edit_current_section still reaches an
        // override.
        const auto action = named_action;
        auto* b = new QPushButton(QString::fromLatin1(text));
        QObject::connect(b, &QPushButton::clicked, b, [this, action] { (this->*action)(); });
        buttons->addWidget(b);
        // Keyed by the text's content, not its address, so button() finds it from any equal
        // string.
        buttons_[text] = b;
    }
    lay->addWidget(buttons_widget);

    table_ = new QTableWidget(0, 5, column);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setDefaultSectionSize(drawing::common::ROW_H_INFO);
    common::keep_table_empty_mark(table_);
    // The type's column is as wide as its longest name, so that every name
    // shows whole.
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    const int widths[] = {40, TYPE_COLUMN_WIDTH, 90, 96, 96};
    for (int c = 0; c < 5; ++c) {
        if (widths[c] > 0) table_->setColumnWidth(c, widths[c]);
    }
    form_kit::CellEditing::install(table_);
    // The index is ignored because the press has already made the clicked row current, and the
    // edit reads that row.
    QObject::connect(table_, &QTableWidget::doubleClicked, table_, [this](const QModelIndex&) { edit_current_section(); });
    // Selection and current row can change separately, so both signals refresh the buttons.
    QObject::connect(table_, &QTableWidget::itemSelectionChanged, table_, [this] { update_actions(); });
    // Only the current row counts: the focus coming in makes the first row
    // current without selecting it, and with one row no arrow key moves, so
    // the row is selected wherever its cell became current.
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, table_,
                     [this](const QModelIndex& current) {
                         if (current.isValid() && !table_->selectionModel()->isRowSelected(current.row(), {}))
                             table_->selectRow(current.row());
                         update_actions();
                     });
    lay->addWidget(table_);
    lay->addStretch(1);
    host().unit_labels().add_table(table_, section_table_headers());

    body_lay->addWidget(column, 1);
    // The preview asks for the project each time it needs it instead of holding a pointer to it.
    preview_ = new previews::PilePreview([this] { return &document().project(); }, body);
    body_lay->addWidget(preview_, 0);
    outer->addWidget(body, 1);
    return panel;
}

void SectionsPanel::fill() {
    if (table_ == nullptr) return;
    fill_table();
    show_free_length();
}

void SectionsPanel::show() { show_free_length(); }

void SectionsPanel::show_free_length() {
    if (free_ == nullptr) return;
    // The guard lasts to the end of the function, so it spans the new text as well as the reset of
    // mark and tooltip.
    const document::ProjectDocument::Guard filling(document(), document::ProjectDocument::Guard::filling);
    free_->setText(display_text(document().project().pile_head_above_ground, "depth"));
    common::mark_field(free_, true);
    free_->setToolTip({});
}

void SectionsPanel::fill_table() {
    // The depths go into the project itself, so that the next save writes
    // what the table shows; they are a cache of the lengths, no edit, and
    // are written only where they differ, so that a refill that finds them
    // as the lengths give them changes nothing.
    if (section_depths_stale(document().project())) recompute_section_depths(document().project_for_change());
    // Read only after the depths are brought up to date, so the cells and the total below show the
    // new values.
    const core::Project& project = document().project();
    const auto& secs = project.sections;
    // Rows are resized, not cleared: those that remain keep the current row across a refill, and
    // setItem deletes the item it replaces.
    table_->setRowCount(static_cast<int>(secs.size()));
    for (std::size_t i = 0; i < secs.size(); ++i) {
        const int row = static_cast<int>(i);
        auto* no = new QTableWidgetItem(QString::number(row + 1));
        no->setTextAlignment(Qt::AlignCenter);
        table_->setItem(row, 0, no);
        table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(core::sections::get(secs[i].type_key).label)));
        // In the order of columns 2 to 4: top, bottom, length.
        const double values[] = {secs[i].top, secs[i].bottom, section_length(secs[i])};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(display_text(values[c], "depth"));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, 2 + c, item);
        }
    }
    // Measured in the font the style sheet gives the cells, also before the
    // table is first shown.
    table_->ensurePolished();
    // QTableView makes sizeHintForColumn protected, while the base class has it public; the call
    // is virtual, so the table's own measure is used. The items must be in place first. A hint of
    // 260 widens the column to 260, one of 150 leaves it at 200.
    table_->setColumnWidth(1, std::max(TYPE_COLUMN_WIDTH, static_cast<const QAbstractItemView*>(table_)->sizeHintForColumn(1)));
    host().fit_table(table_);
    total_->setText(QStringLiteral("Total pile length: ") + display_text(project.pile_total_length, "depth") +
                    QStringLiteral(" ") + units("depth"));
    // Needed even when the current row stayed put, because the number of sections decides about
    // room and deletion.
    update_actions();
    if (preview_ != nullptr) preview_->update();
}

int SectionsPanel::selected_row() const {
    // Checked against the project, not the table, since the table may still show the rows of an
    // older list until the next refill. The edits can thus index the sections with any result but
    // -1.
    const int r = table_ != nullptr ? table_->currentRow() : -1;
    const int n = static_cast<int>(document().project().sections.size());
    return r >= 0 && r < n ? r : -1;
}

void SectionsPanel::update_actions() {
    // Before build the map is empty; going on would let operator[] insert null buttons and call
    // through them.
    if (buttons_.empty()) return;
    const bool current = table_->currentRow() >= 0;
    const int n = static_cast<int>(document().project().sections.size());
    const bool room = n < core::sections::MAX_SECTIONS;
    buttons_[INSERT_SECTION]->setEnabled(current && room);
    buttons_[EDIT_SECTION]->setEnabled(current);
    buttons_[COPY_SECTION]->setEnabled(current && room);
    // The last section cannot be deleted: with n = 1 the button is off, and delete_section tests
    // the same limit itself.
    buttons_[DELETE_SECTION]->setEnabled(current && n > 1);
}

QPushButton* SectionsPanel::button(const char* text) const {
    const auto it = buttons_.find(text);
    return it != buttons_.end() ? it->second : nullptr;
}

drawing::canvas::DrawOutput SectionsPanel::draw(QGraphicsScene& scene, const drawing::canvas::DrawInput& in) {
    return host().draw_model(scene, in);
}

void SectionsPanel::edit_section(int i) {
    // Making the cell current also selects its row through the handler set in build, and the edit
    // then picks the row up from the table.
    if (table_ != nullptr) table_->setCurrentCell(i, 0);
    edit_current_section();
}

}  // namespace kelvara::ui::panels

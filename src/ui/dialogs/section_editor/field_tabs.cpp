// The tabs of the section editor: one form per field group of the type,
// the extra controls below some groups, one tab per sub-table other than
// the bar positions, and the Options tab last.
#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/catalog/bars.h"
#include "core/sections/registry.h"
#include "drawing/common/number_text.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/nonlinear_panel.h"
#include "ui/dialogs/section_editor/params_rows.h"
#include "ui/dialogs/section_editor/position_io.h"
#include "ui/dialogs/section_editor/prestress_box.h"
#include "ui/dialogs/section_editor/reinforcement.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/section_editor/strands.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using core::Value;
using core::fieldspec::FieldSpec;
using core::fieldspec::TableSpec;
using form_kit::FieldForm;

namespace {

using drawing::common::qtext;

// The choices whose items the editor rebuilds or extends.
constexpr std::array<const char*, 5> MANAGED_CHOICES = {"bar_size", "tr_bar_size", "strand_size", "aisc_size",
                                                        "core_aisc_size"};

}  // namespace

// Turns the fields of a table spec into data table columns, one for one and in the same order.
// Header, key, unit, limits and choices are copied over, and three columns are then adjusted: the
// strand size, the bar size of a bar layout and the strand area. The section is only read, to find
// out whether a custom bar is in use.
std::vector<form_kit::Column> table_columns(const TableSpec& table, const core::Section& section,
                                            const std::vector<core::fieldspec::Choice>& strand_sizes) {
    std::vector<form_kit::Column> out;
    for (const FieldSpec& f : table.columns) {
        form_kit::Column c;
        c.header = f.label;
        c.attr = f.key;
        switch (f.kind) {
        case core::fieldspec::FieldKind::Int: c.kind = form_kit::ColumnKind::Int; break;
        case core::fieldspec::FieldKind::Choice: c.kind = form_kit::ColumnKind::Choice; break;
        case core::fieldspec::FieldKind::Text: c.kind = form_kit::ColumnKind::Text; break;
        // Each kind without a case of its own becomes a Float column, so a new field kind that
        // needs another editor must get its case here.
        default: c.kind = form_kit::ColumnKind::Float; break;
        }
        c.choices = f.choices;
        c.unit = f.unit;
        c.lo = f.lo;
        c.hi = f.hi;
        // The choices held by the spec are replaced, not extended, by the list the caller passes
        // in.
        if (table.key == "strand_layout" && f.key == "size") {
            c.choices = strand_sizes;
        } else if (table.key == "rebar_layout" && f.key == "bar_size") {
            // The custom choice is offered when the section's own bar is custom or when at least
            // one row already uses it. With a section bar of another size and one row stored as
            // "custom", the loop still sets the flag, so that row finds its value among the
            // choices.
            bool custom = text_or(section.params, "bar_size", "") == "custom";
            if (const Value* rows = section.params.get("rebar_layout"); rows && rows->is_list())
                for (const Value& r : rows->as_list())
                    if (r.is_map() && text_or(r.as_map(), "bar_size", "") == "custom") custom = true;
            if (custom) c.choices.push_back({Value("custom"), "Custom (section bar)"});
        } else if (table.key == "strand_layout" && f.key == "area") {
            // The column carries no unit, unlike the others, because its numbers stay in square
            // inches in both unit systems. The header therefore has to name the unit itself.
            c.unit.clear();
            c.header = f.label + " (in\u00B2)";
            c.tooltip = "Strand area is always entered in in\u00B2, regardless of the project unit system.";
        }
        out.push_back(std::move(c));
    }
    return out;
}

namespace {

// The preview box's least width; and beside forms in one column, the
// preview's height and the box's least width.
constexpr int PREVIEW_BOX_WIDTH = 250;
constexpr int NARROW_PREVIEW_HEIGHT = 160;
constexpr int NARROW_PREVIEW_BOX_WIDTH = 200;
// Name of a dynamic property on the preview widget. It is invalid until the first rebuild stores
// the widget's original least size there; later rebuilds read it instead of a size they have
// changed themselves.
constexpr const char* PREVIEW_LEAST = "kelvara_least_size";

}  // namespace

// Fills the tabs with two-column forms first, measures the dialog against its screen, and fills
// them again in one column if it is too wide. A narrow screen thus costs two full fills, and
// pointers to widgets of the first fill are dead after the second.
void SectionEditorDialog::rebuild_field_tabs() {
    // Two columns side by side beside the preview are wider than a laptop's
    // screen at 125 %: the dialog scrolled sideways, its preview and total
    // length cut off. There each form stands in one column, taller, and the
    // dialog scrolls down instead.
    // The preview then keeps to a square's height, so that with its note it
    // stays in view beside the taller forms rather than below the fold.
    QWidget* preview = preview_->widget();
    QWidget* box = preview_layout_->parentWidget();
    // Index of the last item in the preview's layout. It gets the stretch when the preview's
    // height is capped, so the spare height goes there.
    const int below = preview_layout_->count() - 1;
    // The preview's own least size, kept for a wider screen.
    if (!preview->property(PREVIEW_LEAST).isValid()) preview->setProperty(PREVIEW_LEAST, preview->minimumSize());
    const QSize least = preview->property(PREVIEW_LEAST).toSize();
    // Back to the wide arrangement before measuring. An earlier call may have left the capped
    // height, the stretch and the narrower box behind, and the width test would then judge the
    // wrong layout.
    preview->setMinimumSize(least);
    preview->setMaximumHeight(QWIDGETSIZE_MAX);
    preview_layout_->setStretch(below, 0);
    box->setMinimumWidth(PREVIEW_BOX_WIDTH);
    set_total_on_own_line(false);
    fill_field_tabs(2);
    if (!wider_than_its_screen()) {
        // On a short screen the dialog scrolls down: the preview keeps a
        // square's height at the top, its note under it in view.
        if (taller_than_its_screen()) {
            // boundedTo takes the smaller of each dimension: a least size of 250 by 250 becomes
            // 250 by 160, while a least height already under 160 stays as it is. Without this the
            // minimum could exceed the maximum height set next.
            preview->setMinimumSize(least.boundedTo(QSize(least.width(), NARROW_PREVIEW_HEIGHT)));
            preview->setMaximumHeight(NARROW_PREVIEW_HEIGHT);
            preview_layout_->setStretch(below, 1);
        }
        return;
    }
    fill_field_tabs(1);
    // The total length below the name and type, whole beside nothing.
    set_total_on_own_line(true);
    // Here the width is bounded as well, unlike on a screen that is merely short: 250 by 250
    // becomes 160 by 160, which lets the box shrink to its narrow width.
    preview->setMinimumSize(least.boundedTo(QSize(NARROW_PREVIEW_HEIGHT, NARROW_PREVIEW_HEIGHT)));
    preview->setMaximumHeight(NARROW_PREVIEW_HEIGHT);
    preview_layout_->setStretch(below, 1);
    box->setMinimumWidth(NARROW_PREVIEW_BOX_WIDTH);
    forget_tab_sizes();
}

// Discards the pages of the previous fill and builds new ones from the section's type: field
// groups first, then sub-tables, then the kept Options page. max_columns below 2 also switches the
// forms to their narrow style.
void SectionEditorDialog::fill_field_tabs(int max_columns) {
    std::vector<QWidget*> old_pages;
    while (opt_tabs_->count() > 0) {
        QWidget* page = opt_tabs_->widget(0);
        opt_tabs_->removeTab(0);
        // removeTab does not delete the page, so the old pages are collected and deleted below.
        // The Options page is not rebuilt here; it is spared and added again at the end.
        if (page != opt_page_) old_pages.push_back(page);
    }
    // What refers to widgets on the old pages is cleared before those pages are deleted. A member
    // added later that points into a tab belongs in this list, or it dangles after the next
    // rebuild. The tab indexes go to -1, which stays as the mark of a type without that tab.
    access_.reset({});
    edit_pos_btn_ = nullptr;
    rebar_opts_btn_ = nullptr;
    strand_page_ = nullptr;
    strand_dt_ = nullptr;
    nonlinear_panel_ = nullptr;
    ps_refresh_ = nullptr;
    metre_box_ = nullptr;
    trans_tab_idx_ = -1;
    strand_tab_idx_ = -1;
    prestress_->forget();
    for (QWidget* page : old_pages) delete page;

    const core::sections::TypeSpec& spec = core::sections::get(sec_.type_key);
    // Fields of different tabs may share a label ("Bar Size" of the bars and
    // of the ties); a later one is announced with its tab.
    QSet<QString> announced;
    for (const std::string& group : core::sections::groups_for(sec_.type_key)) {
        std::vector<FieldSpec> fields;
        // A field without a group counts as a member of the GD group. The fields keep the order of
        // the spec within their group.
        for (const FieldSpec& f : spec.fields)
            if ((f.group.empty() ? std::string(core::sections::GD) : f.group) == group) fields.push_back(f);
        QWidget* extra = group_extra(group);
        form_kit::FieldFormOptions options;
        options.grouped = false;
        options.on_change = [this] { commit(); };
        // With extra controls the stretch goes below them, in the column built further down. A
        // stretch in the form as well would push the controls away from its last row.
        options.add_stretch = extra == nullptr;
        options.max_columns = max_columns;
        options.narrow = max_columns < 2;
        auto* form = new FieldForm(fields, sec_.params, units_, options);
        for (QWidget* w : form->findChildren<QWidget*>()) {
            const QString name = w->accessibleName();
            if (name.isEmpty()) continue;
            // The first widget keeps the plain name and a later one gets its group added: a second
            // "Bar Size" in a group called "Ties" would be announced as "Bar Size (Ties)".
            if (announced.contains(name)) {
                w->setAccessibleName(name + QStringLiteral(" (") + qtext(group) + u')');
            } else {
                announced.insert(name);
            }
        }
        label_bar_sizes(*form);
        access_.add(form);
        // Each key is tried on each form, though a form holds the fields of one group only, so
        // manage_choice is also called for keys the form lacks.
        for (const char* key : MANAGED_CHOICES) access_.manage_choice(*form, key);
        QWidget* page = form;
        if (extra != nullptr) {
            page = new QWidget;
            auto* column = new QVBoxLayout(page);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            column->addWidget(form);
            column->addWidget(extra);
            column->addStretch();
        }
        const int idx = opt_tabs_->addTab(page, drawing::common::display_text(qtext(group)));
        if (group == core::sections::GT) trans_tab_idx_ = idx;
    }

    for (const TableSpec& table : spec.tables) {
        if (table.key == "rebar_layout") continue;
        const Value* held = sec_.params.get(table.key);
        // A missing value, or one that is not a list, is replaced by an empty list before the row
        // adapter is created on the same key.
        if (held == nullptr || !held->is_list()) sec_.params.set(table.key, Value(core::List{}));
        const bool strands = table.key == "strand_layout";
        form_kit::DataTableOptions options;
        options.system = units_;
        // Strand edits go through the strand helper's own commit, while edits in the other tables
        // just redraw the preview.
        options.commit = strands ? std::function<void()>([this] { strands_->table_commit(); })
                                 : std::function<void()>([this] { redraw_preview(); });
        auto* dt = new form_kit::DataTable(table_columns(table, sec_, strands_->size_choices()),
                                           std::make_unique<ParamsRows>(sec_.params, table.key, row_factory(table)),
                                           options);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(6, 6, 6, 6);
        column->addWidget(new QLabel(qtext(table.title)));
        column->addWidget(dt);
        if (strands) {
            strand_dt_ = dt;
            strand_page_ = page;
            column->addWidget(make_position_strip(*this, *dt, table));
        }
        column->addStretch();
        const int idx = opt_tabs_->addTab(page, qtext(table_tab_title(table.title)));
        if (strands) strand_tab_idx_ = idx;
    }

    if (opt_page_ != nullptr) opt_tabs_->addTab(opt_page_, QStringLiteral("Options"));
    note_->setText(qtext(spec.note));
    // The total follows each keystroke, not just finished edits. The connections go away with the
    // line edits, so a rebuild does not pile them up.
    for (FieldForm* form : access_.forms())
        if (auto* edit = qobject_cast<QLineEdit*>(form->widget("length")))
            connect(edit, &QLineEdit::textChanged, this, [this] { update_total(); });
    // Has to come after the loop over the groups, because it searches the registered forms for the
    // area and inertia fields.
    install_metre_display();
    update_total();
}

// Rewrites the visible text of bar sizes for the project's units and leaves the item data, which
// holds the key, untouched. All combo boxes of the form pass through here, so those that are not
// bar sizes rely on bar_size_label giving their text back unchanged. The widening comes last
// because a new label may be longer.
void SectionEditorDialog::label_bar_sizes(FieldForm& form) {
    for (QComboBox* combo : form.findChildren<QComboBox*>()) {
        for (int i = 0; i < combo->count(); ++i) {
            const std::string key = combo->itemData(i).toString().toStdString();
            const std::string text = combo->itemText(i).toStdString();
            const std::string label = core::catalog::bar_size_label(key, text, units_);
            if (label != text) combo->setItemText(i, qtext(label));
        }
        form_kit::widen_to_choices(*combo);
    }
}

// Builds a left-aligned row of buttons. Each action is copied into its connection, so callers may
// pass a temporary list, as group_extra does. The row has no parent yet; the caller's layout takes
// it over.
QWidget* SectionEditorDialog::button_row(const std::vector<std::pair<QString, std::function<void()>>>& items) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    for (const auto& item : items) {
        auto* button = new QPushButton(item.first);
        connect(button, &QPushButton::clicked, this, [action = item.second] { action(); });
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

// Returns the controls that go below a group's form, or null for a group without any, in which
// case the form itself becomes the page. It also sets the panel and button pointers that
// fill_field_tabs cleared, so it must run after that clearing.
QWidget* SectionEditorDialog::group_extra(const std::string& group) {
    if (group == "Nonlinear EI") {
        nonlinear_panel_ = new NonlinearPanel(sec_.params, units_, [this] { redraw_preview(); }, thrust_reference_);
        // Records the curve type the new panel was built for, with the same default as the panel's
        // own ei_view.
        last_mphi_type_ = text_or(sec_.params, "mphi_type", "m_vs_phi");
        return nonlinear_panel_;
    }
    if (group == core::sections::GPR) return prestress_->build();
    if (group == core::sections::GP) {
        // Of the types with this group, only the two elastic ones get the copy button.
        if (sec_.type_key != "elastic" && sec_.type_key != "elastic_mcap") return nullptr;
        return button_row({{QStringLiteral("Copy Top Properties to Bottom"), [this] { rebar_->copy_top_to_bottom(); }}});
    }
    if (group == core::sections::GC) {
        return button_row({
            {QStringLiteral("View Stress-Strain Curve"), [this] { rebar_->view_stress_strain(); }},
            {QStringLiteral("View Advice for Concrete Slump"),
             [this] {
                 info(QStringLiteral("Concrete Slump Advice"),
                      QString::fromUtf8("Specify slump so concrete flows around the reinforcement (clear bar spacing "
                                        "\u2265 5\u00D7 the max. coarse aggregate size)."));
             }},
        });
    }
    if (group == core::sections::GR) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(6);
        // These two buttons are kept in members, which is why the row is built by hand here
        // instead of through button_row.
        rebar_opts_btn_ = new QPushButton(QStringLiteral("Rebar Size/Number Options"));
        edit_pos_btn_ = new QPushButton(QStringLiteral("Edit Bar Positions"));
        connect(rebar_opts_btn_, &QPushButton::clicked, this, [this] { rebar_->open_rebar_options(); });
        connect(edit_pos_btn_, &QPushButton::clicked, this, [this] { rebar_->edit_rebar_positions(); });
        layout->addWidget(rebar_opts_btn_);
        layout->addWidget(edit_pos_btn_);
        layout->addStretch();
        return row;
    }
    return nullptr;
}

}  // namespace kelvara::ui::dialogs::section_editor

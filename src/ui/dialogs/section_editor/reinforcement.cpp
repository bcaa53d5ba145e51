/*
 * Changes the section's reinforcement on behalf of the dialog and holds no state of its own beyond
 * the reference to it. The tools work on two copies of a value, the one in d_.sec_.params and the
 * one shown by the form widgets reached through d_.access_. A tool that sets fields ends with
 * commit() and then redraw_preview(), in that order, so that the preview draws the stored values.
 * The position pop-up differs: its table edits the parameters directly and only needs the redraw.
 */
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/dialogs/section_editor/reinforcement.h"

#include <algorithm>
#include <set>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/section_props/reinforcement.h"
#include "core/sections/bar_layout.h"
#include "core/sections/registry.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/params_rows.h"
#include "ui/dialogs/section_editor/position_io.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/dialogs/section_editor/strands.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"
#include "ui/window_keeper/window_keeper.h"

namespace kelvara::ui::dialogs::section_editor {

using drawing::canvas::section_drawing::CALCULATOR_TYPES;
using drawing::canvas::section_drawing::is_one_of;
using core::List;
using core::Map;
using core::Value;

namespace {

using drawing::common::qtext;

}  // namespace

// The section type decides the tool: types in CALCULATOR_TYPES get the calculator, which also
// fixes the pattern and the bundle, and the others get the options matrix, which gives only size
// and number. A cancelled tool returns no value, and the method leaves before anything is written
// or committed.
void Reinforcement::open_rebar_options() {
    Map& p = d_.sec_.params;
    if (is_one_of(CALCULATOR_TYPES, d_.sec_.type_key)) {
        const std::optional<RebarChoice> choice = d_.tools_->rebar_calculator(&d_, p, d_.sec_.type_key, d_.units_);
        if (!choice) return;
        // The calculator's result is for a circle of bars, so the pattern is set along with the
        // size, number and bundle; keeping another pattern would place the chosen bars
        // differently.
        const std::pair<const char*, Value> writes[] = {{"pattern", Value("circle")},
                                                        {"bar_size", Value(choice->bar_size)},
                                                        {"num_bars", Value(choice->num_bars)},
                                                        {"bundle", Value(choice->bundle)}};
        for (const auto& [key, value] : writes) {
            d_.sec_.params.set(key, value);
            d_.access_.set_field(key, value);
        }
    } else {
        const std::optional<RebarCombination> combo =
            d_.tools_->rebar_options(&d_, concrete_area(d_.sec_), d_.units_);
        if (!combo) return;
        p.set("bar_size", Value(combo->bar_size));
        p.set("num_bars", Value(combo->num_bars));
        // More than one form may show the same key, so the forms are gone through one by one and
        // those without the field are skipped.
        for (form_kit::FieldForm* form : d_.access_.forms()) {
            if (d_.access_.has(*form, "bar_size")) d_.access_.set_in(*form, "bar_size", Value(combo->bar_size));
            if (d_.access_.has(*form, "num_bars")) d_.access_.set_in(*form, "num_bars", Value(combo->num_bars));
        }
    }
    d_.commit();
    d_.redraw_preview();
}

// Opens the modal table of bar positions. A type without a "rebar_layout" table has nothing to
// edit, and the call then returns without a message.
void Reinforcement::edit_rebar_positions() {
    const core::fieldspec::TableSpec* spec = nullptr;
    for (const auto& t : core::sections::get(d_.sec_.type_key).tables)
        if (t.key == "rebar_layout") {
            spec = &t;
            break;
        }
    if (spec == nullptr) return;
    const Value* held = d_.sec_.params.get("rebar_layout");
    // The table works on a list in the parameters, so a missing value, or one that is no list, is
    // replaced by an empty list first.
    if (held == nullptr || !held->is_list()) d_.sec_.params.set("rebar_layout", Value(List{}));

    auto* popup = new QDialog(&d_);
    popup->setWindowTitle(QStringLiteral("Edit Bar Positions"));
    popup->resize(560, 440);
    popup->setObjectName(QStringLiteral("DialogBody"));
    auto* column = new QVBoxLayout(popup);
    column->addWidget(new QLabel(qtext(spec->title)));
    form_kit::DataTableOptions options;
    options.system = d_.units_;
    // The rows are given the section's own parameters, so nothing has to be carried over on a
    // commit; only the drawing must follow.
    options.commit = [this] { d_.redraw_preview(); };
    auto* table = new form_kit::DataTable(table_columns(*spec, d_.sec_, d_.strands_->size_choices()),
                                          std::make_unique<ParamsRows>(d_.sec_.params, spec->key, row_factory(*spec)),
                                          options);
    column->addWidget(table);
    column->addWidget(make_position_strip(d_, *table, *spec));
    // Close has the reject role in Qt and so sends rejected. Both signals lead to accept because
    // edits are already in the parameters and the pop-up keeps no earlier rows to put back.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::accepted, popup, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, popup, &QDialog::accept);
    column->addWidget(buttons);
    // The style sheet lets a button shrink below its text: the table opens
    // wide enough for the strip's long buttons, on a screen that holds it.
    if (int need = popup->sizeHint().width(); need > popup->width()) {
        // With a hint of 700 the pop-up goes from 560 to 700 wide, but on a screen with 650 free
        // it stops at 650.
        if (const QScreen* screen = d_.screen()) need = std::min(need, window_keeper::screen_free_area(*screen).width());
        popup->resize(need, popup->height());
    }
    common::run_modal(popup);
    d_.redraw_preview();
}

void Reinforcement::copy_auto_layout(const std::string& old_pattern) {
    Map& p = d_.sec_.params;
    // The copy is made only on the step from another pattern to "manual". With "manual" on both
    // sides, or a new pattern other than "manual", there is nothing to convert.
    if (old_pattern == "manual" || text_or(p, "pattern", "") != "manual") return;
    // Rows that are already there belong to the user and are kept; an absent or empty list is what
    // gets filled.
    if (const Value* rows = p.get("rebar_layout"); rows && rows->is_list() && !rows->as_list().empty()) return;
    // The stored pattern is already "manual" by now, so the positions are computed from a copy of
    // the parameters that has the old pattern put back.
    Map automatic = p;
    automatic.set("pattern", Value(old_pattern));
    const std::string bar_size = text_or(p, "bar_size", "custom");
    List rows;
    try {
        const std::vector<core::sections::bar_layout::BarPosition> positions =
            core::sections::bar_layout::auto_bar_positions(d_.sec_.type_key, automatic, d_.units_);
        std::optional<std::pair<double, double>> own;
        // A size outside the standard table says nothing about its dimensions, so such rows carry
        // their own diameter and area. They are worked out once, and only if there are bars to
        // give them to.
        if (!positions.empty() && core::catalog::is_non_catalog_bar(bar_size)) {
            const bool si = d_.units_ == "SI";
            // In SI the length is multiplied by 1000 and the area by 1000 squared: 0.025 becomes
            // 25 and 0.0005 becomes 500. In the other system both stay as they are.
            own = std::make_pair(core::section_props::bar_dia_base(automatic, d_.units_) * (si ? 1000.0 : 1.0),
                                 core::section_props::bar_area_base(automatic, d_.units_) * (si ? 1000000.0 : 1.0));
        }
        for (const auto& [x, y] : positions) {
            Map row;
            row.set("bar_size", Value(bar_size));
            row.set("x", Value(x));
            row.set("y", Value(y));
            if (own) {
                row.set("diameter", Value(own->first));
                row.set("area", Value(own->second));
            }
            rows.push_back(Value(std::move(row)));
        }
    } catch (const core::ValueError& e) {
        // Rows gathered before the error are local and are dropped here, so the stored table is
        // either filled completely or left as it was.
        d_.info(QStringLiteral("Manual Rebar Layout"),
                QStringLiteral("The automatic bar layout was not copied: ") + QString::fromUtf8(e.what()));
        return;
    }
    p.set("rebar_layout", Value(std::move(rows)));
}

// Copies the text of the fields marked top_bottom to their partners, found by adding "_bottom" to
// the key, as in "width" and "width_bottom". Only the widgets change here; the commit that follows
// brings the new values into the parameters.
void Reinforcement::copy_top_to_bottom() {
    for (const auto& f : core::sections::get(d_.sec_.type_key).fields) {
        if (!f.top_bottom) continue;
        auto* top = qobject_cast<QLineEdit*>(d_.access_.widget(f.key));
        auto* bottom = qobject_cast<QLineEdit*>(d_.access_.widget(f.key + "_bottom"));
        // The casts give null for a missing widget and for one that is not a line edit, such as a
        // choice. A disabled bottom field is not open to input and keeps its text.
        if (top == nullptr || bottom == nullptr || !bottom->isEnabled()) continue;
        bottom->setText(top->text());
    }
    d_.commit();
    d_.redraw_preview();
}

void Reinforcement::view_stress_strain() { d_.tools_->stress_strain(&d_, d_.sec_, d_.units_); }

// Safe to repeat on the same choices: entries already listed are skipped, so a second run adds no
// duplicates. Runs over both bar-size choices and passes by one that the current type does not
// have.
void Reinforcement::inject_custom_bars() {
    // The shared pointer must live to the end of the method, because bars holds plain pointers
    // into this catalogue.
    const auto held = d_.catalogue();
    const core::catalog::CustomBarCatalog& catalogue = *held;
    std::vector<const core::catalog::CustomBar*> bars;
    for (const core::catalog::CustomBar& b : catalogue.bars()) bars.push_back(&b);
    std::sort(bars.begin(), bars.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
    const Map& p = d_.sec_.params;
    for (const char* key : {"bar_size", "tr_bar_size"}) {
        auto* combo = qobject_cast<QComboBox*>(d_.access_.widget(key));
        if (combo == nullptr) continue;
        // Holds the stored values of the items, not their visible texts, since a custom bar's text
        // also shows its area.
        std::set<std::string> existing;
        for (int i = 0; i < combo->count(); ++i) existing.insert(core::str(choice_data(*combo, i)));
        const std::string current = text_or(p, key, "");
        // Adding and selecting items would otherwise send change signals as if the user had picked
        // another bar.
        const QSignalBlocker quiet(combo);
        // The form lists a stored value that is none of its choices under its
        // bare text; the custom entry gets its own text instead.
        const int bare = combo->findData(QStringLiteral("custom"));
        const bool bare_custom = bare >= 0 && combo->itemText(bare) == QStringLiteral("custom");
        // The section's own custom entry is offered only while it is the stored size, and only
        // when it is missing or still bears the bare text.
        if (current == "custom" && (!existing.contains("custom") || bare_custom)) {
            QString text;
            if (std::string_view(key) == "bar_size") {
                text = QStringLiteral("Custom (user-defined area/diameter)");
            } else {
                // The transverse bar shows the imported figures, with 0 standing in for one that
                // is absent.
                const Value* d = p.get("tr_dia_file");
                const Value* a = p.get("tr_area_file");
                text = QStringLiteral("Imported custom - dia=") + drawing::common::fmt_num(d ? *d : Value(0)) +
                       QStringLiteral(", A=") + drawing::common::fmt_num(a ? *a : Value(0));
            }
            if (bare_custom) {
                combo->setItemText(bare, text);
            } else {
                combo->addItem(text, QStringLiteral("custom"));
            }
            existing.insert("custom");
        }
        for (const core::catalog::CustomBar* bar : bars) {
            // Also covers a custom bar named like a size already in the list: the listed entry
            // stays and no second one with the same value appears.
            if (existing.contains(bar->name)) continue;
            combo->addItem(qtext(bar->name) + QStringLiteral("  \u00B7  custom  A=") + drawing::common::fmt_num(bar->area_in2) +
                               QStringLiteral(" in\u00B2"),
                           qtext(bar->name));
            existing.insert(bar->name);
        }
        // The choice can show another size when the stored one was not yet listed as the form was
        // filled. Now that it is, the stored one is selected again; a size that is neither in the
        // catalogue nor "custom" is not touched here.
        const std::string shown = core::str(choice_data(*combo, combo->currentIndex()));
        if (catalogue.contains(current) && shown != current) {
            const int i = combo->findData(qtext(current));
            if (i >= 0) combo->setCurrentIndex(i);
        } else if (current == "custom" && shown != current) {
            const int i = combo->findData(QStringLiteral("custom"));
            if (i >= 0) combo->setCurrentIndex(i);
        }
    }
}

void Reinforcement::warn_missing_bar(const std::string& name) {
    // Only the last name is remembered: for the sizes A, A, B, A the message comes up three times,
    // at the first A, at B and at the last A.
    if (d_.missing_bar_warned_ == name) return;
    // Stored before the message opens, so that a call with the same name made while it is up
    // returns at the test above.
    d_.missing_bar_warned_ = name;
    common::warning(&d_, QStringLiteral("Custom rebar missing"),
                    QStringLiteral("Rebar size '") + qtext(name) +
                        QStringLiteral("' is not in the standard table or the custom catalog.\nBar Area/Diameter were "
                                       "left unchanged. Fix the catalog via Tools > Custom Rebar Data, or choose "
                                       "another bar size."));
}

}  // namespace kelvara::ui::dialogs::section_editor

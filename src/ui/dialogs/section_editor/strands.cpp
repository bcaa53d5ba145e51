/*
 * Keeps the strand size box, the layout rows and the strand table in line with the section's
 * strand_type. The state they share is the section's params: apply_sizes settles strand_size
 * there, and sync_rows passes that size to the rows of strand_layout and then brings the table up
 * to date. After a change of type apply_sizes therefore has to run before sync_rows, or the rows
 * are sized from the old type's strand_size. Both take their sizes from size_choices, but an
 * imported size that the catalogue does not know is added to the box alone.
 */
#include "ui/dialogs/section_editor/strands.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <limits>

#include <QComboBox>
#include <QSignalBlocker>
#include <QTableWidget>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/numtext.h"
#include "core/catalog/bars.h"
#include "core/catalog/strands.h"
#include "core/sections/derived_values.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/section_editor/editor_rules.h"
#include "ui/dialogs/section_editor/section_editor_dialog.h"
#include "ui/form_kit/data_table.h"
#include "ui/form_kit/field_form.h"

namespace kelvara::ui::dialogs::section_editor {

using core::List;
using core::Map;
using core::Value;
using core::fieldspec::Choice;

namespace {

std::vector<std::string> keys_of(const std::vector<Choice>& choices) {
    std::vector<std::string> out;
    for (const Choice& c : choices) out.push_back(core::str(c.value));
    return out;
}

bool holds(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// One choice per catalogue row, in table order; apply_sizes relies on that order when it uses a
// row number as a box index. The label turns inches into millimetres with one decimal, so 0.6 in
// gives 15.24 and reads 15.2 mm. The key is made from diameter and area together, not from the
// label.
std::vector<Choice> cfcc_size_choices() {
    std::vector<Choice> out;
    for (const core::catalog::CfccRow& row : core::catalog::CFCC_TABLE()) {
        const std::string label = "\u2300" + drawing::common::fmt_num(row.dia_in * 25.4, ".1f").toStdString() +
                                  " mm CFCC  \u00B7  A=" + drawing::common::fmt_num(row.area_in2).toStdString() +
                                  " in\u00B2  \u00B7  fpu " + std::to_string(core::round_to_int(row.fpu_ksi)) +
                                  " ksi";
        out.push_back({Value(core::catalog::cfcc_key(row.dia_in, row.area_in2)), label});
    }
    return out;
}

std::vector<Choice> Strands::size_choices() const {
    const std::string type = text_or(d_.sec_.params, "strand_type", "");
    if (type == "cfcc") return cfcc_size_choices();
    return core::catalog::strand_choices(type);
}

// Refills the size box for the current type and selects the stored size, writing strand_size back
// only when the selection ends on another value.
void Strands::apply_sizes() {
    auto* combo = qobject_cast<QComboBox*>(d_.access_.widget("strand_size"));
    if (combo == nullptr) return;
    Map& p = d_.sec_.params;
    const std::string type = text_or(p, "strand_type", "");
    const bool cfcc = type == "cfcc";
    std::vector<Choice> want = size_choices();
    const Value* stored = p.get("strand_size");
    const Value original = stored ? *stored : Value();
    Value selected = original;
    const std::string original_text = core::catalog::key_text(original);
    // A stored size that is not among the type's keys is first looked up in the catalogue and
    // replaced by the key of the entry found. Failing that, it joins the list as a choice of its
    // own, so that opening the section does not lose it.
    if (!cfcc && !original_text.empty() && !holds(keys_of(want), original_text)) {
        if (const core::catalog::StrandRow* e = core::catalog::strand_entry(type, original_text)) {
            selected = Value(e->key);
        } else {
            want.push_back({original, "Imported size  -  " + original_text});
        }
    }
    bool same = combo->count() == static_cast<int>(want.size());
    for (int i = 0; same && i < combo->count(); ++i) same = choice_data(*combo, i) == want[i].value;
    // An equal list is not enough to stop here: a size that was just replaced by its catalogue key
    // must still reach the params below.
    if (same && selected == original) return;

    // Clearing and filling the box moves its current index; unblocked, each move would signal a
    // size change from a half-filled list.
    QSignalBlocker quiet(combo);
    combo->clear();
    for (const Choice& c : want)
        combo->addItem(QString::fromStdString(c.label), QString::fromStdString(core::str(c.value)));
    int ix = find_choice(*combo, selected);
    const std::string selected_text = selected.is_none() ? std::string() : core::str(selected);
    // A CFCC size whose key is not in the list is matched by its diameter instead. The row found
    // serves directly as the box index, because the CFCC list is the table in order with nothing
    // appended.
    if (ix < 0 && cfcc && selected_text.find("CFCC") != std::string::npos) {
        if (const std::optional<std::size_t> row = core::sections::cfcc_row_by_diameter(selected_text))
            ix = static_cast<int>(*row);
    }
    combo->setCurrentIndex(ix >= 0 ? ix : 0);
    // A size's area ("A=98.7 mm²") is part of its label: the box keeps room
    // for the longest of the type's sizes.
    form_kit::widen_to_choices(*combo);
    quiet.unblock();
    const Value now = choice_data(*combo, combo->currentIndex());
    // With no match the box has fallen back to its first size, and the params must follow what it
    // shows.
    if (ix < 0 || now != original) p.set("strand_size", now);
}

// Sizes the layout rows anew when the type has changed since the last call, or whenever force is
// set. Without a strand_layout list it returns before the type is recorded.
void Strands::sync_rows(bool force) {
    Map& p = d_.sec_.params;
    Value* held = p.get("strand_layout");
    if (held == nullptr || !held->is_list()) return;
    const std::vector<Choice> choices = size_choices();
    const std::string type = text_or(p, "strand_type", "");
    const std::optional<std::string> previous = d_.synced_strand_type_;
    d_.synced_strand_type_ = type;
    // On the first call there is no earlier type to compare with, so the rows keep the sizes they
    // came with; only the choices of the table's size column are renewed.
    if (!force && (!previous || *previous == type)) {
        if (d_.strand_dt_ != nullptr) {
            bool changed = false;
            for (form_kit::Column& c : d_.strand_dt_->columns())
                if (c.attr == "size" && c.choices != choices) {
                    c.choices = choices;
                    changed = true;
                }
            if (changed) d_.strand_dt_->refresh();
        }
        return;
    }
    core::sections::size_strand_rows(held->as_list(), type, text_or(p, "strand_size", ""));
    if (d_.strand_dt_ == nullptr) return;
    // New choices need the table refreshed as a whole; with the same choices, only the cells are
    // updated in place.
    bool stale = false;
    for (const form_kit::Column& c : d_.strand_dt_->columns()) stale = stale || (c.attr == "size" && c.choices != choices);
    if (stale) {
        for (form_kit::Column& c : d_.strand_dt_->columns())
            if (c.attr == "size") c.choices = choices;
        d_.strand_dt_->refresh();
        return;
    }
    update_cells();
}

// Needs a strand table and a strand_layout list, both of which sync_rows has checked. The loop
// stops at the shorter of table and layout, as the two may differ in length.
void Strands::update_cells() {
    form_kit::DataTable& dt = *d_.strand_dt_;
    QTableWidget* t = dt.table();
    const QSignalBlocker quiet(t);
    std::map<std::string, int> ic;
    for (std::size_t c = 0; c < dt.columns().size(); ++c) ic[dt.columns()[c].attr] = static_cast<int>(c);
    const List& rows = d_.sec_.params.at("strand_layout").as_list();
    for (int j = 0; j < t->rowCount() && static_cast<std::size_t>(j) < rows.size(); ++j) {
        if (!rows[j].is_map()) continue;
        const Map& row = rows[j].as_map();
        if (const auto it = ic.find("size"); it != ic.end()) {
            const std::vector<Choice>& choices = dt.columns()[it->second].choices;
            if (auto* box = qobject_cast<QComboBox*>(t->cellWidget(j, it->second))) {
                const Value* size = row.get("size");
                const int cur = box->currentIndex();
                const bool differs = size == nullptr || cur < 0 || static_cast<std::size_t>(cur) >= choices.size() ||
                                     choices[cur].value != *size;
                // A size that is not among the column's choices leaves the box as it was.
                if (differs && size != nullptr) {
                    for (std::size_t i = 0; i < choices.size(); ++i) {
                        if (choices[i].value != *size) continue;
                        // The box is a widget of its own, so the blocker on the table does not
                        // silence it.
                        const QSignalBlocker quiet_box(box);
                        box->setCurrentIndex(static_cast<int>(i));
                        box->setToolTip(box->currentText());
                        break;
                    }
                }
            }
        }
        if (const auto it = ic.find("area"); it != ic.end()) {
            QTableWidgetItem* item = t->item(j, it->second);
            const Value* area = row.get("area");
            // A missing, none or empty area leaves the cell's text alone.
            if (item != nullptr && area != nullptr && !area->is_none() && !(area->is_text() && area->as_text().empty()))
                item->setText(drawing::common::fmt_num(*area));
        }
    }
}

void Strands::table_commit() {
    // While applying_ is set the call does nothing, so a table change made during that time does
    // not size the rows again.
    if (d_.applying_) return;
    // Forced, because an edit in the table leaves the type unchanged and the rows would otherwise
    // not be sized again before the picture is redrawn.
    sync_rows(true);
    d_.redraw_preview();
}

}  // namespace kelvara::ui::dialogs::section_editor

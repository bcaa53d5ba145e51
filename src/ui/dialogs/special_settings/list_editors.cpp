/*
 * Lets the user edit one list setting as a small table. rows_of_list turns the stored list into
 * row maps, the dialog's table edits these in rows_, and list_of_rows turns them back into a list
 * after OK. Both conversions, the columns and the new rows share the same cell keys, so a key
 * changed in one place must change in the others. edit_list_in_draft ties this to a settings
 * dialog by reading and writing its draft under the setting named in the spec.
 */
#include "ui/dialogs/special_settings/list_editors.h"

#include <algorithm>
#include <memory>

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/base/lenient.h"
#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "ui/dialogs/special_settings/settings_dialog.h"
#include "ui/form_kit/data_table.h"

namespace kelvara::ui::dialogs::special_settings {

namespace {

form_kit::Column column(std::string header, std::string attr, std::string unit, std::optional<double> lo) {
    form_kit::Column c;
    c.header = std::move(header);
    c.attr = std::move(attr);
    c.kind = form_kit::ColumnKind::Float;
    c.unit = std::move(unit);
    c.lo = lo;
    return c;
}

// A stored entry as a number, or none when it holds none.
std::optional<double> entry_number(const core::Value& v) {
    // Lists and none are turned away here. Text goes on to py_float, whose core::Error becomes an
    // empty result below instead of leaving the editor.
    if (!(v.is_number() || v.is_bool() || v.is_text())) return std::nullopt;
    try {
        return core::py_float(v);
    } catch (const core::Error&) {
        return std::nullopt;
    }
}

// A cell as the list stores it: missing, none, zero and unreadable give 0.0.
double cell_number(const core::Map& row, std::string_view key) {
    const core::Value* v = row.get(key);
    if (v == nullptr) return 0.0;
    return entry_number(*v).value_or(0.0);
}

bool is_pairs(ListKind kind) { return kind == ListKind::sd_movements; }

// The letters must equal the attr of the matching column in list_editor_spec, or the table and the
// conversions would look at different cells. For movements this is the depth; the second key, m,
// is written out where pairs are handled.
const char* key_of(ListKind kind) {
    switch (kind) {
        case ListKind::varlen_lengths:
        case ListKind::sd_lengths:
            return "L";
        case ListKind::pushover_deflections:
            return "d";
        case ListKind::pushover_factors:
            return "f";
        case ListKind::sd_movements:
            return "z";
    }
    return "L";
}

// A fresh row already holds 0.0 under its keys, so a row added and left alone is handed back as
// 0.0 or [0.0, 0.0] and is not dropped.
core::Map new_row(ListKind kind) {
    if (is_pairs(kind)) return core::Map{{"z", core::Value(0.0)}, {"m", core::Value(0.0)}};
    return core::Map{{key_of(kind), core::Value(0.0)}};
}

}  // namespace

ListEditorSpec list_editor_spec(ListKind kind, std::string_view units) {
    ListEditorSpec s;
    switch (kind) {
        case ListKind::varlen_lengths:
            s.title = QStringLiteral("Pile Lengths");
            s.setting = "var_len_lengths";
            s.columns = {column("Length", "L", "depth", 0.0)};
            s.note = QStringLiteral(
                "Enter the lengths for the variable pile length analysis. Values are sorted from high to low before "
                "the analysis runs.");
            break;
        case ListKind::pushover_deflections:
            s.title = QStringLiteral("Pushover Deflections");
            s.setting = "pushover_disps";
            // The unit is put into the header text and the column's own unit stays empty, unlike
            // the depth columns, which pass a quantity name.
            s.columns = {column("Deflection (" + core::units::u(units, "length") + ")", "d", "", 0.0)};
            s.note = QStringLiteral(
                "Enter the deflections for the push-over analysis. Values are sorted from low to high before the "
                "analysis runs.");
            break;
        case ListKind::pushover_factors:
            s.title = QStringLiteral("Pushover Load Factors");
            s.setting = "pushover_factors";
            s.columns = {column("Load factor", "f", "", 0.0)};
            s.note = QStringLiteral(
                "Each factor multiplies both pile-head conditions of Load Case 1. Factors are analysed in the order "
                "entered.");
            break;
        case ListKind::sd_movements:
            s.title = QStringLiteral("Soil Movements for Shear Demand");
            s.setting = "sd_movements";
            // Neither column gets a lower limit, whereas lengths, deflections and factors start at
            // 0.0.
            s.columns = {column("Depth", "z", "depth", std::nullopt),
                         column("Soil movement", "m", "length_small", std::nullopt)};
            s.note = QStringLiteral(
                "Soil movement versus depth above the slip surface. For each section length the profile is cut at "
                "that depth (the last value is interpolated); the soil below does not move.");
            s.min_width = 420;
            break;
        case ListKind::sd_lengths:
            s.title = QStringLiteral("Pile Lengths for Shear Demand");
            s.setting = "sd_lengths";
            s.columns = {column("Length", "L", "depth", 0.0)};
            s.note = QStringLiteral("Enter the section lengths from smaller to larger values.");
            s.min_width = 420;
            break;
    }
    return s;
}

std::vector<core::Map> rows_of_list(ListKind kind, const core::Value& stored) {
    std::vector<core::Map> rows;
    // A setting that holds no list, such as one never set, opens as an empty table.
    if (!stored.is_list()) return rows;
    for (const core::Value& item : stored.as_list()) {
        if (is_pairs(kind)) {
            // [3, 0.5, 9] gives z = 3 and m = 0.5 and ignores the 9, while [3] is skipped.
            if (!item.is_list() || item.as_list().size() < 2) continue;
            const std::optional<double> z = entry_number(item.as_list()[0]);
            const std::optional<double> m = entry_number(item.as_list()[1]);
            // One unreadable half drops the whole pair, so that no depth is shown with an invented
            // movement.
            if (!z || !m) continue;
            rows.push_back(core::Map{{"z", core::Value(*z)}, {"m", core::Value(*m)}});
        } else if (const std::optional<double> x = entry_number(item)) {
            rows.push_back(core::Map{{key_of(kind), core::Value(*x)}});
        }
    }
    return rows;
}

core::List list_of_rows(ListKind kind, const std::vector<core::Map>& rows) {
    core::List out;
    if (is_pairs(kind)) {
        std::vector<std::pair<double, double>> pairs;
        for (const core::Map& row : rows) pairs.emplace_back(cell_number(row, "z"), cell_number(row, "m"));
        // Pairs compare by depth first, then movement: (5, 1), (2, 3), (2, 1) become [2, 1], [2,
        // 3], [5, 1].
        std::stable_sort(pairs.begin(), pairs.end());
        for (const auto& [z, m] : pairs) out.emplace_back(core::List{core::Value(z), core::Value(m)});
        return out;
    }
    std::vector<double> numbers;
    for (const core::Map& row : rows) numbers.push_back(cell_number(row, key_of(kind)));
    // Deflections 3, 1, 2 are handed back as 1, 2, 3. Factors 1.5, 0.5 keep their order because
    // they are analysed as entered.
    if (kind == ListKind::pushover_deflections) std::stable_sort(numbers.begin(), numbers.end());
    for (double x : numbers) out.emplace_back(x);
    return out;
}

ListEditorDialog::ListEditorDialog(ListKind kind, const core::Value& current, std::string units, QWidget* parent)
    : QDialog(parent), kind_(kind), rows_(rows_of_list(kind, current)) {
    // The spec needs units, so it is made before units is moved into the table options.
    const ListEditorSpec spec = list_editor_spec(kind, units);
    setWindowTitle(spec.title);
    setModal(true);
    setMinimumWidth(spec.min_width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    form_kit::DataTable::Options options;
    options.system = std::move(units);
    options.parent = this;
    // The table has to work on rows_ itself, because edited_list() reads that member and does not
    // ask the table.
    table_ = new form_kit::DataTable(
        spec.columns, std::make_unique<form_kit::VectorRows<core::Map>>(rows_, [kind] { return new_row(kind); }),
        options);
    layout->addWidget(table_, 1);
    auto* note = new QLabel(spec.note, this);
    note->setObjectName(QStringLiteral("Caption"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
}

std::optional<core::List> edit_list(ListKind kind, const core::Value& current, const std::string& units,
                                    QWidget* parent) {
    auto* dialog = new ListEditorDialog(kind, current, units, parent);
    // The rows are read after the modal run ends, so the dialog must still exist at that point. An
    // emptied table gives an empty list, which is distinct from the nullopt of Cancel.
    if (common::run_modal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->edited_list();
}

void edit_list_in_draft(SpecialSettingsDialog& dialog, ListKind kind) {
    const std::string setting = list_editor_spec(kind, dialog.units()).setting;
    // current_list prefers the draft, so reopening the editor shows the earlier edit. An accepted
    // empty list is set like any other and replaces the stored one at commit; Cancel leaves the
    // draft as it was.
    if (std::optional<core::List> edited = edit_list(kind, dialog.current_list(setting), dialog.units(), &dialog))
        dialog.draft().set(setting, core::Value(std::move(*edited)));
}

}  // namespace kelvara::ui::dialogs::special_settings

// The five small table editors of the special analyses' list settings: the
// pile lengths of a manual variable-length sweep, the head deflections and
// the load factors of a user-specified pushover, and the soil-movement
// profile and the section lengths of a manual shear-demand run.
//
// An editor shows a list and hands back the edited one on OK (none on
// Cancel); it writes nothing. Opened from a settings dialog, its list goes
// into that dialog's draft, which the dialog's OK writes with its other
// values (edit_list_in_draft). What an editor shows and what it hands back
// are plain functions below the widgets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/base/value.h"
#include "ui/form_kit/table_columns.h"

namespace kelvara::ui::form_kit {
class DataTable;
}

namespace kelvara::ui::dialogs::special_settings {

class SpecialSettingsDialog;

enum class ListKind { varlen_lengths, pushover_deflections, pushover_factors, sd_movements, sd_lengths };

struct ListEditorSpec {
    QString title;
    // The list setting of the special-analysis record.
    std::string setting;
    std::vector<form_kit::Column> columns;
    QString note;
    int min_width = 380;
};

// The editor's title, setting, columns (headers with the unit of units),
// note and width.
ListEditorSpec list_editor_spec(ListKind kind, std::string_view units);

// The table rows of a stored list, in stored order: one row per number
// (under the column's key), one per movement item of at least two elements
// (depth, movement). Items that hold no number are left out, as are
// movement items that are no list or have fewer than two elements.
std::vector<core::Map> rows_of_list(ListKind kind, const core::Value& stored);

// The list OK hands back: one number (a missing, none or unreadable cell
// counts as 0.0) or one [depth, movement] pair per row; the deflections
// sorted ascending, the movements by depth then movement, the other lists
// in table order.
core::List list_of_rows(ListKind kind, const std::vector<core::Map>& rows);

class ListEditorDialog : public QDialog {
    Q_OBJECT

public:
    ListEditorDialog(ListKind kind, const core::Value& current, std::string units, QWidget* parent = nullptr);

    form_kit::DataTable* table() const { return table_; }
    std::vector<core::Map>& rows() { return rows_; }
    // The rows as the list OK hands back.
    core::List edited_list() const { return list_of_rows(kind_, rows_); }

private:
    ListKind kind_;
    std::vector<core::Map> rows_;
    form_kit::DataTable* table_ = nullptr;
};

// Runs the editor modally; the edited list on OK, none on Cancel.
std::optional<core::List> edit_list(ListKind kind, const core::Value& current, const std::string& units,
                                    QWidget* parent);

// The editor opened from a settings dialog: shows the dialog's drafted list
// (or the stored one) and puts the edited list into the draft on OK.
void edit_list_in_draft(SpecialSettingsDialog& dialog, ListKind kind);

}  // namespace kelvara::ui::dialogs::special_settings

// The custom rebar editor's rows without the table: a bar's area from its
// diameters, the text a cell shows for a stored value, the rows of the
// table read back into validated catalogue rows, the history record that
// replays a catalogue, and the lines of the custom rebar data file.
// Window-free. All values are inches and square inches.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "core/base/value.h"

namespace kelvara::ui::dialogs::custom_rebar {

inline constexpr std::size_t NAME_LIMIT = 20;  // characters

// π(OD² − ID²)/4 of the typed diameters (a comma or a point as decimal
// separator; a blank ID is 0), or none unless OD > 0 and 0 ≤ ID < OD.
std::optional<double> computed_area(const QString& od_text, const QString& id_text);

// A cell's text for a stored value: a text as it is, a whole number in
// decimal, a real in its shortest round-trip form (0.0, 1.128, 1e-05),
// nothing for none.
QString cell_text(const core::Value& v);

// What one table row holds.
struct TableRow {
    QString od;
    QString id;
    QString area;  // the typed area (used when manual)
    bool manual = true;
    std::optional<double> computed;  // the computed area (used when not manual)
    QString name;
};

// The catalogue rows of the table ("name", "od_in", "id_in", "area_in2",
// "area_manual" in this order) and how many rows were left out although
// they hold something (a name, a non-zero area or outer diameter).
struct ReadRows {
    core::List rows;
    int skipped = 0;
};
ReadRows read_rows(const std::vector<TableRow>& table);

// "rebar set '<rows as compact JSON>'", the command that sets the same
// catalogue when replayed; none when the rows have no such token (a name
// holding an apostrophe).
std::optional<std::string> history_command(const core::List& rows);
// The first bar name the history cannot quote, or none.
std::optional<std::string> unquotable_name(const core::List& rows);

// One line of the data file without its line end: outer diameter, inner
// diameter and area in the general format, then the name, separated by
// ", ". A name holding a comma, a double quote, a semicolon or a tab is
// written in double quotes (inner quotes doubled), so that it reads back as
// written.
std::string data_file_line(const core::Map& row);

// The general number format of the data file ("g": six significant digits,
// a point whatever the locale).
std::string general(double x);

}  // namespace kelvara::ui::dialogs::custom_rebar

// What the LRFD results table shows, without widgets: the two capacity
// checks of each combination record (core/special/capacity_check.h), the cell
// values and texts of its 15 columns, their sort order, the summary and
// governing lines, the row filter and search, the details of one record and
// the tab-separated text of a copy. Records are the maps of the LRFD run
// (core::special::record_map), shown in stored units.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/base/value.h"
#include "core/special/capacity_check.h"

namespace kelvara::ui::dialogs::lrfd_results {

inline constexpr int COLUMN_COUNT = 15;

// Flexure first, shear second.
struct CheckPair {
    core::special::CapacityCheck flexure;
    core::special::CapacityCheck shear;
};
CheckPair checks_of(const core::Map& record);

// The 15 header labels; a two-line label has a line feed between its lines.
// The last column is the combination's factored axial load: an uplift
// combination is told by its thrust, not by its name alone.
QStringList column_headers(std::string_view units);

// One cell: a number (or none) in a numeric column, a text in the others.
struct Cell {
    bool numeric = false;
    std::optional<double> number;
    QString text;
};
// The cells of record i (0-based).
std::array<Cell, COLUMN_COUNT> row_cells(const core::Map& record, const CheckPair& checks, std::size_t i);
bool is_numeric_column(int column);

// "—" for none, "∞" for an infinite value of either sign, else the number in
// the display form of spec.
QString number_text(std::optional<double> value, std::string_view spec = ".6g");

// The sort order of numeric cells: numbers ascending, none after all of
// them; two nones are equal.
bool number_less(const std::optional<double>& a, const std::optional<double>& b);

// The summary card and the two governing lines.
QString summary_text(const core::List& records, const std::vector<CheckPair>& checks);
QString governing_text(const core::List& records, const std::vector<CheckPair>& checks);

// Whether a check's verdict (the combination's overall pass flag) and the
// D/C ratio of its governing pair contradict each other, and the sentence
// that says so for one record (empty when neither check does).
QString disagreement_text(const CheckPair& checks);

enum class RowFilter { all = 0, capacity_failures = 1, not_converged = 2, capacity_unavailable = 3 };
inline constexpr std::array<const char*, 4> FILTER_LABELS = {"All combinations", "Capacity failures",
                                                             "Not converged", "Capacity unavailable"};

// The search text as it is compared: case-folded, then trimmed.
QString search_key(const QString& typed);
// The text a search looks in: name, a blank, formula, case-folded.
QString search_haystack(const core::Map& record);
bool filter_allows(RowFilter filter, const core::Map& record, const CheckPair& checks);

// The details of record i (0-based); the prompt when there is no record.
inline constexpr const char* DETAILS_PROMPT = "Select a combination to see its load formula and governing sections.";
QString details_text(const core::Map& record, const CheckPair& checks, std::size_t i);
// The text of an abort reason in the details (the key itself when unknown).
QString abort_reason_text(const QString& reason);

// Header and rows as tab-separated lines, every tab and line feed inside a
// text a blank.
QString copy_text(const QStringList& headers, const std::vector<QStringList>& rows);

}  // namespace kelvara::ui::dialogs::lrfd_results

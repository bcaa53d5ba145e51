// "LRFD Capacity Check (M & V)": the read-only table of one LRFD run, one
// row per combination with its flexure and shear checks side by side (φ,
// demand, capacity, D/C, verdict at the governing section), the pile-head
// deflection and rotation; a summary card and the governing combination of
// each check above it; search and a row filter; the details of the selected
// combination below; and a copy of the visible rows.
//
// A check whose verdict (the combination's overall pass flag) contradicts
// the D/C of its governing section is marked in the table and explained in
// the details, as the report does.
#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/base/value.h"
#include "ui/dialogs/lrfd_results/lrfd_table.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kelvara::ui::dialogs::lrfd_results {

inline constexpr const char* LRFD_RESULTS_TITLE = "LRFD Capacity Check (M & V)";

class LrfdResultsDialog : public QDialog {
    Q_OBJECT

public:
    // records: the maps of the LRFD run, in combination order; units: the
    // project's unit system ("SI" or "US"), for the header units.
    LrfdResultsDialog(core::List records, std::string units, QWidget* parent = nullptr);

    // Shows the rows that match the search text and the filter; counts them.
    void apply_filter();
    // Describes the current row's combination, or prompts for one.
    void show_details();
    // Puts the header and the visible rows, in view order, on the clipboard.
    void copy_visible();

    QTableWidget* table() const { return table_; }
    QLineEdit* search() const { return search_; }
    QComboBox* filter() const { return filter_; }
    QLabel* count() const { return count_; }
    QLabel* details() const { return details_; }
    QLabel* summary() const { return summary_; }
    QLabel* governing() const { return governing_; }
    // Says that marked checks contradict their governing D/C; hidden when none does.
    QLabel* disagreement_note() const { return disagreement_; }
    QPushButton* copy_button() const { return copy_; }
    const std::vector<CheckPair>& checks() const { return checks_; }

private:
    void fill_table();
    void fit_columns();
    // The record index of a view row.
    std::size_t record_of(int row) const;

    core::List records_;
    std::string units_;
    std::vector<CheckPair> checks_;
    std::vector<QString> haystacks_;
    QLabel* summary_ = nullptr;
    QLabel* governing_ = nullptr;
    QLabel* disagreement_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* filter_ = nullptr;
    QLabel* count_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* details_ = nullptr;
    QPushButton* copy_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::lrfd_results

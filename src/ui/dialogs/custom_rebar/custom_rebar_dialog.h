// The editor of the user's custom rebar catalogue (custom_rebar.json, shared
// by every project and every process of the user): a table of bars with an
// outer and inner diameter, an area computed from them or typed, and a
// name; rows exchanged with data files and the clipboard; OK writes the
// catalogue through its lock, joined with what another program changed
// meanwhile, keeping a damaged file as a backup. The editor hands back what
// it saved and the command that records it; the window records the command
// and discards results that depended on the catalogue.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "core/base/value.h"
#include "ui/dialogs/custom_rebar/catalogue_rows.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kelvara::ui::dialogs::custom_rebar {

inline constexpr const char* CUSTOM_REBAR_TITLE = "Custom Rebar";
inline constexpr const char* STALE_RESULTS_TEXT =
    "Custom rebar catalog updated \u2014 stale analysis results cleared (sections use custom bars). Re-run the "
    "analysis.";

// What OK saved.
struct CatalogueSaved {
    core::List rows;              // the catalogue as written
    std::string history_command;  // "rebar set '...'": replays to the same catalogue
    std::optional<std::string> backup_path;  // where a damaged catalogue was kept
    int kept_changes = 0;  // changes of another program kept in the rows
};

class CustomRebarDialog : public QDialog {
    Q_OBJECT

public:
    explicit CustomRebarDialog(QWidget* parent = nullptr);

    // Set once OK has saved the catalogue.
    const std::optional<CatalogueSaved>& saved() const { return saved_; }

    // A new row at index (the end when none) with these cell texts; manual
    // none means "an area was given".
    void append_row(const QString& od = {}, const QString& id = {}, const QString& area = {},
                    const QString& name = {}, std::optional<bool> manual = std::nullopt,
                    std::optional<int> index = std::nullopt);
    // The valid rows of the table; with warn, the skipped ones are reported.
    core::List rows(bool warn = true);

    QTableWidget* table() const { return t_; }
    QLineEdit* file_field() const { return e_file_; }
    QPushButton* view_button() const { return b_view_; }
    QPushButton* read_button() const { return b_read_; }
    QPushButton* save_button() const { return b_save_; }
    QPushButton* button(const QString& text) const;

private:
    void area_changed(int row, int column);
    void sync_area(int row);
    void load_catalogue();
    void warn_if_catalogue_damaged();
    void accept_rows();
    // custom_rebar_files.cpp
    void browse();
    void view();
    void read_file();
    void save_file();
    void paste();
    void fill_from_text(const QString& text, bool replace);

    core::List base_;  // the catalogue as read at opening
    std::optional<CatalogueSaved> saved_;
    QTableWidget* t_ = nullptr;
    QLineEdit* e_file_ = nullptr;
    QPushButton* b_view_ = nullptr;
    QPushButton* b_read_ = nullptr;
    QPushButton* b_save_ = nullptr;
};

// Runs the editor modally; what it saved, or none.
std::optional<CatalogueSaved> edit_custom_rebar(QWidget* parent);

}  // namespace kelvara::ui::dialogs::custom_rebar

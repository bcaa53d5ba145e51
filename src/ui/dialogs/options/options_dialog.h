// The program options dialog: the project's program options edited as one
// transaction. The controls edit a working copy that reaches the project
// only on Apply or OK; a change of unit system converts the live project at
// once (after a trial on a copy) or is kept to relabel it at Apply. Cancel,
// Escape and the close button take back a conversion made since the
// opening or the last Apply, with the undo and redo history, the modified
// flag and the results as they were then.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/project/records.h"
#include "ui/dialogs/options/options_host.h"
#include "ui/document/project_document.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;

namespace kelvara::ui::common {
class NumericLineEdit;
}

namespace kelvara::ui::dialogs::options {

inline constexpr const char* OPTIONS_TITLE = "Program Options and Settings";

// The pages in sidebar order: key, title, caption.
struct OptionsPage {
    const char* key;
    const char* title;
    const char* caption;
};
inline constexpr OptionsPage OPTIONS_PAGES[] = {
    {"analysis", "Analysis", "What the solver computes, and which resistance terms it includes."},
    {"units", "Units", "Unit system for every value you type and every result you read."},
    {"loading", "Loading", "Static or cyclic p-y curves, and the number of load cycles."},
    {"soil", "Soil layering", "How the p-y curves are corrected across layer boundaries."},
    {"solver", "Solver", "Discretisation, iteration limits, and convergence tolerances."},
    {"data", "Data & output", "Optional input data and what the generated p-y curves cover."},
};

// Unclassified entries of a conversion that count (the free-form "extra["
// notes never do), at most the first 15 of them as a box lists them.
std::vector<std::string> blocking_entries(const std::vector<std::string>& entries);
QString listed_entries(const QString& text, const std::vector<std::string>& entries);

class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(OptionsHost& host, QWidget* parent = nullptr);

    // The working copy the controls edit.
    const core::ProgramOptions& working() const { return o_; }
    bool converted() const { return converted_; }
    bool relabel_pending() const { return relabel_; }

    // Apply: true when committed (also with nothing to commit), false when
    // a numeric row is invalid.
    bool apply();
    void accept() override;
    void reject() override;

    // ---- the widgets, for the window's tests -----------------------------
    QListWidget* sidebar() const { return sidebar_; }
    QStackedWidget* stack() const { return stack_; }
    QCheckBox* option_box(const std::string& key) const;
    common::NumericLineEdit* numeric_field(const std::string& key) const;
    const std::vector<QLabel*>& unit_labels() const { return unit_labels_; }
    QRadioButton* mode_button(const std::string& mode) const;
    QRadioButton* us_button() const { return rb_us_; }
    QRadioButton* si_button() const { return rb_si_; }
    QRadioButton* static_button() const { return rb_static_; }
    QRadioButton* cyclic_button() const { return rb_cyclic_; }
    QDialogButtonBox* buttons() const { return buttons_; }

private:
    // A numeric row: its field, whether it holds a whole number, the text
    // it was last given from a stored value (an untouched row keeps the
    // stored value exactly, not the rounded text), its label and its page.
    struct NumericRow {
        std::string key;
        common::NumericLineEdit* field = nullptr;
        bool whole = false;
        QString shown;
        QString label;
        int page = 0;
        QLabel* name = nullptr;
    };
    // What Cancel goes back to after a conversion: the window as it was at
    // the opening or the last Apply.
    struct Baseline {
        core::Project project;
        bool modified = false;
        std::vector<core::Project> undo;
        std::vector<core::Project> redo;
        document::Results results;
        QString status;
    };

    // ---- options_dialog.cpp: building --------------------------------------
    QVBoxLayout* page(const char* key) const;
    QLabel* sub(const QString& text);
    QCheckBox* check(const QString& label, const std::string& key, bool inverted = false);
    common::NumericLineEdit* number_row(QVBoxLayout* lay, const QString& label, const std::string& key,
                                        std::optional<double> lo, std::optional<double> hi,
                                        const std::string& quantity = {});
    QRadioButton* radio(QButtonGroup* group, QVBoxLayout* lay, const QString& text, std::function<void()> on);
    void build_pages();
    double stored(const std::string& key) const;
    void store(const std::string& key, double v);
    void show_value(const std::string& key);
    NumericRow* row(const std::string& key);

    // ---- options_gating.cpp --------------------------------------------------
    void load();
    void set_mode(const std::string& mode);
    void sync_mode_enabled();
    void sync_modes();
    void set_loading(const std::string& loading);

    // ---- options_units.cpp ---------------------------------------------------
    void set_units(const std::string& target);
    void convert_units(const std::string& target);
    void relabel_units(const std::string& target);
    void put_unit_buttons(const std::string& units);

    // ---- options_commit.cpp --------------------------------------------------
    // The first row that failed, or none when every row was read into the
    // working copy.
    std::optional<std::size_t> read_numeric();
    void show_rejected(const NumericRow& r);
    void commit_baseline();

    OptionsHost& host_;
    core::ProgramOptions o_;
    Baseline base_;
    bool converted_ = false;
    bool relabel_ = false;

    std::map<std::string, QCheckBox*> boxes_;
    std::vector<NumericRow> rows_;
    std::vector<QLabel*> unit_labels_;
    std::vector<std::string> unit_quantities_;
    QListWidget* sidebar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::map<std::string, QVBoxLayout*> pages_;
    QButtonGroup* mode_group_ = nullptr;
    QRadioButton* mode_conv_ = nullptr;
    QRadioButton* mode_lrfd_ = nullptr;
    QRadioButton* mode_ei_ = nullptr;
    QButtonGroup* units_group_ = nullptr;
    QRadioButton* rb_us_ = nullptr;
    QRadioButton* rb_si_ = nullptr;
    QButtonGroup* load_group_ = nullptr;
    QRadioButton* rb_static_ = nullptr;
    QRadioButton* rb_cyclic_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// Builds the dialog over the host's window and runs it modally; true when
// it ended accepted.
bool run_options_dialog(OptionsHost& host, QWidget* parent);

}  // namespace kelvara::ui::dialogs::options

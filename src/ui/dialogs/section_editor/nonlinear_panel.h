// The bending data of a user-defined nonlinear section: a list of axial
// thrusts and, for each, one curve typed as curvature against moment or as
// moment against EI (the section's `mphi_type`). The panel edits the params
// map it is given in place, under `mphi_thrusts` only, and always stores
// [curvature, moment] points.
//
// With a reference section (its number and its thrusts), the thrusts follow
// that section: only the curves can be edited.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QGroupBox>

#include "core/base/value.h"

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace kelvara::ui::form_kit {
class DataTable;
}

namespace kelvara::ui::dialogs::section_editor {

class NonlinearPanel : public QGroupBox {
    Q_OBJECT

public:
    using Reference = std::optional<std::pair<int, std::vector<double>>>;

    NonlinearPanel(core::Map& params, std::string units, std::function<void()> on_change, Reference lock = {},
                   QWidget* parent = nullptr);

    // Rebuilds the curve table for the section's current `mphi_type`;
    // writes nothing.
    void refresh_columns();

    // What the buttons do; set_thrust is Set Thrust Value after its question.
    void add_thrust();
    void remove_thrust();
    void ask_thrust_value();
    void set_thrust(double value);
    void select(int index);

    int selected() const { return sel_; }
    QComboBox* thrust_combo() const { return combo_; }
    form_kit::DataTable* table() const { return dt_; }
    QPushButton* button(const QString& text) const;

private:
    core::List& thrusts();
    bool ei_view() const;
    void refill_combo();
    void rebuild_table();
    void write_back();

    core::Map& p_;
    std::string units_;
    std::function<void()> on_change_;
    Reference lock_;
    int sel_ = 0;
    QComboBox* combo_ = nullptr;
    QVBoxLayout* holder_ = nullptr;
    form_kit::DataTable* dt_ = nullptr;
    std::vector<core::Map> rows_;
    std::vector<QPushButton*> buttons_;
};

}  // namespace kelvara::ui::dialogs::section_editor

// The Load Test step: the measured results of a lateral load test on the
// pile (pile-head shear against deflection per load level, with optional
// profiles of bending moment and deflection against depth), kept in the
// project only to be drawn beside the computed results. The levels are
// typed into a table or read from a load-test data file (.LTData), and can
// be written to one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "core/project/records.h"
#include "ui/panels/base/step_panel.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kelvara::ui::form_kit {
class DataTable;
}

namespace kelvara::ui::panels {

// The line under the level table: the level count, the units the values
// are typed in and, once a file was read or written, its name.
QString load_test_info(const core::Project& project);

// The table's columns, a fresh copy at each call; the two button columns
// open the profile editors through on_profile (row, moment profile).
std::vector<form_kit::Column> load_test_columns(int moment_width, int deflection_width,
                                                std::function<void(std::size_t row, bool moment)> on_profile);

class LoadTestPanel : public StepPanel {
public:
    // The columns of the level table.
    static constexpr int MOMENT_COLUMN = 2;
    static constexpr int DEFLECTION_COLUMN = 3;

    explicit LoadTestPanel(PanelHost& host);

    QWidget* build() override;
    void fill() override;
    void popup_opened() override;

    // Reads a load-test data file in place of the project's levels; without
    // a path the user picks one. True when levels were read.
    bool read_file(const std::optional<QString>& path = std::nullopt);
    // Writes the project's levels to a load-test data file; without a path
    // the user names one. True when the file was written.
    bool save_file(const std::optional<QString>& path = std::nullopt);
    // Opens the editor of one level's moment (or deflection) profile.
    void edit_profile(std::size_t row, bool moment);

    QCheckBox* bending_check() const { return bending_; }
    QCheckBox* deflection_check() const { return deflection_; }
    QCheckBox* shown_check() const { return shown_; }
    form_kit::DataTable* table() const { return table_; }
    QPushButton* read_button() const { return read_; }
    QPushButton* save_button() const { return save_; }
    QLabel* info_label() const { return info_; }
    // How many levels the refills compared with those the table showed.
    std::uint64_t levels_compared() const { return levels_compared_; }

private:
    // Which of the three load-test switches a check box sets.
    enum class Flag { enabled, has_bending, has_deflection };
    void flag_toggled(Flag flag, bool on);
    // Shows the profile columns that the project's switches ask for and
    // rewrites the info line.
    void update_columns();

    QCheckBox* bending_ = nullptr;
    QCheckBox* deflection_ = nullptr;
    QCheckBox* shown_ = nullptr;
    form_kit::DataTable* table_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* info_ = nullptr;
    // What the table was last filled from: the unit system, and the levels
    // themselves, held with the project's copy of them then, which a write
    // makes a list of the project's own; a refill tells the changed rows by
    // them.
    std::optional<std::string> shown_units_;
    core::project::SharedList<core::project::LoadTestLevel> shown_levels_;
    std::uint64_t levels_compared_ = 0;
};

}  // namespace kelvara::ui::panels

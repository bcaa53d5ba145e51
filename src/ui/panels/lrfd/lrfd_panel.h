// The LRFD step: the unfactored loads by load type (each with its own
// optional distributed load along the pile), the load combinations with
// their load and resistance factors, the 32 ACI 318-08 presets, the
// factored loads of every combination, and the start of the capacity
// check. The three editors are curve-table pop-ups over copies of the
// project's lists; what an editor changed reaches the project as one edit
// when it closes.
#pragma once

#include <functional>

#include "ui/panels/base/step_panel.h"

class QPushButton;
class QTableWidget;

namespace kelvara::ui::form_kit {
class RowList;
}

namespace kelvara::ui::panels {

class LrfdPanel : public StepPanel {
public:
    // check: the window's capacity check of every combination; none leaves
    // the button without action.
    LrfdPanel(PanelHost& host, std::function<void()> check);

    QWidget* build() override;
    void fill() override;

    // The buttons' actions.
    void open_loads();
    void open_combinations();
    void load_presets();
    // Fills the factored-load summary from the project's combinations.
    void compute();
    void run_check();

    QTableWidget* summary_table() const { return summary_; }
    QPushButton* loads_button() const { return loads_button_; }
    QPushButton* combinations_button() const { return combinations_button_; }
    QPushButton* presets_button() const { return presets_button_; }
    QPushButton* compute_button() const { return compute_button_; }
    QPushButton* check_button() const { return check_button_; }

private:
    // The distributed-load editor of one row of the loads editor; true when
    // it changed the row (its segments, and the flag switched on).
    bool edit_segments(form_kit::RowList& rows, std::size_t row);

    std::function<void()> check_;
    QTableWidget* summary_ = nullptr;
    QPushButton* loads_button_ = nullptr;
    QPushButton* combinations_button_ = nullptr;
    QPushButton* presets_button_ = nullptr;
    QPushButton* compute_button_ = nullptr;
    QPushButton* check_button_ = nullptr;
};

}  // namespace kelvara::ui::panels

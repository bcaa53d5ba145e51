// The battered pile load calculator of the Tools menu: resolves a pile-head
// horizontal force H and vertical force V into the transverse and axial
// forces of a pile battered by the project's angle, charts both against
// angles from -45 to +45 degrees, and, given the project's pile-head load
// cases, reads forces from one, pastes the result into one and rotates all
// of them. It works on its own copy of the load cases and hands them back
// after closing (every way of closing keeps its edits, as there is no
// Cancel); what it remembers between openings lives in the caller's
// BatterMemory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QDialog>

#include "core/project/records.h"
#include "ui/dialogs/batter_loads/batter_forces.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::batter_loads {

inline constexpr const char* BATTER_TITLE = "Battered Pile Load Calculator";

class BatterLoadsDialog : public QDialog {
    Q_OBJECT

public:
    // loads: the project's pile-head load cases (copied), or none without a
    // project; memory: the caller's remembered state, or none for a state
    // of the dialog's own.
    BatterLoadsDialog(std::optional<double> batter_deg, QWidget* parent = nullptr, std::string_view units = "SI",
                      const std::vector<core::PileHeadLoad>* loads = nullptr, BatterMemory* memory = nullptr);

    // The load cases as the dialog left them, and whether they differ from
    // those it was given.
    const std::vector<core::PileHeadLoad>& loads() const { return loads_; }
    bool loads_changed() const { return has_loads_ && loads_ != original_; }
    // The latest (transverse, axial) pair.
    std::pair<double, double> result() const { return result_; }

    void done(int r) override;

    QLineEdit* horizontal_field() const { return e_h_; }
    QLineEdit* vertical_field() const { return e_v_; }
    QLabel* result_label() const { return lbl_res_; }
    QLabel* batter_label() const { return lbl_batter_; }
    QPushButton* compute_button() const { return btn_compute_; }
    QPushButton* rotate_button() const { return btn_rotate_; }
    QPushButton* read_button() const { return btn_read_; }
    QPushButton* paste_button() const { return btn_paste_; }
    QSpinBox* read_case() const { return sp_read_; }
    QSpinBox* paste_case() const { return sp_paste_; }
    drawing::plots::PlotWidget* chart() const { return chart_; }

private:
    void build_load_cases(QVBoxLayout* lay);
    void compute(bool enable_paste);
    void update_chart(double h, double v);
    void read_load_case();
    void paste_load_case();
    void rotate_all();
    void save_memory();

    double batter_ = 0.0;
    std::string units_;
    QString force_unit_;
    bool has_loads_ = false;
    std::vector<core::PileHeadLoad> loads_;
    std::vector<core::PileHeadLoad> original_;
    BatterMemory own_memory_;
    BatterMemory* memory_ = nullptr;
    std::pair<double, double> result_{0.0, 0.0};

    QLineEdit* e_h_ = nullptr;
    QLineEdit* e_v_ = nullptr;
    QLabel* lbl_batter_ = nullptr;
    QLabel* lbl_res_ = nullptr;
    QPushButton* btn_compute_ = nullptr;
    drawing::plots::PlotWidget* chart_ = nullptr;
    QPushButton* btn_rotate_ = nullptr;
    QPushButton* btn_read_ = nullptr;
    QPushButton* btn_paste_ = nullptr;
    QSpinBox* sp_read_ = nullptr;
    QSpinBox* sp_paste_ = nullptr;
};

// The outcome of one opening: the load cases when they changed.
std::optional<std::vector<core::PileHeadLoad>> run_batter_calculator(QWidget* parent, std::optional<double> batter_deg,
                                                                     std::string_view units,
                                                                     const std::vector<core::PileHeadLoad>* loads,
                                                                     BatterMemory& memory);

}  // namespace kelvara::ui::dialogs::batter_loads

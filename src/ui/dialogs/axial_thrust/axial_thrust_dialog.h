// The axial thrust dialog of the Nonlinear EI Only mode: the project's list
// of axial thrusts (typed, or generated from a count, a minimum, a maximum
// and a zero flag; as forces or as factors of axial capacity) and the
// nominal or factored moment-thrust interaction diagrams of the nonlinear
// sections at those thrusts, computed on the background worker, tabulated
// and drawn. It edits its own copy of the project's nonlinear-EI record and
// hands it back after OK; the diagrams end with the dialog.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <QDialog>

#include "core/project/records.h"
#include "ui/dialogs/axial_thrust/interaction.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace kelvara::ui::form_kit {
class DataTable;
}
namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::axial_thrust {

inline constexpr const char* AXIAL_THRUST_TITLE = "Axial Thrust Loads for Interaction Diagram";
inline constexpr const char* FACTORED_TITLE = "Factored Interaction Diagram";
inline constexpr const char* COMPUTE_HINT = "Add axial thrust values, then click Compute Interaction Diagram.";

class AxialThrustDialog : public QDialog {
    Q_OBJECT

public:
    // proj: the open project, copied; factored: the φP–φMn diagram instead
    // of P–Mn. A project with thrusts computes its diagrams before the
    // dialog is first shown.
    explicit AxialThrustDialog(const core::Project& proj, QWidget* parent = nullptr, bool factored = false);

    // The nonlinear-EI record as the dialog left it, and whether it differs
    // from the project's.
    const core::NonlinearEI& nonlinear_ei() const { return proj_.nonlinear_ei; }
    bool changed() const { return !(proj_.nonlinear_ei == original_); }

    // The computed diagrams in display units, (P, M) pairs, and their names.
    const std::vector<std::vector<std::pair<double, double>>>& diagrams() const { return pm_diagrams_; }
    const std::vector<std::string>& diagram_names() const { return pm_names_; }

    form_kit::DataTable* thrust_table() const { return tbl_; }
    QRadioButton* factors_button() const { return rb_factor_; }
    QRadioButton* loads_button() const { return rb_load_; }
    QRadioButton* generated_button() const { return rb_max_; }
    QRadioButton* manual_button() const { return rb_manual_; }
    QSpinBox* count_box() const { return sp_n_; }
    QLineEdit* minimum_field() const { return e_min_; }
    QLineEdit* maximum_field() const { return e_max_; }
    QCheckBox* zero_box() const { return cb_zero_; }
    const std::array<QLabel*, 3>& settings_labels() const { return lbl_gen_; }
    QPushButton* compute_button() const { return btn_compute_; }
    QPushButton* fit_button() const { return btn_fit_; }
    QTableWidget* result_table() const { return tbl_pm_; }
    QComboBox* section_box() const { return pm_section_; }
    drawing::plots::PlotWidget* plot() const { return pm_plot_; }
    QLabel* hint() const { return lbl_hint_; }

private:
    // The dialog's two sides, in the order they are built: the thrusts
    // (their type, the settings that generate them, the table) and the
    // diagrams (the section choice, the plot over the result table).
    QWidget* build_thrust_side(QWidget* split);
    QGroupBox* build_type_box(QWidget* left);
    QGroupBox* build_settings_box(QWidget* left);
    void build_result_table();
    QWidget* build_diagram_side(QWidget* split);
    QHBoxLayout* build_diagram_bar(QWidget* right);
    void retitle_column();
    void change_type();
    void fill_pair();
    void sync_settings();
    void change_settings();
    void generate();
    void compute();
    void fill_table(const InteractionRequest& request, const std::vector<SectionDiagram>& diagrams);
    void clear_pm();
    void draw_pm(std::vector<std::vector<std::pair<double, double>>> diagrams, std::vector<std::string> names);
    void redraw_pm();

    core::Project proj_;
    core::NonlinearEI original_;
    bool factored_ = false;

    form_kit::DataTable* tbl_ = nullptr;
    QRadioButton* rb_factor_ = nullptr;
    QRadioButton* rb_load_ = nullptr;
    QRadioButton* rb_max_ = nullptr;
    QRadioButton* rb_manual_ = nullptr;
    QSpinBox* sp_n_ = nullptr;
    QLineEdit* e_min_ = nullptr;
    QLineEdit* e_max_ = nullptr;
    QCheckBox* cb_zero_ = nullptr;
    std::array<QLabel*, 3> lbl_gen_{};
    QPushButton* btn_compute_ = nullptr;
    QTableWidget* tbl_pm_ = nullptr;
    QComboBox* pm_section_ = nullptr;
    QPushButton* btn_fit_ = nullptr;
    drawing::plots::PlotWidget* pm_plot_ = nullptr;
    QLabel* lbl_hint_ = nullptr;
    std::vector<std::vector<std::pair<double, double>>> pm_diagrams_;
    std::vector<std::string> pm_names_;
};

// Runs the dialog modally; the record of an accepted visit that changed it.
std::optional<core::NonlinearEI> edit_axial_thrusts(QWidget* parent, const core::Project& proj, bool factored);

}  // namespace kelvara::ui::dialogs::axial_thrust

// The rebar calculator of round concrete sections: from a bar family, a
// bundling, a clear-spacing rule and a band of steel ratio it lists every
// admissible bar size and number of bar positions in a grid, previews the
// picked one in the section and hands it back as bar size, number of
// positions and bundle kind. It works on its own copy of the section's
// parameters; its caller writes an accepted choice into the section.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QDialog>

#include "core/base/value.h"
#include "ui/dialogs/rebar_calculator/calculator_grid.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kelvara::ui::canvas::section_drawing {
class SectionPreview;
}

namespace kelvara::ui::dialogs::rebar_calculator {

inline constexpr const char* REBAR_CALCULATOR_TITLE = "Rebar Calculator";

// The accepted choice: bar size key, number of bar positions and bundle
// kind ("single", "b2" or "b3").
struct CalculatorChoice {
    std::string bar_size;
    long long num_bars = 0;
    std::string bundle = "single";
    bool operator==(const CalculatorChoice&) const = default;
};

class RebarCalculatorDialog : public QDialog {
    Q_OBJECT

public:
    RebarCalculatorDialog(const core::Map& params, std::string_view type_key, std::string_view units = "SI",
                          QWidget* parent = nullptr);

    // The picked candidate as bar size, positions and the bundle kind of
    // the bundle buttons; none while nothing is picked.
    std::optional<CalculatorChoice> choice() const;
    // The steel-ratio band of the criteria, in percent.
    std::pair<double, double> ratio_bounds() const;

    // Shows folder/kalkulator_tulangan.svg, else .png, at 240 pixels wide;
    // hides the picture's place when neither loads.
    void load_illustration(const QString& folder);
    static QString illustration_folder();

    // The widgets, for the section editor's tests and the screens.
    QTableWidget* grid() const { return kisi_; }
    QLabel* summary() const { return ringkas_; }
    QLabel* caption() const { return caption_; }
    QLabel* picture() const { return slot_; }
    QPushButton* use_button() const { return btn_use_; }
    QComboBox* family_box() const { return c_kel_; }
    QComboBox* bar_multiple_box() const { return c_kbar_; }
    QComboBox* aggregate_multiple_box() const { return c_kagg_; }
    QComboBox* absolute_box() const { return c_abs_; }
    QButtonGroup* bundle_group() const { return g_bun_; }
    QButtonGroup* mode_group() const { return g_mode_; }
    QDoubleSpinBox* first_ratio() const { return s_a_; }
    QDoubleSpinBox* second_ratio() const { return s_b_; }
    QLabel* ratio_separator() const { return lbl_ab_; }
    canvas::section_drawing::SectionPreview* preview() const { return preview_; }
    const core::Map& params() const { return p_; }

private:
    QWidget* build_criteria();
    static QDoubleSpinBox* ratio_spin(double v, double lo, double hi);
    void change_mode();
    void recompute();
    void select(int r, int c);
    void accept_choice();

    core::Map p_;
    std::string type_;
    std::string units_;
    SectionLengths mm_;
    std::optional<RebarOption> picked_;
    std::vector<int> rows_;
    std::vector<std::string> columns_;

    QLabel* caption_ = nullptr;
    QTableWidget* kisi_ = nullptr;
    canvas::section_drawing::SectionPreview* preview_ = nullptr;
    QLabel* ringkas_ = nullptr;
    QLabel* slot_ = nullptr;
    QPushButton* btn_use_ = nullptr;
    QComboBox* c_kel_ = nullptr;
    QButtonGroup* g_bun_ = nullptr;
    QComboBox* c_kbar_ = nullptr;
    QComboBox* c_kagg_ = nullptr;
    QComboBox* c_abs_ = nullptr;
    QButtonGroup* g_mode_ = nullptr;
    QDoubleSpinBox* s_a_ = nullptr;
    QDoubleSpinBox* s_b_ = nullptr;
    QLabel* lbl_ab_ = nullptr;
};

// Runs the calculator modally; the choice of an accepted run, else none.
std::optional<CalculatorChoice> choose_rebar(QWidget* parent, const core::Map& params, std::string_view type_key,
                                             std::string_view units);

}  // namespace kelvara::ui::dialogs::rebar_calculator

// The stress-strain viewer of the section editor: the concrete (with its
// confined core) or the reinforcing steel of the section being edited,
// drawn from the laws the moment-curvature analysis uses, or from the
// textbook curves while the section cannot be built, with the reason shown
// beside them. It only reads: the section and the project stay as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QDialog>

#include "core/base/value.h"
#include "core/project/records.h"

class QComboBox;
class QLabel;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::stress_strain {

inline constexpr const char* STRESS_STRAIN_TITLE = "Stress-Strain Curve";

class StressStrainDialog : public QDialog {
    Q_OBJECT

public:
    // params: the section's parameter map (the fallback strengths); section:
    // the record being edited, or none. Both are copied.
    StressStrainDialog(const core::Map& params, std::string_view units = "SI", QWidget* parent = nullptr,
                       const core::Section* section = nullptr);

    QComboBox* material_box() const { return cb_; }
    drawing::plots::PlotWidget* plot() const { return plot_; }
    QLabel* caption() const { return lbl_; }
    // The reason the textbook curve stands in, hidden while there is none.
    QLabel* note() const { return note_; }

private:
    void redraw();

    core::Map params_;
    std::string units_;
    std::optional<core::Section> section_;
    QComboBox* cb_ = nullptr;
    drawing::plots::PlotWidget* plot_ = nullptr;
    QLabel* lbl_ = nullptr;
    QLabel* note_ = nullptr;
};

// Runs the viewer modally over parent.
void show_stress_strain(QWidget* parent, const core::Section& section, std::string_view units);

}  // namespace kelvara::ui::dialogs::stress_strain

// "Summary Charts of Soil Properties": one small chart per soil property
// against the depth below the pile head, four to a row, for the layers of
// the project as it is when the dialog is built (soil_panels.h); what could
// not be drawn is named in a note under the charts.
#pragma once

#include <vector>

#include <QDialog>

#include "core/project/records.h"
#include "ui/dialogs/soil_charts/soil_panels.h"

class QLabel;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::soil_charts {

inline constexpr const char* SOIL_CHARTS_TITLE = "Summary Charts of Soil Properties";

class SoilChartsDialog : public QDialog {
    Q_OBJECT

public:
    explicit SoilChartsDialog(const core::Project& project, QWidget* parent = nullptr);

    const SoilPanels& panels() const { return panels_; }
    // One chart per panel, in panel order.
    const std::vector<drawing::plots::PlotWidget*>& charts() const { return charts_; }
    // The note of what was left out; hidden when nothing was.
    QLabel* note() const { return note_; }

private:
    SoilPanels panels_;
    std::vector<drawing::plots::PlotWidget*> charts_;
    QLabel* note_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::soil_charts

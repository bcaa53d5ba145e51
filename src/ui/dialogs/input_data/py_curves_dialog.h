// The viewer of the p-y curves generated, from the soil model of the latest
// run, at depths the user lists: the same curves the report prints for
// those depths, built at the depths themselves. The list starts from the
// project's output depths; OK hands back the list as the new output depths
// when it differs from them (print depths leave the results valid), Cancel
// hands back nothing.
//
// The dialog reads the project, the model and the results once, when it is
// built, and works on its own copies. With many depths listed the curves are
// computed on the background worker; a run that is cancelled or finds
// another one active leaves the chart empty.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "core/model/pile_model.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "core/runs/py_report.h"
#include "ui/common/numeric_line_edit.h"

class QListWidget;
class QPushButton;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::input_data {

// The depth field: Enter adds the typed depth and goes no further, so it
// never also presses the dialog's OK.
class DepthField : public common::NumericLineEdit {
    Q_OBJECT

public:
    using common::NumericLineEdit::NumericLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class PyCurvesDialog : public QDialog {
    Q_OBJECT

public:
    using Results = std::vector<core::runs::LoadCaseResult>;

    PyCurvesDialog(const core::Project& project, const core::model::PileModel& model,
                   std::shared_ptr<const Results> results, QWidget* parent = nullptr);
    ~PyCurvesDialog() override;

    // After OK with a list that differs from the saved output depths: that
    // list as output depths (x the depth, y 0.0). Otherwise none.
    const std::optional<std::vector<core::CurvePoint>>& new_output_depths() const { return new_output_depths_; }

    // The listed depths (stored units), in list order.
    std::vector<double> listed() const;
    // The curves drawn last: (depth, points (y, p)), stored units.
    const core::runs::PrintedCurves& drawn() const { return drawn_; }

    DepthField* depth_field() const { return depth_field_; }
    QListWidget* depth_list() const { return list_; }
    drawing::plots::PlotWidget* chart() const { return chart_; }
    QPushButton* add_button() const { return add_; }
    QPushButton* remove_button() const { return remove_; }
    QPushButton* clear_button() const { return clear_; }

    // Add: the typed depth joins the list (or the field shows why not);
    // Remove: the selected rows go; Clear: every row goes. Each redraws.
    void add_depth();
    void remove_selected();
    void clear_depths();
    // Lists these depths (stored units) and redraws.
    void set_depths(const std::vector<double>& depths);

    void accept() override;

private:
    core::runs::PrintedCurves compute_curves();
    void refresh_chart();

    core::Project project_;
    core::model::PileModel model_;
    std::shared_ptr<const Results> results_;
    std::vector<double> saved_;
    double fz_ = 1.0;
    std::string depth_unit_;
    core::runs::PrintedCurves drawn_;
    std::optional<std::vector<core::CurvePoint>> new_output_depths_;

    DepthField* depth_field_ = nullptr;
    QListWidget* list_ = nullptr;
    drawing::plots::PlotWidget* chart_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* clear_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::input_data

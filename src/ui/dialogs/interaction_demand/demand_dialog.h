// The demand interaction diagram: in one chart the nominal and factored
// moment capacity against axial thrust of every section that has an
// interaction diagram, with the demand points of the load cases or of the
// LRFD combinations. The data are computed while the dialog is built, on the
// background worker over a copy of the project, with its progress dialog and
// Cancel; the chart is drawn once from them.
//
// A run that was cancelled, refused because another run was active, or whose
// project changed meanwhile draws no series and says so above the chart.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/base/value.h"
#include "core/project/records.h"
#include "core/runs/load_case_result.h"
#include "ui/dialogs/interaction_demand/demand_data.h"

class QLabel;

namespace kelvara::drawing::plots {
class PlotWidget;
}

namespace kelvara::ui::dialogs::interaction_demand {

inline constexpr const char* LRFD_TITLE = "LRFD Demand Interaction Diagram";
inline constexpr const char* LOAD_CASE_TITLE = "Load Case Demand Interaction Diagram";

enum class DemandMode { lrfd, load_cases };

// What the diagram's demand comes from: the last run's load cases (load-case
// mode) or the LRFD run's combination records (LRFD mode). Either may be
// absent or empty; the curves are drawn all the same.
struct DemandSource {
    DemandMode mode = DemandMode::lrfd;
    std::shared_ptr<const std::vector<core::runs::LoadCaseResult>> load_cases;
    core::List lrfd;
};

enum class DemandOutcome { computed, cancelled, refused, discarded };

struct DemandDialogOptions {
    // Asked on the window thread once the run has returned: false when the
    // project the run started from is no longer the one open, and the
    // result is thrown away. None: always current.
    std::function<bool()> still_current;
    // The computation; the engine's (load_case_demand or lrfd_demand) when
    // empty. It runs on the worker thread.
    std::function<DemandDiagram(const core::Project&, const DemandSource&)> compute;
};

class DemandInteractionDialog : public QDialog {
    Q_OBJECT

public:
    // Computes and draws; not shown. Errors of the computation other than
    // cancellation and a busy worker propagate (no dialog then).
    DemandInteractionDialog(const core::Project& project, DemandSource source, QWidget* parent = nullptr,
                            DemandDialogOptions options = {});

    const DemandDiagram& data() const { return data_; }
    DemandOutcome outcome() const { return outcome_; }
    drawing::plots::PlotWidget* plot() const { return plot_; }
    // The line saying why no diagram is drawn; hidden after a computed run.
    QLabel* note() const { return note_; }

private:
    void draw(DemandMode mode);

    DemandDiagram data_;
    DemandOutcome outcome_ = DemandOutcome::computed;
    drawing::plots::PlotWidget* plot_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace kelvara::ui::dialogs::interaction_demand

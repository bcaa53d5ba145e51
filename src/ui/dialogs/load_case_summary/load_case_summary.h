// The load case summary: one read-only row per pile-head load case of the
// last run (the applied head loads beside the head response and whether the
// case converged), shown in the shared result dialog. The rows are laid out
// from what the run stored, in the project's base units, and nothing is
// computed or converted here; the texts are built below the widget.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <QString>

#include "core/runs/load_case_result.h"
#include "ui/dialogs/special_results/result_dialog.h"
#include "ui/dialogs/special_results/result_view.h"

namespace kelvara::ui::dialogs::load_case_summary {

// Which prescribed head value of a head condition kind is an applied force:
// the first a shear, the second a moment. A kind outside 1 to 5 reads as
// both.
struct AppliedHeadLoads {
    bool shear;
    bool moment;
};
AppliedHeadLoads applied_head_loads(std::int64_t kind);

// "not run", "FAIL" (any other abort reason), else "yes" or "NO".
QString case_status(const core::runs::LoadCaseResult& lc);

// The nine column headers with the units of the system ("SI" or "US").
QStringList summary_headers(std::string_view units);

// One table row: case name, applied V, M and P, the head deflection and
// rotation, the largest moment and shear, and the status. Numbers in six
// significant digits; a V or M the kind does not apply stays empty and a
// case that was not run shows dashes for its response.
QStringList summary_row(const core::runs::LoadCaseResult& lc);

// The note above the table when some V or M cell is blank.
extern const char* const BLANK_LOAD_NOTE;

// The whole view of the dialog for the results of a run.
special_results::ResultsView summary_view(const std::vector<core::runs::LoadCaseResult>& results,
                                          std::string_view units);

// The dialog itself, built from the results each time it is opened.
class LoadCaseSummaryDialog : public special_results::SpecialResultDialog {
    Q_OBJECT

public:
    LoadCaseSummaryDialog(const std::vector<core::runs::LoadCaseResult>& results, std::string_view units,
                          QWidget* parent = nullptr);
};

// Runs the dialog modally over parent; without results nothing opens.
void open_load_case_summary(const std::vector<core::runs::LoadCaseResult>* results, std::string_view units,
                            QWidget* parent);

}  // namespace kelvara::ui::dialogs::load_case_summary

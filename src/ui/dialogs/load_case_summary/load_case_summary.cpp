/*
 * Turns the stored load case results into the texts of a table view and opens it in a modal
 * dialog. summary_view drives the work: it takes the headers, appends one row per result in the
 * given order and adds the note if some row has a blank load cell. The row builder and the note
 * test both go through applied_head_loads, so the note appears exactly when a V or M cell is left
 * empty. The view is complete before the dialog's base class is constructed.
 */
#include "ui/dialogs/load_case_summary/load_case_summary.h"

#include "core/units/units.h"
#include "ui/common/dialogs.h"
#include "drawing/common/number_text.h"

namespace kelvara::ui::dialogs::load_case_summary {

namespace {

// The format keeps six significant digits, so 12.3456789 shows as 12.3457.
QString number(double v) { return drawing::common::fmt_num(v, ".6g"); }

// A case that was never solved is known only by this abort reason, so the string must match what
// is stored in the result exactly.
bool not_run(const core::runs::LoadCaseResult& lc) { return lc.solve.abort_reason == "not_run"; }

// A result without a kind (stored as 0) counts as the first kind.
std::int64_t kind_of(const core::runs::LoadCaseResult& lc) { return lc.bc_type == 0 ? 1 : lc.bc_type; }

// True for kinds 2 to 5, false for kind 1, a stored 0 and kinds outside the range. It looks at the
// kind and not at the values, so an applied load of zero does not count as blank.
bool has_blank_load(const core::runs::LoadCaseResult& lc) {
    const AppliedHeadLoads applied = applied_head_loads(kind_of(lc));
    return !applied.shear || !applied.moment;
}

}  // namespace

const char* const BLANK_LOAD_NOTE =
    "Blank V or M: that load case is controlled by an imposed deflection, slope or rotational stiffness at the "
    "pile head, so no shear or moment is applied there.";

AppliedHeadLoads applied_head_loads(std::int64_t kind) {
    switch (kind) {
    case 2:
    case 3: return {true, false};
    case 4: return {false, true};
    case 5: return {false, false};
    default: return {true, true};
    }
}

// The order of the tests matters. "not_run" is itself an abort reason and would read as FAIL if
// tested second, and a result with another abort reason reads as FAIL even if its converged flag
// is set.
QString case_status(const core::runs::LoadCaseResult& lc) {
    if (not_run(lc)) return QStringLiteral("not run");
    if (!lc.solve.abort_reason.empty()) return QStringLiteral("FAIL");
    return lc.solve.converged ? QStringLiteral("yes") : QStringLiteral("NO");
}

// The order here must match the order in which summary_row appends its cells, as nothing but the
// position ties a header to its column.
QStringList summary_headers(std::string_view units) {
    const auto u = [units](const char* quantity) { return QString::fromStdString(core::units::u(units, quantity)); };
    const QString uf = u("force");
    const QString um = u("moment");
    const QString ul = u("length");
    return {QStringLiteral("Case"),
            QStringLiteral("V (") + uf + QStringLiteral(")"),
            QStringLiteral("M (") + um + QStringLiteral(")"),
            QStringLiteral("P (") + uf + QStringLiteral(")"),
            QStringLiteral("y_top (") + ul + QStringLiteral(")"),
            QStringLiteral("Rotation (rad)"),
            QStringLiteral("M_max (") + um + QStringLiteral(")"),
            QStringLiteral("V_max (") + uf + QStringLiteral(")"),
            QStringLiteral("Converged")};
}

// Builds nine cells in either branch: four for the case and its loads, four for the response, one
// for the status. For example, a kind 2 case with index 3 that did not converge gives LC3, its V,
// an empty M, its P, four dashes and NO.
QStringList summary_row(const core::runs::LoadCaseResult& lc) {
    const AppliedHeadLoads applied = applied_head_loads(kind_of(lc));
    QStringList row{QStringLiteral("LC%1").arg(lc.index), applied.shear ? number(lc.v1) : QString(),
                    applied.moment ? number(lc.v2) : QString(), number(lc.axial)};
    // The last iterate of a case that failed or did not converge is no
    // result: like a case that never ran it has nothing to show, and its
    // status says why.
    if (!lc.solve.converged || !lc.solve.abort_reason.empty()) {
        const QString dash = QStringLiteral("\u2014");
        row << dash << dash << dash << dash;
    } else {
        row << number(lc.top_deflection) << number(lc.top_slope) << number(lc.max_moment) << number(lc.max_shear);
    }
    row << case_status(lc);
    return row;
}

// Column 0 holds the case name, so the numeric columns start at 1. An empty result list gives a
// view with headers, no rows and no note.
special_results::ResultsView summary_view(const std::vector<core::runs::LoadCaseResult>& results,
                                          std::string_view units) {
    special_results::ResultsView view;
    view.title = QStringLiteral("Load Case Summary");
    view.headers = summary_headers(units);
    bool blank_load = false;
    for (const core::runs::LoadCaseResult& lc : results) {
        view.rows.push_back(summary_row(lc));
        blank_load = blank_load || has_blank_load(lc);
    }
    view.numeric_from = 1;
    view.size = QSize(980, 500);
    if (blank_load) view.note = QString::fromUtf8(BLANK_LOAD_NOTE);
    return view;
}

LoadCaseSummaryDialog::LoadCaseSummaryDialog(const std::vector<core::runs::LoadCaseResult>& results,
                                             std::string_view units, QWidget* parent)
    : SpecialResultDialog(summary_view(results, units), parent) {
    setObjectName(QStringLiteral("LoadCaseSummaryDialog"));
}

void open_load_case_summary(const std::vector<core::runs::LoadCaseResult>* results, std::string_view units,
                            QWidget* parent) {
    if (results == nullptr || results->empty()) return;
    common::run_modal(new LoadCaseSummaryDialog(*results, units, parent));
}

}  // namespace kelvara::ui::dialogs::load_case_summary

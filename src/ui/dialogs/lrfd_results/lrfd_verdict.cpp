/*
 * Decides which message box follows an LRFD check and writes its text from the records and their
 * CheckPairs. verdict_box asks in a fixed order: a capacity finding wins, then a flagged or
 * failing combination gives no box at all, and only then does the wording depend on how complete
 * the checks are. coverage_text supplies that part through kind_line, once per kind, while
 * unchecked_text stands apart and explains unsolved and contradicted combinations. Record i and
 * check i must describe the same combination throughout.
 */
#include "ui/dialogs/lrfd_results/lrfd_verdict.h"

#include <string_view>

#include <QStringList>

#include "core/model_check/tables.h"
#include "drawing/common/qt_text.h"
#include "ui/dialogs/lrfd_results/lrfd_check_run.h"

namespace kelvara::ui::dialogs::lrfd_results {

namespace {

using core::model_check::CheckFinding;

// Follows the same rule as converged in lrfd_table.cpp, a missing key meaning solved; if the two
// drifted apart, the box and the table would disagree about a combination.
bool record_converged(const core::Map& record) {
    const core::Value* c = record.get("converged");
    return c == nullptr || core::truthy(*c);
}

bool present(const core::Map& record, std::string_view key) {
    const core::Value* v = record.get(key);
    return v != nullptr && !v->is_none();
}

// A missing flag counts as passed. any_flagged asks present for the capacity first and reads the
// flag only when there was something to check against.
bool passes(const core::Map& record, std::string_view key) {
    const core::Value* v = record.get(key);
    return v == nullptr || core::truthy(*v);
}

QString lrfd_verdict_text_of(const core::Map& record, std::string_view key) {
    const core::Value* v = record.get(key);
    return v == nullptr || v->is_none() ? QString() : QString::fromStdString(core::str(*v));
}

QString who(const core::List& records, std::size_t i) {
    return QStringLiteral("#") + QString::number(i + 1) + QLatin1Char(' ') + lrfd_verdict_text_of(records[i].as_map(), "name");
}

// The combinations named in a reason: at most a handful, then how many more.
QString named(const core::List& records, const std::vector<std::size_t>& which) {
    // With 8 combinations the text names the first 6 and ends in "and 2 more"; with exactly 6
    // nothing is added.
    constexpr std::size_t SHOWN = 6;
    QStringList names;
    for (std::size_t k = 0; k < which.size() && k < SHOWN; ++k) names << who(records, which[k]);
    QString out = names.join(QStringLiteral(", "));
    if (which.size() > SHOWN) out += QStringLiteral(" and %1 more").arg(which.size() - SHOWN);
    return out;
}

const core::special::CapacityCheck& check_of(const CheckPair& pair, bool flexure) {
    return flexure ? pair.flexure : pair.shear;
}

// Empty when the check of this kind was made for every combination.
QString kind_line(const core::List& records, const std::vector<CheckPair>& checks, bool flexure) {
    const QString label = flexure ? QStringLiteral("Moment") : QStringLiteral("Shear");
    const QString word = flexure ? QStringLiteral("moment") : QStringLiteral("shear");
    const std::size_t n = records.size();
    std::vector<std::size_t> no_capacity;
    std::vector<std::size_t> no_solution;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string status = i < checks.size() ? check_of(checks[i], flexure).status : std::string("n/c");
        // Any status other than n/a, OK and FAIL counts as no solution, and so does a combination
        // without an entry in checks, through the n/c above. A new status word would be reported
        // that way until it is handled here.
        if (status == "n/a") no_capacity.push_back(i);
        else if (status != "OK" && status != "FAIL") no_solution.push_back(i);
    }
    if (no_capacity.empty() && no_solution.empty()) return {};
    QStringList why;
    // When all combinations are affected the names are left out. n is not zero at this point: with
    // no records both lists are empty and the function has already returned.
    if (no_capacity.size() == n)
        why << QStringLiteral("no ") + word + QStringLiteral(" capacity is available");
    else if (!no_capacity.empty())
        why << QStringLiteral("no ") + word + QStringLiteral(" capacity is available for ") + named(records, no_capacity);
    if (no_solution.size() == n)
        why << QStringLiteral("no combination has a solution");
    else if (!no_solution.empty())
        why << QStringLiteral("no solution for ") + named(records, no_solution);
    // Each combination is in at most one list, so the subtraction counts none twice: of 5 with 1
    // lacking capacity and 1 unsolved, the line reads checked for 3 of 5.
    const std::size_t made = n - no_capacity.size() - no_solution.size();
    if (made == 0) return label + QStringLiteral(": not checked \u2014 ") + why.join(QStringLiteral("; ")) + ".";
    return label + QStringLiteral(": checked for %1 of %2 combinations; not checked \u2014 ").arg(made).arg(n) +
           why.join(QStringLiteral("; ")) + ".";
}

bool any_check_made(const std::vector<CheckPair>& checks) {
    for (const CheckPair& c : checks)
        for (const auto* one : {&c.flexure, &c.shear})
            if (one->status == "OK" || one->status == "FAIL") return true;
    return false;
}

// Reads the status of the checks, whereas any_flagged reads the pass flags of the records;
// verdict_box asks both before it lets a pass sentence through.
bool any_fails(const std::vector<CheckPair>& checks) {
    for (const CheckPair& c : checks)
        if (c.flexure.status == "FAIL" || c.shear.status == "FAIL") return true;
    return false;
}

using drawing::common::qtext;

}  // namespace

bool any_flagged(const core::List& records, const std::vector<CheckPair>& checks) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const core::Map& r = records[i].as_map();
        if (!record_converged(r)) return true;
        // A failed flag counts only where the record holds the capacity; without phiMn or phiVn
        // the gap is left to coverage_text to report.
        if (present(r, "phiMn") && !passes(r, "moment_pass")) return true;
        if (present(r, "phiVn") && !passes(r, "shear_pass")) return true;
        if (i < checks.size() && (checks[i].flexure.verdict_disagrees || checks[i].shear.verdict_disagrees))
            return true;
    }
    return false;
}

QString finding_text(const CheckFinding& finding) {
    QString text = QString::fromStdString(finding.message());
    if (!finding.advice().empty()) text += QStringLiteral("\n\n") + QString::fromStdString(finding.advice());
    return text;
}

QString unchecked_text(const core::List& records, const std::vector<CheckPair>& checks) {
    QStringList unsolved;
    QStringList contradicted;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const core::Map& r = records[i].as_map();
        const QString bullet = QStringLiteral("\u2022 ") + who(records, i);
        if (!record_converged(r)) {
            const QString reason = lrfd_verdict_text_of(r, "abort_reason");
            unsolved << bullet + QStringLiteral(": ") +
                            (reason.isEmpty() ? QStringLiteral("No solution \u2014 the analysis did not converge.")
                                              : abort_reason_text(reason));
            // An unsolved combination is listed once, with its reason, and its checks are not
            // searched for contradictions.
            continue;
        }
        if (i < checks.size()) {
            QString why = disagreement_text(checks[i]);
            // disagreement_text puts flexure and shear on separate lines when both disagree;
            // joined by a blank, they stay within one bullet.
            why.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!why.isEmpty()) contradicted << bullet + QStringLiteral(": ") + why;
        }
    }
    QStringList parts;
    if (!unsolved.isEmpty())
        parts << QStringLiteral("These load combinations have no solution, so their moment and shear could not be "
                                "checked:\n\n") +
                     unsolved.join(QLatin1Char('\n'));
    if (!contradicted.isEmpty())
        parts << QStringLiteral("These load combinations pass or fail by their overall pass flag while their governing "
                                "section says otherwise:\n\n") +
                     contradicted.join(QLatin1Char('\n'));
    return parts.join(QStringLiteral("\n\n"));
}

QString coverage_text(const core::List& records, const std::vector<CheckPair>& checks) {
    const QString moment = kind_line(records, checks, true);
    const QString shear = kind_line(records, checks, false);
    if (moment.isEmpty() && shear.isEmpty()) return {};
    // If only one kind is incomplete, the other still gets a line, so the reader is told about
    // both.
    return (moment.isEmpty() ? QStringLiteral("Moment: checked for every combination.") : moment) +
           QLatin1Char('\n') + (shear.isEmpty() ? QStringLiteral("Shear: checked for every combination.") : shear);
}

std::optional<VerdictBox> verdict_box(const core::List& records, const std::vector<CheckPair>& checks,
                                      const std::vector<CheckFinding>& findings) {
    const QString title = QString::fromUtf8(LRFD_CHECK_TITLE);
    const QString coverage = coverage_text(records, checks);
    // A failing capacity is a warning of the check, not an error of the program.
    if (!findings.empty()) {
        // Only the first finding is shown, so the order of findings decides the message.
        QString text = finding_text(findings.front());
        if (!coverage.isEmpty()) text += QStringLiteral("\n\n") + coverage;
        return VerdictBox{true, title, text};
    }
    // Past this test every record has converged, which the sentences below state as a fact;
    // without it they would be untrue for an unsolved combination.
    if (any_flagged(records, checks) || any_fails(checks)) return std::nullopt;
    if (coverage.isEmpty()) return VerdictBox{false, QStringLiteral("Information"), qtext(core::model_check::VORDA_DIALOG_LRFD_PASSED)};
    // Nothing failed, but nothing was compared either, so this is a warning instead of a pass.
    if (!any_check_made(checks))
        return VerdictBox{true, title,
                          QStringLiteral("LRFD check complete: every load combination has a solution, but no "
                                         "capacity check could be made.\n\n") +
                              coverage};
    return VerdictBox{false, QStringLiteral("Information"),
                      QStringLiteral("LRFD check complete: every load combination has a solution, and the checks "
                                     "that were made meet the factored load requirements.\n\n") +
                          coverage +
                          QStringLiteral("\n\nPile-head deflection and rotation still need to be checked against "
                                         "serviceability limits.")};
}

}  // namespace kelvara::ui::dialogs::lrfd_results

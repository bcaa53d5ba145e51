// The box for load cases without a solution after a run: which head text
// leads it.
#include <gtest/gtest.h>

#include "core/model_check/tables.h"
#include "ui/main_window/main_window.h"
#include "ui/runs/analysis_run.h"
#include "runs_test_host.h"

namespace kelvara::ui::runs {
namespace {

using core::runs::LoadCaseResult;

// A case that stopped for a stated reason; the reason chooses the head text, as "singular" does
// below.
LoadCaseResult failed(const char* reason) {
    LoadCaseResult r;
    r.solve.converged = false;
    r.solve.abort_reason = reason;
    return r;
}

// Differs from failed() in leaving the abort reason at its default. The tests pass such cases in
// the second list of warn_load_cases.
LoadCaseResult nonconverged() {
    LoadCaseResult r;
    r.solve.converged = false;
    return r;
}

// Passes the size along because a string_view need not end in a null character.
QString head(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Drives warn_load_cases against a real window while the recording host takes the box, so a test
// can read its text without anyone closing it.
class RunWarnings : public ::testing::Test {
protected:
    // Stores an empty result: the tests depend on the "pushover" key being present, not on any
    // values in it.
    void with_pushover() {
        win.document().update_results([](document::Results& r) {
            r.run.special.emplace_back("pushover", api::SpecialOutcome{core::special::SpecialResult{}});
        });
    }
    // Clears earlier boxes first, so a test can call it repeatedly and each text belongs to its
    // own call. It returns an empty string unless exactly one box came up, which makes the
    // startsWith checks fail on none or on several.
    QString shown(const std::vector<LoadCaseResult>& f, const std::vector<LoadCaseResult>& n) {
        host.boxes.clear();
        warn_load_cases(win.services(), f, n);
        return host.boxes.size() == 1 ? host.boxes[0].text : QString();
    }
    main_window::MainWindow win;
    testing_support::RecordingHost host;
    // Declared after host because it is built from it; members are destroyed in reverse order, so
    // the scope ends while host still exists.
    common::ScopedDialogHost scope{host};
};

// The pushover is stored first to show that the singular reason takes precedence over it.
TEST_F(RunWarnings, ASingularCaseLeadsWithTheNearZeroPivotTextEvenBesideAPushover) {
    with_pushover();
    EXPECT_TRUE(shown({failed("singular")}, {}).startsWith(head(core::model_check::VORDA_DIALOG_R11) + "\n\n"));
    EXPECT_EQ(host.boxes[0].title, QStringLiteral("Error"));
}

TEST_F(RunWarnings, AFailedCaseBesideAPushoverSaysTheStepsDidNotComplete) {
    EXPECT_TRUE(shown({failed("excessive_deflection")}, {})
                    .startsWith(head(core::model_check::VORDA_DIALOG_NO_SOLUTION) + "\n\n"));
    // The failed case stays the same before and after this call, so the stored pushover alone
    // changes the head text.
    with_pushover();
    EXPECT_TRUE(shown({failed("excessive_deflection")}, {})
                    .startsWith(head(core::model_check::VORDA_DIALOG_PLOT_OUTPUT) + "\n\n"));
}

TEST_F(RunWarnings, OnlyNonConvergedCasesHaveNoSolutionEvenBesideAPushover) {
    with_pushover();
    const QString text = shown({}, {nonconverged()});
    // The cases follow the head after a blank line, each led by a bullet, with an arrow line
    // below.
    EXPECT_TRUE(text.startsWith(head(core::model_check::VORDA_DIALOG_NO_SOLUTION) + "\n\n\u2022 "));
    EXPECT_TRUE(text.contains(QStringLiteral("\n  \u2192 ")));
}

// The box tells the run's judgement, as the other doors do: a case that
// diverged where the same lateral loads stand without the axial load is
// told against the case solved under the same head loads, and never the
// last iteration's critical load; unjudged, a diverged iterate names none.
TEST_F(RunWarnings, ACaseAtItsCriticalLoadIsToldAgainstTheCaseTheRunSolved) {
    LoadCaseResult solved;
    solved.index = 1;
    solved.v1 = 100.0;
    solved.axial = 900.0;
    solved.solve.converged = true;
    LoadCaseResult diverged = failed("excessive_deflection");
    diverged.index = 2;
    diverged.v1 = 100.0;
    diverged.axial = 950.0;
    // Lies below the 900 kN at which case 1 was solved, so showing it as the critical load would
    // contradict that solution.
    diverged.solve.diagnostics.critical_axial = 421.962;
    // Copied before the cause is attached, so it keeps the 421.962 but carries no judgement.
    const LoadCaseResult unjudged = diverged;
    core::solver::FailureCause cause;
    cause.kind = core::solver::FailureCause::Kind::buckling;
    cause.source = core::solver::FailureCause::Source::without_axial;
    // Refers to the solved case by its index, and the 900 kN below repeats that case's axial load.
    cause.solved_case = 1;
    cause.solved_axial = 900.0;
    cause.moment = 167.7;
    cause.capacity = 15302.0;
    diverged.solve.failure_cause = cause;
    diverged.solve.cause_judged = true;
    // The results hold both cases, as after a run, while only the diverged one is passed to the
    // box.
    win.document().update_results([&](document::Results& r) {
        r.run.load_cases = std::vector<LoadCaseResult>{solved, diverged};
    });
    const QString text = shown({diverged}, {});
    EXPECT_TRUE(text.contains(QStringLiteral("The pile buckled: its axial load (950 kN) is more than the pile can "
                                             "carry")))
        << text.toStdString();
    // Case 1 stood at 900 kN and case 2 failed at 950 kN under the same v1 of 100, which brackets
    // the critical load.
    EXPECT_TRUE(text.contains(QStringLiteral("load case 1 was solved at 900 kN, so the critical load lies between "
                                             "the two")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("421.962"))) << text.toStdString();
    // The same numbers without a judged cause must bring up neither buckling nor a critical load.
    const QString plain = shown({unjudged}, {});
    EXPECT_FALSE(plain.contains(QStringLiteral("critical load"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("buckl"))) << plain.toStdString();
}

}  // namespace
}  // namespace kelvara::ui::runs

// An edit typed into a step pop-up's field while each box of a run's end
// stands, as a person who typed on across F9 finishes the word and commits
// it with Return before reading the box: the edit drops the results under
// the box. The run's end has done all its work before the box came up, so
// closing the box reads nothing of the results it held; the status line no
// longer speaks of them, every box of the run's end still comes, in order,
// and the typed edit is the project's. The run's boxes are the window's
// own (no stand-in host), so that each runs as it does for a person.
#include <memory>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "api/session/project_run.h"
#include "core/base/errors.h"
#include "core/batch/batch.h"
#include "core/model_check/check_finding.h"
#include "core/runs/runs.h"
#include "support/event_waits.h"
#include "support/temp_dir.h"
#include "support/typing_pause.h"
#include "ui/main_window/file_actions.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/status_bar.h"
#include "ui/main_window/step_popup.h"
#include "ui/panels/base/step_panel.h"
#include "ui/runs/analysis_run.h"
#include "ui/runs/arriving_windows.h"
#include "ui/runs/background_worker.h"

namespace kelvara::ui::runs {
namespace {

using core::model_check::CheckFinding;

// A finished run of the example as the worker hands it over, shaped by a
// case into one that ends on its box.
struct Ending {
    api::RunOutcome outcome;
    RunEngine engine = engine_run();
};

struct EndBox {
    const char* name;
    // The box the edit is typed under, and every box the run's end shows.
    const char* typed_under;
    std::vector<const char*> boxes;
    void (*shape)(Ending&, core::Project&);
};

void no_solution(Ending& e, core::Project&) {
    e.outcome.results.load_cases->at(1).solve.converged = false;
    e.outcome.results.load_cases->at(1).solve.abort_reason = "excessive_deflection";
}
void stopped_special(Ending& e, core::Project&) {
    e.outcome.result_findings.push_back(CheckFinding::warning("RUN00045", "Stiffness stopped.", "Raise it."));
}
void result_warning(Ending& e, core::Project&) {
    e.outcome.result_findings.push_back(CheckFinding::warning("W-9", "Odd curve."));
}
void curvature_warning(Ending& e, core::Project&) {
    e.outcome.result_findings.push_back(
        CheckFinding::warning("CURVATURE-LIMIT", "The curvature passed its limit.", "Check the section."));
}
void every_box(Ending& e, core::Project& p) {
    no_solution(e, p);
    stopped_special(e, p);
    result_warning(e, p);
    curvature_warning(e, p);
}
// A ticked special analysis that fails: its own box comes first.
void special_fails(Ending& e, core::Project& p) {
    p.special.stiffness_enabled = true;
    e.engine.special = [](std::string_view, core::Project&) -> core::special::SpecialOutcome {
        throw core::ValueError("the stiffness failed here");
    };
    no_solution(e, p);
}

class RunEndBoxes : public ::testing::TestWithParam<EndBox> {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path example = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples" / "soft_clay_pile.kelv";
        const fs::path copy = fs::path(folder.str()) / "soft.kelv";
        fs::copy_file(example, copy);
        ASSERT_TRUE(win.file_actions().open(QString::fromStdString(copy.string())));
        win.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    }

    // The Project Information pop-up open, the keyboard in its Title field.
    QLineEdit* title_field() {
        win.step_popups().set_active(common::Step::project);
        auto* popup = dynamic_cast<main_window::StepPanelPopup*>(win.step_popups().popup(common::Step::project));
        if (popup == nullptr || !QTest::qWaitForWindowExposed(popup)) return nullptr;
        core::Project marked = win.document().project();
        marked.info.title = "\x01title";
        QLineEdit* field = nullptr;
        for (QLineEdit* line : popup->panel()->findChildren<QLineEdit*>()) {
            if (win.panel(common::Step::project).bound_text(line, marked) == QStringLiteral("\x01title")) field = line;
        }
        if (field == nullptr) return nullptr;
        popup->activateWindow();
        QApplication::setActiveWindow(popup);
        field->setFocus(Qt::MouseFocusReason);
        return field;
    }

    QString status() const { return win.frame().status_message->text(); }

    kelvara::testing::TempDir folder;
    kelvara::testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    main_window::MainWindow win;
};

TEST_P(RunEndBoxes, AnEditTypedUnderTheBoxDropsTheResultsAndTheBoxClosesOnADoneEnd) {
    const EndBox& c = GetParam();
    const kelvara::testing::PauseOnCue waits;
    Ending ending;
    {
        core::Project copy = win.document().project();
        const core::runs::RunAllResult ran = core::runs::run_all(copy);
        api::SessionResults stored;
        stored.load_cases = ran.results;
        stored.model = ran.model;
        ending.outcome = api::with_findings(win.document().project(), std::move(stored), {});
    }
    c.shape(ending, win.document().project_for_change());
    QLineEdit* field = title_field();
    ASSERT_NE(field, nullptr);
    const QString typed = field->text() + QStringLiteral(" x");

    // The person: types " x" and Return into the field under the case's
    // box, then reads each box and closes it.
    QStringList shown;
    // Watched as they go: a box closed is deleted, and the next may be made
    // where it was.
    std::vector<QPointer<QMessageBox>> seen;
    bool typed_under_box = false;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible()) continue;
            if (std::find(seen.begin(), seen.end(), box) == seen.end()) {
                seen.emplace_back(box);
                shown << box->windowTitle();
            }
            if (!typed_under_box && box->windowTitle() == QLatin1String(c.typed_under)) {
                // Typed on at the end of the title, whatever a refill of the
                // pop-up selected meanwhile.
                field->end(false);
                QTest::keyClicks(field, QStringLiteral(" x"));
                QTest::keyClick(field, Qt::Key_Return);
                typed_under_box = true;
                return;  // read on the next look
            }
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        }
    });
    person.start(10);
    // The work of the run has just ended on the worker.
    run_in_background(nullptr, QStringLiteral("Run Analysis"), [] {});
    finish_run(win.services(), std::move(ending.outcome), ending.engine);
    ASSERT_TRUE(kelvara::testing::wait_until([] { return ArrivingWindows::modal_box() == nullptr; }));
    person.stop();
    EXPECT_TRUE(typed_under_box) << c.name;
    QStringList expected;
    for (const char* t : c.boxes) expected << QString::fromUtf8(t);
    EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(), expected.join(QStringLiteral(" | ")).toStdString()) << c.name;
    EXPECT_EQ(win.document().project().info.title, typed.toStdString()) << c.name;
    EXPECT_FALSE(win.document().has_results()) << c.name << ": the results outlived the edit";
    EXPECT_FALSE(status().startsWith(QStringLiteral("Analysis complete"))) << c.name << ": " << status().toStdString();
    win.step_popups().close_all(true);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RunEndBoxes,
    ::testing::Values(
        EndBox{"LoadCaseWithoutASolution", "Error", {"Error"}, no_solution},
        EndBox{"SpecialAnalysisStopped", "Error", {"Error"}, stopped_special},
        EndBox{"ResultWarnings", "Analysis result warnings", {"Analysis result warnings"}, result_warning},
        EndBox{"Warning", "Warning", {"Warning"}, curvature_warning},
        EndBox{"FirstOfEveryBox", "Error", {"Error", "Error", "Analysis result warnings", "Warning"}, every_box},
        EndBox{"LastOfEveryBox", "Warning", {"Error", "Error", "Analysis result warnings", "Warning"}, every_box},
        EndBox{"SpecialAnalysisFailed", "Stiffness Matrix failed", {"Stiffness Matrix failed", "Error"},
               special_fails}),
    [](const ::testing::TestParamInfo<EndBox>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvara::ui::runs

// Text typed into a step pop-up's field as a run starts, and on across the
// run, through the window system a key per turn of the event loop: the
// field keeps the keyboard, and the text reaches the project (its history,
// its modified mark) whatever the run's end: refused by the model check, a
// run whose results come with the Results pop-up, one the typing made
// stale, one that failed, an LRFD check typed on as its results box comes.
#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/runs/runs.h"
#include "core/special/lrfd_run.h"
#include "history_window_fixture.h"
#include "results_dialogs_support.h"
#include "ui/dialogs/lrfd_results/lrfd_check.h"
#include "support/event_waits.h"
#include "ui/main_window/step_popup.h"
#include "ui/runs/analysis_run.h"
#include "ui/runs/background_worker.h"
#include "ui/runs/run_end_keys.h"
#include "ui/runs/run_gates.h"

namespace kelvara::ui {
namespace {

using common::Step;

// Answers every box as its default would, and writes down their titles.
class BoxReader : public common::DialogHost {
public:
    QMessageBox::StandardButton show_message(const common::MessageRequest& request) override {
        titles.push_back(request.title);
        return QMessageBox::Ok;
    }
    int exec_dialog(QDialog& dialog) override {
        titles.push_back(dialog.windowTitle());
        if (on_dialog) on_dialog();
        return 0;
    }
    QStringList titles;
    // What the person does as a dialog comes up.
    std::function<void()> on_dialog;
};

// When the rest of the word is typed: while the model check works, while
// the load cases run, or as the work's results box comes up.
enum class TypedDuring { check, run, results_box };
// checked: an LRFD check, whose results come in boxes of their own.
enum class End { refused, results, stale, failed, checked };

struct Case {
    const char* name;
    TypedDuring during;
    End end;
    // The keys come only once the work's progress is up, which the window
    // system may hand the keyboard (as the offscreen one does, and a slow
    // machine's work shows it before the typing is done): they still go on
    // to the field, which then never has the keyboard to leave.
    bool under_progress = false;
};

bool progress_up() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWidget* w) { return w->isVisible() && qobject_cast<const QProgressDialog*>(w); });
}

class PopupTypingAcrossRun : public test::HistoryWindowFixture<BoxReader>, public ::testing::WithParamInterface<Case> {
protected:
    // The Project Information pop-up open, the keyboard in its Company field.
    QLineEdit* company_field() {
        win.show();
        win.step_popups().set_active(Step::project);
        auto* popup = dynamic_cast<main_window::StepPanelPopup*>(win.step_popups().popup(Step::project));
        if (popup == nullptr || !QTest::qWaitForWindowExposed(popup)) return nullptr;
        core::Project marked = win.document().project();
        marked.info.company = "\x01company";
        QLineEdit* field = nullptr;
        for (QLineEdit* line : popup->panel()->findChildren<QLineEdit*>()) {
            if (win.panel(Step::project).bound_text(line, marked) == QStringLiteral("\x01company")) field = line;
        }
        if (field == nullptr) return nullptr;
        popup->activateWindow();
        QApplication::setActiveWindow(popup);
        field->setFocus(Qt::MouseFocusReason);
        return field;
    }
};

TEST_P(PopupTypingAcrossRun, TheWordTypedOnReachesTheProject) {
    const Case& c = GetParam();
    if (c.end == End::checked) {
        // Combinations to check, saved with the project.
        win.document().edit([](core::Project& p) { p.lrfd_cases = dialogs::test::example("lrfd_pipe").lrfd_cases; });
        ASSERT_TRUE(win.file_actions().save(QString()));
    }
    ASSERT_FALSE(win.document().modified());
    QLineEdit* field = company_field();
    ASSERT_NE(field, nullptr);
    QWidget* popup = field->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("Ac"));

    const QString rest = QStringLiteral("me Ltd");
    std::atomic<bool> checking{false};
    std::atomic<bool> running{false};
    std::atomic<bool> typed{false};
    qsizetype next = 0;
    // Whether the work's progress came up while the word was typed (at
    // once where the case asks, on a slow machine of itself).
    bool progress_seen = false;
    // A key per turn, while the work the case types across lasts; the
    // work waits for the last.
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (progress_up()) progress_seen = true;
        const bool now = c.during == TypedDuring::check ? checking.load() : running.load();
        if (!now || next >= rest.size() || !runs::background_run_active()) return;
        if (c.under_progress && !progress_seen) return;
        QTest::keyClick(popup->windowHandle(), rest.at(next++).toLatin1());
        if (next == rest.size()) typed = true;
    });
    keys.start(0);
    const auto wait_typed = [&typed] {
        while (!typed.load()) std::this_thread::yield();
    };
    // The work is done before the word is typed across it, so that the
    // work ends with the typing, however long a slow build takes to do it:
    // a pause between the two would rightly end the pop-up's wait.
    std::optional<core::runs::RunAllResult> done_before;
    runs::RunEngine engine = runs::engine_run();
    engine.check = [&](const core::Project& p) {
        runs::Findings found = runs::engine_run().check(p);
        if (c.during == TypedDuring::check) {
            if (c.end != End::refused && c.end != End::failed) {
                core::Project copy = p;
                done_before = core::runs::run_all(copy);
            }
            checking = true;
            wait_typed();
            checking = false;
        }
        if (c.end == End::refused) found.push_back(core::model_check::CheckFinding::error("TEST", "Refused here."));
        return found;
    };
    engine.run_all = [&](core::Project& p) {
        if (c.end == End::failed) {
            if (c.during == TypedDuring::run) {
                running = true;
                wait_typed();
                running = false;
            }
            throw std::runtime_error("stopped here");
        }
        core::runs::RunAllResult result = done_before ? *done_before : core::runs::run_all(p);
        if (c.during == TypedDuring::run) {
            running = true;
            wait_typed();
            running = false;
        }
        return result;
    };
    user.on_dialog = [&] {
        if (c.during != TypedDuring::results_box || !popup->isVisible()) return;
        while (next < rest.size()) QTest::keyClick(popup->windowHandle(), rest.at(next++).toLatin1());
        typed = true;
    };
    if (c.end == End::checked) {
        dialogs::lrfd_results::LrfdCheckEngine lrfd;
        lrfd.gate = &engine;
        lrfd.run = [](core::Project&) {
            core::special::CombinationRecord r;
            r.combination.name = "A";
            r.display_name = "A";
            r.converged = true;
            r.moment_pass = true;
            r.phiMn = 100.0;
            r.dev_moment = 50.0;
            return std::vector<core::special::CombinationRecord>{r};
        };
        lrfd.quick_check = [](const core::Project&) { return runs::Findings{}; };
        dialogs::lrfd_results::lrfd_check(win.services(), lrfd);
    } else {
        runs::run_analysis(win.services(), engine);
    }
    keys.stop();
    ASSERT_TRUE(typed) << "the work ended before the word was typed";
    ASSERT_TRUE(kelvara::testing::wait_until([] { return !runs::RunEndKeys::instance().pending(); }));

    const bool results = c.end == End::results;
    EXPECT_EQ(win.document().has_results(), results) << c.name;
    // The pop-up typed in stays until the typing pauses.
    EXPECT_TRUE(popup->isVisible()) << c.name;
    EXPECT_FALSE(win.step_popups().popup(Step::results)->isVisible()) << c.name << ": the Results pop-up took its place";
    if (results) {
        // The person stops typing: then the Results pop-up comes in its place.
        EXPECT_TRUE(kelvara::testing::wait_until([&] { return win.step_popups().popup(Step::results)->isVisible(); }))
            << c.name;
        EXPECT_FALSE(popup->isVisible()) << c.name;
        EXPECT_TRUE(win.document().has_results()) << c.name;
    } else if (c.end == End::checked) {
        EXPECT_EQ(QApplication::focusWidget(), field) << c.name << ": the keyboard left the field";
        EXPECT_EQ(field->text(), QStringLiteral("Acme Ltd"));
        // The person stops typing: then the pop-up closes, as the check's end
        // closes it.
        EXPECT_TRUE(kelvara::testing::wait_until([&] { return !popup->isVisible(); })) << c.name;
    } else {
        // A progress that came up and closed hands the activation back to
        // the pop-up, as a window manager does (the offscreen platform
        // leaves none): the field is still the pop-up's own.
        if (progress_seen && QApplication::activeWindow() == nullptr) QApplication::setActiveWindow(popup);
        EXPECT_EQ(QApplication::focusWidget(), field) << c.name << ": the keyboard left the field";
        EXPECT_EQ(field->text(), QStringLiteral("Acme Ltd"));
        // The person closes the pop-up with OK.
        auto* ok = dynamic_cast<main_window::StepPanelPopup*>(popup)->button_box()->button(QDialogButtonBox::Ok);
        ok->click();
        EXPECT_FALSE(popup->isVisible());
    }
    if (c.end == End::stale) {
        EXPECT_EQ(win.status_bar().results_message(), QString());
    }
    EXPECT_EQ(win.document().project().info.company, "Acme Ltd") << c.name;
    EXPECT_TRUE(win.document().modified()) << c.name;
    const auto in_history = [this] {
        cw->finish_history_job();
        const std::vector<std::string> gui = recorded("gui");
        return std::any_of(gui.begin(), gui.end(), [](const std::string& cmd) {
            return cmd.find("info.company") != std::string::npos && cmd.find("Acme Ltd") != std::string::npos;
        });
    };
    if (c.end == End::checked) {
        // Nothing of the person's closed the pop-up: the edit is recorded
        // as any other, on the history's next looks at the project.
        EXPECT_TRUE(kelvara::testing::wait_until(in_history)) << c.name;
    } else {
        EXPECT_TRUE(in_history()) << c.name;
    }
    win.step_popups().close_all(true);
}

INSTANTIATE_TEST_SUITE_P(Ends, PopupTypingAcrossRun,
                         ::testing::Values(Case{"RefusedByTheCheck", TypedDuring::check, End::refused},
                                           Case{"TypedAcrossTheCheckEndingOnResults", TypedDuring::check, End::results},
                                           Case{"TypedAcrossTheRunWhoseResultsItMadeStale", TypedDuring::run, End::stale},
                                           Case{"TypedUnderTheCheckProgressEndingOnResults", TypedDuring::check,
                                                End::results, true},
                                           Case{"TypedUnderTheRunProgressMakingItsResultsStale", TypedDuring::run,
                                                End::stale, true},
                                           Case{"TypedAcrossARunThatFailed", TypedDuring::run, End::failed},
                                           Case{"TypedOnAsTheLrfdCheckResultsCome", TypedDuring::results_box,
                                                End::checked}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvara::ui

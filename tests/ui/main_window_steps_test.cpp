/*
 * Drives a whole main window through its step switching and checks what the user would see:
 * buttons, menu actions, status line, title and pop-ups. Project options decide which steps are
 * on, set_active moves between the steps that are on, and the pop-up registry shows what was
 * opened. Panel hooks are replaced by counters held in a shared HookCalls, so a test can tell a
 * refused switch from one that ran. Options are changed straight on the document, so apply_gating
 * has to follow before the widgets are read.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "main_window_hook_counters.h"
#include "ui/main_window/main_window.h"
#include "ui/panels/base/placeholder_panel.h"

namespace kelvara::ui::main_window {
namespace {

using hook_counters::HookCalls;

// A window with counted panels, whose sidebar buttons, menu step actions
// and status line the tests read.
class StepsTest : public ::testing::Test {
protected:
    StepsTest() : calls(std::make_shared<HookCalls>()), win(hook_counters::counting_parts(calls)) {}
    // Pop-ups left open by a test are discarded here, while the window and the counters still
    // exist.
    ~StepsTest() override { win.step_popups().close_all(true); }

    std::string status() const { return win.frame().status_message->text().toStdString(); }
    // A step that has no registry entry and one whose pop-up is hidden both give false.
    bool popup_open(Step step) {
        for (const auto& [shown, popup] : win.step_popups().registry()) {
            if (shown == step) return popup->isVisible();
        }
        return false;
    }

    // Declared before win because members are built in this order and win's initialiser already
    // uses calls.
    std::shared_ptr<HookCalls> calls;
    MainWindow win;
};

struct GateCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*set)(core::ProgramOptions&);
    // Expected state in step order: entry 10 is loading and entry 12 is lrfd.
    std::array<bool, STEP_COUNT> on;
};

TEST_F(StepsTest, GateMapFollowsModeAndSwitches) {
    constexpr bool T = true, F = false;
    // Entry 6 follows the batter switch, 7 the p-y modifiers, 8 any of the tip or side resistance
    // switches, and 11 the load test data. The mode can overrule them: in "nonlinear_ei" entries 6
    // to 12 stay off although four switches are set. An unknown mode still lets the p-y switch
    // turn on entry 7, but loading is off.
    const GateCase cases[] = {
        {"new project", [](core::ProgramOptions&) {}, {T, T, T, T, T, T, F, F, F, T, T, F, F, T, T}},
        {"tip moment only", [](core::ProgramOptions& o) { o.incl_tip_moment = true; },
         {T, T, T, T, T, T, F, F, T, T, T, F, F, T, T}},
        {"side resistance only", [](core::ProgramOptions& o) { o.incl_side_resistance = true; },
         {T, T, T, T, T, T, F, F, T, T, T, F, F, T, T}},
        {"all switches", [](core::ProgramOptions& o) {
             o.incl_batter_slope = o.use_py_modifiers = o.incl_tip_shear = o.use_load_test_data = true;
         },
         {T, T, T, T, T, T, T, T, T, T, T, T, F, T, T}},
        {"lrfd", [](core::ProgramOptions& o) {
             o.mode = "lrfd";
             o.incl_batter_slope = true;
         },
         {T, T, T, T, T, T, T, F, F, T, F, F, T, T, T}},
        {"nonlinear ei with every switch", [](core::ProgramOptions& o) {
             o.mode = "nonlinear_ei";
             o.incl_batter_slope = o.use_py_modifiers = o.incl_tip_shear = o.use_load_test_data = true;
         },
         {T, T, T, T, T, T, F, F, F, F, F, F, F, T, T}},
        {"unknown mode", [](core::ProgramOptions& o) {
             o.mode = "other";
             o.use_py_modifiers = true;
         },
         {T, T, T, T, T, T, F, T, F, T, F, F, F, T, T}},
    };
    for (const GateCase& c : cases) {
        // One window serves all the cases, so the options go back to their defaults first;
        // otherwise a switch set by an earlier case would leak into the next row.
        win.document().project_for_change().options = core::ProgramOptions{};
        c.set(win.document().project_for_change().options);
        const GateMap gate = step_gates(win.document().project());
        for (std::size_t i = 0; i < gate.size(); ++i) EXPECT_EQ(gate[i], c.on[i]) << c.name << ", step " << i;
        // step_gates works from the project alone. This call carries its result to the sidebar
        // buttons and menu actions, which are then compared with the same row.
        win.step_popups().apply_gating();
        for (std::size_t i = 0; i < gate.size(); ++i) {
            EXPECT_EQ(win.frame().step_buttons[i]->isEnabled(), c.on[i]) << c.name << ", button " << i;
            EXPECT_EQ(win.frame().step_actions.at(common::step_at(static_cast<int>(i)))->isEnabled(), c.on[i])
                << c.name << ", action " << i;
        }
    }
}

TEST_F(StepsTest, WhenTheActiveStepGoesOffStepZeroBecomesActiveAndOpenPopUpsStay) {
    win.step_popups().set_active(Step::loading);
    ASSERT_TRUE(popup_open(Step::loading));
    // LRFD mode turns loading off while it is both the active step and the one with an open
    // pop-up.
    win.document().project_for_change().options.mode = "lrfd";
    win.step_popups().apply_gating();
    EXPECT_EQ(win.step_popups().current_step(), Step::project);
    EXPECT_TRUE(win.frame().step_buttons[0]->isChecked());
    EXPECT_FALSE(win.frame().step_buttons[10]->isChecked());
    EXPECT_TRUE(popup_open(Step::loading));
    // The fallback to step zero changes the active step without opening that step's pop-up.
    EXPECT_FALSE(popup_open(Step::project));
}

TEST_F(StepsTest, IndexesOutsideTheTableSelectTheNearestEnd) {
    // step_at clamps, so 99 becomes position 14 and -3 becomes position 0. The false argument
    // switches without opening a pop-up.
    win.step_popups().set_active(common::step_at(99), false);
    EXPECT_EQ(win.step_popups().current_step(), Step::results);
    win.step_popups().set_active(common::step_at(-3), false);
    EXPECT_EQ(win.step_popups().current_step(), Step::project);
}

TEST_F(StepsTest, AGatedStepChangesNothing) {
    win.step_popups().set_active(Step::geometry, false);
    // Taken before the attempt, so the comparison holds whatever the count was by then. A new
    // project has the lrfd step off.
    const int shows = calls->on_show[12];
    win.step_popups().set_active(Step::lrfd);
    EXPECT_EQ(win.step_popups().current_step(), Step::geometry);
    EXPECT_EQ(calls->on_show[12], shows);
    EXPECT_TRUE(win.step_popups().registry().empty());
}

TEST_F(StepsTest, SwitchingRunsTheShowHookChecksTheButtonAndOpensThePopUpMadeOnFirstUse) {
    EXPECT_TRUE(win.step_popups().registry().empty());
    win.step_popups().set_active(Step::sections);
    EXPECT_EQ(win.step_popups().current_step(), Step::sections);
    EXPECT_EQ(calls->on_show[2], 1);
    EXPECT_EQ(status(), "Pile Sections");
    for (int i = 0; i < STEP_COUNT; ++i) EXPECT_EQ(win.frame().step_buttons[static_cast<std::size_t>(i)]->isChecked(), i == 2);
    ASSERT_EQ(win.step_popups().registry().size(), 1u);
    EXPECT_TRUE(popup_open(Step::sections));
    // window() returns the top-level widget around the panel, so equality proves that the panel
    // sits inside the pop-up and not in the main window.
    EXPECT_EQ(win.panel_widget(Step::sections)->window(), win.step_popups().registry()[0].second);
    // indexOf gives -1 when the text is absent; the title carries the step's label just before a
    // closing bracket.
    EXPECT_NE(win.windowTitle().indexOf(QString::fromUtf8("\u00B7 Pile Sections]")), -1);
}

TEST_F(StepsTest, AnotherStepsOpenPopUpFencesTheSwitch) {
    win.step_popups().set_active(Step::sections);
    // The refusal comes before any side effect: the active step stays, the loading hook is not run
    // and no load shift is scheduled. The status line tells the user which pop-up to close.
    win.step_popups().set_active(Step::loading);
    EXPECT_EQ(win.step_popups().current_step(), Step::sections);
    EXPECT_EQ(status(), "Close \u201CPile Sections\u201D first.");
    EXPECT_FALSE(popup_open(Step::loading));
    EXPECT_EQ(calls->on_show[10], 0);
    EXPECT_EQ(calls->show_loads, 0);
}

TEST_F(StepsTest, ReselectingTheOpenStepKeepsItsPopUpAndRunsTheHookAgain) {
    win.step_popups().set_active(Step::sections);
    win.document().project_for_change().pile_total_length = 42.0;  // an edit after opening
    win.step_popups().set_active(Step::sections);
    EXPECT_EQ(calls->on_show[2], 2);
    ASSERT_EQ(win.step_popups().registry().size(), 1u);
    // The snapshot of the first opening is kept: Cancel goes back past the edit.
    win.step_popups().registry()[0].second->reject();
    // Had the second selection taken a new snapshot, 42 would be part of it and rejecting would
    // bring 42 back.
    EXPECT_NE(static_cast<double>(win.document().project().pile_total_length), 42.0);
}

TEST_F(StepsTest, TwoPopUpsAreNeverOpenAtOnceAfterASwitchThatOpenedNothing) {
    win.step_popups().set_active(Step::loading);
    // Leaves sections active while the loading pop-up is still open. The fence therefore has to
    // look at the open pop-ups and not at the active step, which would let the next call through.
    win.step_popups().set_active(Step::sections, false);  // e.g. the gating moved the active step
    EXPECT_EQ(win.step_popups().current_step(), Step::sections);
    win.step_popups().set_active(Step::sections);  // the user clicks the new active step
    EXPECT_FALSE(popup_open(Step::sections));
    EXPECT_TRUE(popup_open(Step::loading));
    EXPECT_EQ(status(), "Close \u201CLoading\u201D first.");
}

TEST_F(StepsTest, OpeningTheLoadingStepSchedulesTheLoadShift) {
    win.step_popups().set_active(Step::loading);
    EXPECT_EQ(calls->show_loads, 1);
}

// An Assign panel whose showing fails.
class FailingShowPanel : public panels::PlaceholderPanel {
public:
    explicit FailingShowPanel(panels::PanelHost& host) : PlaceholderPanel(Step::assign, host, true) {}
    void show() override { throw std::runtime_error("boom"); }
};

TEST(StepSwitching, AThrowingShowHookIsLoggedAndTheSwitchGoesOn) {
    WindowParts parts;
    // Replaces one builder and leaves the others as WindowParts sets them up. The window calls it
    // with its own host and receives ownership of the panel.
    parts.panels[Step::assign] = [](panels::PanelHost& host) { return std::make_unique<FailingShowPanel>(host); };
    MainWindow win(std::move(parts));
    // Starts after the window is built, so that messages logged during construction do not add to
    // the single line expected below.
    hook_counters::LogCapture log;
    win.step_popups().set_active(Step::assign, false);
    EXPECT_EQ(win.step_popups().current_step(), Step::assign);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // Matches the start of the message and leaves open what follows it, such as the exception's
    // own text.
    EXPECT_NE(lines[0].find("error kelvara.ui.main_window: panel show-hook '_on_show_assign' gagal"), std::string::npos)
        << lines[0];
}

TEST_F(StepsTest, ClosingPopUpsAcceptsOrDiscardsEveryOpenOne) {
    // The edits are relative to this value, so the test does not depend on the default length.
    // With true, close_all restores it; without an argument, the edit of +2 stays in the project.
    const double before = win.document().project().pile_total_length;
    win.step_popups().set_active(Step::sections);
    win.document().project_for_change().pile_total_length = before + 1.0;
    win.step_popups().close_all(true);
    EXPECT_FALSE(popup_open(Step::sections));
    EXPECT_EQ(static_cast<double>(win.document().project().pile_total_length), before);

    win.step_popups().set_active(Step::sections);
    win.document().project_for_change().pile_total_length = before + 2.0;
    win.step_popups().close_all();
    EXPECT_FALSE(popup_open(Step::sections));
    EXPECT_EQ(static_cast<double>(win.document().project().pile_total_length), before + 2.0);
}

// With no pop-up open there is no draft that could refuse, so the answer is true.
TEST_F(StepsTest, DraftsValidateWithNoPopUpOpen) { EXPECT_TRUE(win.step_popups().validate_open_drafts()); }

}  // namespace
}  // namespace kelvara::ui::main_window

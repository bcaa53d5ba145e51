// The window's undo history: whole-project steps, the cap, the modified
// flag and the results it drops, and the title and status label that show
// the saved state.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/runs/load_case_result.h"
#include "support/temp_dir.h"
#include "ui/main_window/frame_handlers.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

// Drives a real main window through its file actions and checks the undo and redo stacks, the
// modified flag, the results, the title and the status texts after each step. Each test gets its
// own window from the fixture, with the 2D drawing replaced by a counter. An edit first records
// the project as it is and then changes the length, so the top step holds the state before the
// edit. Results are given as an empty list, since the tests look only at whether a list is there.
core::model_check::CheckFinding finding() {
    return core::model_check::CheckFinding::warning("W1", "A warning.");
}

// The pile of the window's blank project: none of its sections has a length.
constexpr double BLANK_LENGTH = 0.0;

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowParts parts;
        // The replacement draws nothing and only counts, so a test can tell whether an edit caused
        // a redraw.
        parts.drawings.model_2d = [this](QGraphicsScene&, const drawing::canvas::DrawInput&) -> drawing::canvas::DrawOutput {
            ++draws;
            return {};
        };
        win = std::make_unique<MainWindow>(std::move(parts));
        // Draws made while the window was being built do not count.
        draws = 0;
    }

    // One recorded edit: the step, then the change.
    void edit_length(double value) {
        // The step must be taken before the change: taken after, it would hold the new length and
        // undo would lead nowhere.
        win->file_actions().push_undo();
        win->document().project_for_change().pile_total_length = value;
    }
    // A count of 0 still makes a list, so load_cases() gives a non-null pointer until the results
    // are dropped.
    void give_results() { test::set_load_cases(win->document(), 0); }
    double length() const { return win->document().project().pile_total_length; }

    std::unique_ptr<MainWindow> win;
    int draws = 0;
};

TEST_F(UndoTest, TheCapKeepsTheNewestFiftyStepsAndUndoEndsAfterTheFirstChange) {
    // The lengths run from 101 to 151. The 51 pushes hold the blank project and then 101 to 150;
    // the cap of 50 drops the oldest, the blank one, which leaves 101 at the front.
    for (int i = 1; i <= 51; ++i) edit_length(100.0 + i);
    ASSERT_EQ(win->document().undo_stack().size(), 50u);
    // The state before the first change (the blank project) fell off the bottom.
    EXPECT_EQ(static_cast<double>(win->document().undo_stack().front().pile_total_length), 101.0);
    // Fifty undos walk back from 151 to 101, and each puts the state it leaves on the redo stack.
    for (int i = 0; i < 50; ++i) win->file_actions().undo();
    EXPECT_EQ(length(), 101.0);
    EXPECT_TRUE(win->document().undo_stack().empty());
    EXPECT_EQ(win->document().redo_stack().size(), 50u);
    // With no step left, undo must not push the current state either, or the redo stack would grow
    // to 51.
    win->file_actions().undo();  // nothing left: no change
    EXPECT_EQ(length(), 101.0);
    EXPECT_EQ(win->document().redo_stack().size(), 50u);
}

TEST_F(UndoTest, ARepeatedPushWithoutAChangeLeavesFlagAndResultsAlone) {
    // Taking a step marks the project as modified by itself, before any value has changed.
    win->file_actions().push_undo();
    ASSERT_TRUE(win->document().modified());
    // The flag is cleared and results are given, so that a second push that touched either would
    // show.
    win->document().restore_modified(false);
    give_results();
    win->file_actions().push_undo();  // the project did not change since the first
    EXPECT_EQ(win->document().undo_stack().size(), 1u);
    EXPECT_FALSE(win->document().modified());
    EXPECT_TRUE(win->document().load_cases());
}

// record_undo reports whether it took the step. It compares the given project with the top of the
// stack, leaving out the blank mark.
TEST_F(UndoTest, RecordUndoRefusesARepeatOfTheTopAndOnlyThat) {
    const core::Project before = win->document().project();
    EXPECT_TRUE(win->document().record_undo(before));
    EXPECT_FALSE(win->document().record_undo(before));
    // The blank mark is no part of a step: the same project with it is a repeat.
    core::Project marked = before;
    marked.is_blank_project = !before.is_blank_project;
    EXPECT_FALSE(win->document().record_undo(marked));
    core::Project changed = before;
    changed.pile_total_length = 42.0;
    EXPECT_TRUE(win->document().record_undo(changed));
    // The two steps are the untouched project and the one with length 42; both repeats left the
    // stack as it was.
    EXPECT_EQ(win->document().undo_stack().size(), 2u);
    // Taking a step leaves the flag to the caller.
    EXPECT_FALSE(win->document().modified());
}

// The lengths go from 0 to 11 to 12. One undo gives 11, redo gives 12 again, and two undos reach 0
// with 11 and 12 waiting as redo steps.
TEST_F(UndoTest, UndoAndRedoMoveOneStepAndANewChangeDropsTheRedoSteps) {
    edit_length(11.0);
    edit_length(12.0);
    win->file_actions().undo();
    EXPECT_EQ(length(), 11.0);
    EXPECT_TRUE(win->frame().redo_action->isEnabled());
    win->file_actions().redo();
    EXPECT_EQ(length(), 12.0);
    win->file_actions().undo();
    win->file_actions().undo();
    EXPECT_EQ(length(), BLANK_LENGTH);
    EXPECT_FALSE(win->frame().undo_action->isEnabled());
    EXPECT_EQ(win->document().redo_stack().size(), 2u);

    // An edit made after undoing starts a new branch, so the steps to 11 and 12 can no longer be
    // redone.
    edit_length(20.0);
    EXPECT_TRUE(win->document().redo_stack().empty());
    EXPECT_FALSE(win->frame().redo_action->isEnabled());
    EXPECT_TRUE(win->frame().undo_action->isEnabled());
    win->file_actions().redo();  // nothing to redo
    EXPECT_EQ(length(), 20.0);
}

// The actions are read right after each call, with no turn of the event loop between, so their
// state has to be updated within the call itself.
TEST_F(UndoTest, BothActionsAreDisabledWithEmptyListsAndFollowThem) {
    EXPECT_FALSE(win->frame().undo_action->isEnabled());
    EXPECT_FALSE(win->frame().redo_action->isEnabled());
    edit_length(11.0);
    EXPECT_TRUE(win->frame().undo_action->isEnabled());
    win->file_actions().undo();
    EXPECT_FALSE(win->frame().undo_action->isEnabled());
    EXPECT_TRUE(win->frame().redo_action->isEnabled());
}

TEST_F(UndoTest, UndoAndRedoBackToTheSavedStateReadAsSaved) {
    testing::TempDir folder;
    testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    // The flag, the star in the title and the status label must agree; one of them lagging behind
    // makes this false.
    const auto saved = [this] {
        return !win->document().modified() && win->windowTitle().indexOf(QLatin1Char('*')) == -1 &&
               win->frame().modified_marker->text() == QStringLiteral("Saved");
    };
    // A new project counts as saved.
    ASSERT_TRUE(saved());
    edit_length(11.0);
    ASSERT_FALSE(saved());
    win->file_actions().undo();
    EXPECT_EQ(length(), BLANK_LENGTH);
    EXPECT_TRUE(saved()) << "back at the new project";
    win->file_actions().redo();
    EXPECT_FALSE(saved());

    // The saved state is now length 11 and no longer the new project, so the undo that read as
    // saved above reads as modified below.
    ASSERT_TRUE(win->file_actions().save(QString::fromStdString(folder.str() + "/pile.kelv")));
    ASSERT_TRUE(saved());
    win->file_actions().undo();
    EXPECT_FALSE(saved()) << "the file holds 11";
    win->file_actions().redo();
    EXPECT_TRUE(saved()) << "redone back to the saved state";
    edit_length(12.0);
    win->file_actions().undo();
    EXPECT_TRUE(saved());
    // A new branch of edits leaves the saved state behind for good.
    win->file_actions().undo();
    // This edit from length 0 drops the redo steps, and with them the saved state of length 11.
    // Undoing it gives 0, which is not what the file holds, and no step leads back to 11.
    edit_length(13.0);
    win->file_actions().undo();
    EXPECT_EQ(length(), BLANK_LENGTH);
    EXPECT_FALSE(saved());
}

TEST_F(UndoTest, DroppedResultsTakeTheStatusTextThatReportedThemAlong) {
    const QString report = QString::fromUtf8("Analysis complete \u2014 1 load case(s), 1 converged");
    edit_length(11.0);
    give_results();
    win->status_bar().set_results_message(report);
    // Undo drops the results, so the report still on display is replaced by the text that says
    // they were cleared.
    win->file_actions().undo();
    EXPECT_FALSE(win->document().load_cases());
    EXPECT_EQ(win->frame().status_message->text(), QString::fromUtf8(RESULTS_CLEARED_TEXT));
    // A text that came after the report is no report of the results.
    give_results();
    win->status_bar().set_results_message(report);
    // The newer text takes the report's place, so the redo below drops the results but must leave
    // this text alone.
    win->status_bar().set_message(QStringLiteral("Geometry"));
    win->file_actions().redo();
    EXPECT_FALSE(win->document().load_cases());
    EXPECT_EQ(win->frame().status_message->text(), QStringLiteral("Geometry"));
}

TEST_F(UndoTest, ARecordedChangeDropsResultsAndRedrawsOnlyOnTheResultsStep) {
    struct Case {
        Step step;
        int redraws;
    };
    for (const Case c : {Case{Step::results, 1}, Case{Step::project, 0}}) {
        win->step_popups().set_active(c.step, false);
        give_results();
        win->document().update_results([](document::Results& r) { r.after_run.assign(1, finding()); });
        // Reset here so that draws caused by changing the step or giving the results are not
        // counted as the edit's.
        draws = 0;
        // The length grows on each pass, so the second push differs from the first. A repeated
        // push would leave the results in place.
        edit_length(length() + 1.0);
        EXPECT_FALSE(win->document().load_cases()) << common::step_index(c.step);
        EXPECT_EQ(draws, c.redraws) << common::step_index(c.step);
        // The warnings held for after a run are no result of the old state.
        EXPECT_EQ(win->document().results().after_run.size(), 1u) << common::step_index(c.step);
    }
}

TEST_F(UndoTest, MarkingAModifiedProjectAgainDropsResultsButKeepsTheTitle) {
    win->file_actions().mark_modified(true);
    // A title set by hand shows whether the second call rebuilds it: the flag is already set, so
    // the text stays, though the results still go.
    win->setWindowTitle(QStringLiteral("kept"));
    give_results();
    win->file_actions().mark_modified(true);
    EXPECT_FALSE(win->document().load_cases());
    EXPECT_EQ(win->windowTitle(), "kept");
}

TEST_F(UndoTest, RefillingOrRestoringRecordsNothingAndKeepsResults) {
    using Guard = document::ProjectDocument::Guard;
    for (const Guard::Kind guard : {Guard::filling, Guard::restoring}) {
        give_results();
        {
            // The guard holds until the end of the block. Under it no step is recorded and the
            // results stay, but mark_modified still sets the flag.
            const Guard up(win->document(), guard);
            win->file_actions().push_undo();
            win->file_actions().mark_modified(true);
        }
        EXPECT_TRUE(win->document().undo_stack().empty());
        EXPECT_TRUE(win->document().load_cases());
        EXPECT_TRUE(win->document().modified());  // the flag is set, the results stay
        // Cleared so that the second guard has to show the flag being set by its own pass.
        win->document().restore_modified(false);
    }
}

TEST_F(UndoTest, ResultsAreDroppedByUndoAndRedo) {
    edit_length(11.0);
    // Undo comes first because it makes the step that redo needs. Results are given anew before
    // each call, and the length ends at 11 again.
    for (const auto step : {&FileActions::undo, &FileActions::redo}) {
        give_results();
        (win->file_actions().*step)();
        EXPECT_FALSE(win->document().load_cases());
    }
    EXPECT_EQ(length(), 11.0);
}

TEST_F(UndoTest, TheFirstEditClearsTheBlankMarkAndUndoDoesNotBringItBack) {
    ASSERT_TRUE(win->document().project().is_blank_project);
    edit_length(11.0);
    EXPECT_FALSE(win->document().project().is_blank_project);
    // The length returns to that of the blank project, but the blank mark stays off: a step does
    // not bring it back.
    win->file_actions().undo();
    EXPECT_FALSE(win->document().project().is_blank_project);
    EXPECT_EQ(length(), BLANK_LENGTH);
}

TEST_F(UndoTest, UndoFitsTheRestoredModelIntoTheView) {
    edit_length(11.0);
    // Cleared first, so that the pending fit found below can only come from the undo.
    win->view().set_fit_pending(false);
    win->file_actions().undo();
    EXPECT_TRUE(win->view().fit_pending());
}

TEST_F(UndoTest, TheTitleShowsFileMarkAndStep) {
    struct Case {
        std::optional<QString> file;
        bool modified;
        Step step;
        const char* title;
    };
    // The title shows the file name without its folder, a star right after it when modified, and
    // Untitled.kelv when there is no file.
    const Case cases[] = {
        {std::nullopt, false, Step::project, "Kelvara \u2014 [Untitled.kelv \u00B7 Project Information]"},
        {QStringLiteral("/tmp/piles/pile.kelv"), true, Step::loading, "Kelvara \u2014 [pile.kelv* \u00B7 Loading]"},
        {QStringLiteral("/tmp/pile.kelv"), false, Step::results, "Kelvara \u2014 [pile.kelv \u00B7 Results / Graphics]"},
    };
    for (const Case& c : cases) {
        win->document().set_file(c.file);
        win->document().restore_modified(c.modified);
        win->step_popups().set_active(c.step, false);
        win->file_actions().update_title();
        EXPECT_EQ(win->windowTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(UndoTest, TheStatusLabelShowsTheSavedStateInItsColour) {
    struct Case {
        bool modified;
        const char* text;
        const char* style;
    };
    for (const Case& c : {Case{true, "\u25CF Modified", "color:#8A5300;"}, Case{false, "Saved", "color:#6F7B85;"}}) {
        win->document().restore_modified(c.modified);
        // update_title writes the status label as well as the window title, so the flag set above
        // shows in both.
        win->file_actions().update_title();
        EXPECT_EQ(win->frame().modified_marker->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(win->frame().modified_marker->styleSheet(), QString::fromUtf8(c.style));
    }
}

TEST_F(UndoTest, TheEditMenuUndoesTypingInAFocusedFieldAndTheProjectOtherwise) {
    edit_length(11.0);
    QLineEdit editor;
    QLineEdit* field = &editor;
    field->show();
    QApplication::setActiveWindow(field);
    field->setFocus();
    // Keys and the smart undo depend on the focus, which may arrive only after some turns of the
    // event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));
    QTest::keyClicks(field, QStringLiteral("12"));

    // The focused field takes the undo and loses its typed text, while the project keeps its
    // length of 11 and its one step.
    undo_smart(*win);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(length(), 11.0);
    EXPECT_EQ(win->document().undo_stack().size(), 1u);
    redo_smart(*win);
    EXPECT_EQ(field->text(), "12");

    // The toolbar's Undo works on the project whatever has the focus.
    win->file_actions().undo();
    EXPECT_EQ(length(), BLANK_LENGTH);

    // A disabled field gives up the focus, so the same redo call now reaches the project and
    // brings 11 back.
    field->setEnabled(false);
    redo_smart(*win);
    EXPECT_EQ(length(), 11.0);
}

}  // namespace
}  // namespace kelvara::ui::main_window

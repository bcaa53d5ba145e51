// The project document on its own: the one edit entry and its halves, the
// echo guards, the undo history, the results it drops and keeps, the
// signals it gives, and the bracket of an outside change.
#include <cmath>
#include <vector>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "core/project/same_saved.h"
#include "ui/document/project_document.h"
#include "ui_test_support.h"

namespace kelvara::ui::document {
namespace {

using Guard = ProjectDocument::Guard;

core::model_check::CheckFinding finding(const char* code) {
    return core::model_check::CheckFinding::warning(code, "a finding");
}

// A document with load-case results, findings around the run and chosen
// result kinds.
void give_results(ProjectDocument& doc) {
    // Tests that use this attach their signal spies afterwards, so that filling in the results is
    // not counted among the signals they check.
    test::set_load_cases(doc, 2, 9);
    // Each list gets exactly one finding with its own code. A later test can thus tell by
    // emptiness or size which lists an edit dropped and which it left.
    doc.update_results([](Results& r) {
        r.before_run = {finding("BEFORE")};
        r.after_run = {finding("AFTER")};
        r.on_results = {finding("RULE")};
        r.kinds = std::vector<std::string>{"y"};
    });
}

TEST(ProjectDocument, StartsOnTheBlankProjectUnmodifiedAtItsSavedState) {
    const ProjectDocument doc;
    EXPECT_TRUE(doc.project().is_blank_project);
    EXPECT_FALSE(doc.modified());
    EXPECT_TRUE(doc.at_saved_state());
    // Construction itself counts as the first saved state taken, so the count starts at 1, not 0.
    // One later call of remember_saved_state therefore brings it to 2.
    EXPECT_EQ(doc.saved_states_taken(), 1u);
    EXPECT_FALSE(doc.file().has_value());
    EXPECT_FALSE(doc.has_results());
    EXPECT_EQ(doc.undo_cap(), UNDO_CAP);
}

TEST(ProjectDocument, AnEditIsASnapshotTheChangeTheMarkAndTheDroppedResults) {
    ProjectDocument doc;
    give_results(doc);
    QSignalSpy changed(&doc, &ProjectDocument::changed);
    QSignalSpy modified(&doc, &ProjectDocument::modified_changed);
    QSignalSpy results(&doc, &ProjectDocument::results_changed);
    // Kept as a plain number because the edit overwrites the project. The snapshot on the undo
    // stack must show this value, which proves that it was taken before the change ran.
    const double before = doc.project().pile_total_length;

    ASSERT_TRUE(doc.edit([](core::Project& p) { p.pile_total_length = 31.0; }));
    EXPECT_EQ(static_cast<double>(doc.project().pile_total_length), 31.0);
    ASSERT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_EQ(static_cast<double>(doc.undo_stack().back().pile_total_length), before);
    EXPECT_FALSE(doc.undo_stack().back().is_blank_project) << "a snapshot carries no blank mark";
    EXPECT_TRUE(doc.modified());
    EXPECT_FALSE(doc.has_results());
    EXPECT_TRUE(doc.results().before_run.empty());
    EXPECT_TRUE(doc.results().on_results.empty());
    EXPECT_EQ(doc.results().after_run.size(), 1u) << "the warnings for after a run stay";
    EXPECT_TRUE(doc.results().kinds.has_value()) << "so do the chosen kinds";
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(results.count(), 1);

    // An edit that changes nothing after a snapshot of the same project is
    // no second undo step, but still an edit.
    doc.push_undo();
    // The top step still holds the length from before the first edit while the project holds 31.0,
    // so the two differ and this push adds a step. The edit after it starts from 31.0, equal to
    // the new top, and the stack stays at 2 although changed is given again.
    ASSERT_EQ(doc.undo_stack().size(), 2u);
    ASSERT_TRUE(doc.edit([](core::Project& p) { p.pile_total_length = 31.0; }));
    EXPECT_EQ(doc.undo_stack().size(), 2u);
    EXPECT_EQ(changed.count(), 2);
}

TEST(ProjectDocument, WhileFillingOrRestoringAnEditDoesNothingAtAll) {
    for (const Guard::Kind kind : {Guard::filling, Guard::restoring}) {
        ProjectDocument doc;
        give_results(doc);
        // A full copy to compare with at the end, so that a stray change to any saved field is
        // caught, not just one to the pile length.
        const core::Project before = doc.project();
        QSignalSpy changed(&doc, &ProjectDocument::changed);
        {
            // The inner braces end the guard before the checks below them. Those checks need it
            // gone: they show that the flag falls by itself and that nothing held back is made up
            // for afterwards.
            const Guard up(doc, kind);
            EXPECT_TRUE(kind == Guard::filling ? doc.filling() : doc.restoring());
            EXPECT_FALSE(doc.edit([](core::Project& p) { p.pile_total_length = 99.0; }));
            EXPECT_FALSE(doc.begin_edit());
            EXPECT_FALSE(doc.finish_edit());
            doc.push_undo();
            // Unlike the edit calls, set_modified still takes effect under a guard, but it leaves
            // the results alone. With no guard up the same call drops them, as
            // TheModifiedFlagPutBackDropsNothing shows.
            EXPECT_TRUE(doc.set_modified(true).flag_changed) << "the flag itself is set";
            EXPECT_TRUE(doc.has_results()) << "but the results stay";
        }
        EXPECT_FALSE(doc.filling());
        EXPECT_FALSE(doc.restoring());
        EXPECT_TRUE(core::project::same_saved(doc.project(), before)) << "a widget's echo never reaches the project";
        EXPECT_TRUE(doc.undo_stack().empty());
        EXPECT_EQ(changed.count(), 0);
    }
}

// Fills can nest, so the end of an inner guard must not lower the flag for the outer one. A guard
// that simply cleared the flag when destroyed would let the rest of the outer fill through as
// edits.
TEST(ProjectDocument, AGuardInsideAnotherKeepsTheOuterOneUp) {
    ProjectDocument doc;
    {
        const Guard outer(doc, Guard::filling);
        { const Guard inner(doc, Guard::filling); }
        EXPECT_TRUE(doc.filling());
    }
    EXPECT_FALSE(doc.filling());
}

TEST(ProjectDocument, TheTwoHalvesOfAnEditFrameAChangeTheCallerMakes) {
    ProjectDocument doc;
    QSignalSpy changed(&doc, &ProjectDocument::changed);
    // begin_edit takes the snapshot, so it must come before the change; finish_edit sets the
    // modified mark and gives the signal, so it must come after.
    ASSERT_TRUE(doc.begin_edit());
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    doc.project_for_change().output_depths.push_back(core::CurvePoint{2.0, 0.0});
    // A change made through project_for_change is silent. Listeners hear of it once, when
    // finish_edit runs.
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(doc.finish_edit());
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(changed.count(), 1);
}

TEST(ProjectDocument, UndoAndRedoStepsMoveBetweenTheStacksAndTheCapDropsTheOldest) {
    ProjectDocument doc;
    doc.set_undo_cap(3);
    QSignalSpy history(&doc, &ProjectDocument::undo_history_changed);
    // The edits set 11 to 15, and each snapshot holds the value before its edit: the starting
    // length, 11, 12, 13 and 14. With a cap of 3 the two oldest go and 12, 13, 14 remain. The
    // history signal still comes once per edit, also when a step falls off.
    for (int i = 1; i <= 5; ++i) doc.edit([i](core::Project& p) { p.pile_total_length = 10.0 + i; });
    ASSERT_EQ(doc.undo_stack().size(), 3u);
    EXPECT_EQ(static_cast<double>(doc.undo_stack().front().pile_total_length), 12.0);
    EXPECT_EQ(history.count(), 5);

    // Taking a step removes the newest snapshot (14) from the undo stack and puts the current
    // project (15) on the redo stack. It only hands the step back: the project itself stays at 15
    // until the caller replaces it.
    const std::optional<core::Project> back = doc.take_undo_step();
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<double>(back->pile_total_length), 14.0);
    ASSERT_EQ(doc.redo_stack().size(), 1u);
    EXPECT_EQ(static_cast<double>(doc.redo_stack().back().pile_total_length), 15.0);
    // This must come before the redo step is taken, because that in turn puts the current project
    // on the undo stack. With 14 back in place the stack is again 12, 13, 14, and 15 is handed
    // out.
    doc.replace(*back);
    const std::optional<core::Project> next = doc.take_redo_step();
    ASSERT_TRUE(next);
    EXPECT_EQ(static_cast<double>(next->pile_total_length), 15.0);
    EXPECT_EQ(doc.undo_stack().size(), 3u);
    EXPECT_TRUE(doc.redo_stack().empty());

    doc.clear_history();
    EXPECT_FALSE(doc.take_undo_step());
    EXPECT_FALSE(doc.take_redo_step());
}

TEST(ProjectDocument, AReplacementIsCountedAndToldAndTheSavedStateIsTheFilesContent) {
    ProjectDocument doc;
    QSignalSpy replaced(&doc, &ProjectDocument::replaced);
    core::Project other = doc.project();
    other.pile_total_length = 44.0;
    doc.replace(other);
    // The same content again still counts and is still told: replace does not compare the new
    // project with the old one.
    doc.replace(other);
    EXPECT_EQ(doc.replacements(), 2u);
    EXPECT_EQ(replaced.count(), 2);
    EXPECT_FALSE(doc.at_saved_state());
    doc.remember_saved_state();
    EXPECT_TRUE(doc.at_saved_state());
    EXPECT_EQ(doc.saved_states_taken(), 2u);
    // The blank mark is no part of what the file holds.
    doc.project_for_change().is_blank_project = !doc.project().is_blank_project;
    EXPECT_TRUE(doc.at_saved_state());
}

// The window's undo steps and its saved state go by what the file holds, as
// the console session's steps do: 0.0 and -0.0 are written apart and so are
// 12 and 12.0, while a NaN is written as NaN whatever its bits.
TEST(ProjectDocument, UndoStepsAndTheSavedStateGoByWhatTheFileWouldHold) {
    const double nan = std::nan("");
    const struct {
        const char* name;
        core::Real saved, now;
        bool alike;
    } cases[] = {
        {"0.0 then -0.0", core::Real(0.0), core::Real(-0.0), false},
        {"12 then 12.0", core::Real::from_int(12), core::Real(12.0), false},
        {"NaN then NaN", core::Real(nan), core::Real(-nan), true},
        {"12.5 twice", core::Real(12.5), core::Real(12.5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectDocument doc;
        // Writing through project_for_change adds no undo step, so the push below is the first one
        // and holds exactly the saved value.
        doc.project_for_change().pile_total_length = c.saved;
        doc.remember_saved_state();
        doc.push_undo();
        doc.project_for_change().pile_total_length = c.now;
        EXPECT_EQ(doc.at_saved_state(), c.alike);
        // The push compares the project with the newest step by the same rule as the saved state.
        // For 0.0 then -0.0 they differ and a second step is added; for 12.5 twice they agree and
        // the stack stays at 1.
        doc.push_undo();
        EXPECT_EQ(doc.undo_stack().size(), c.alike ? 1u : 2u);
    }
}

// An edit from the state of the newest undo step adds no step, yet it ends
// the redo steps, as in the console session.
TEST(ProjectDocument, AnEditFromTheNewestStepsStateStillEndsTheRedoSteps) {
    ProjectDocument doc;
    // Snapshots carry no blank mark, so it is cleared here to make the step handed to set_history
    // look like one the document took itself.
    doc.project_for_change().is_blank_project = false;
    core::Project redo = doc.project();
    redo.pile_total_length = 44.0;
    // The one undo step equals the current project, so the edit below adds none. The redo step of
    // 44.0 is there to show that the redo stack is cleared even then.
    doc.set_history({doc.project()}, {redo});
    ASSERT_TRUE(doc.edit([](core::Project& p) { p.pile_total_length = 31.0; }));
    EXPECT_EQ(doc.undo_stack().size(), 1u);
    EXPECT_TRUE(doc.redo_stack().empty());
    EXPECT_FALSE(doc.take_redo_step());
}

TEST(ProjectDocument, TheModifiedFlagPutBackDropsNothing) {
    ProjectDocument doc;
    give_results(doc);
    doc.restore_modified(true);
    EXPECT_TRUE(doc.modified());
    EXPECT_TRUE(doc.has_results());
    // The flag is already up, so nothing changes there, yet the results go. The two halves of the
    // answer are independent: a caller must not take an unchanged flag to mean that the results
    // were kept.
    const ProjectDocument::ModifiedChange again = doc.set_modified(true);
    EXPECT_TRUE(again.results_dropped);
    EXPECT_FALSE(again.flag_changed);
}

TEST(ProjectDocument, AnOutsideChangeIsToldOnceHoweverDeepItsBrackets) {
    ProjectDocument doc;
    QSignalSpy started(&doc, &ProjectDocument::outside_change_started);
    QSignalSpy finished(&doc, &ProjectDocument::outside_change_finished);
    {
        const ProjectDocument::OutsideChange outer(doc);
        {
            const ProjectDocument::OutsideChange inner(doc);
            EXPECT_EQ(started.count(), 1);
        }
        // Checked between the ends of the two brackets: the inner one closes silently, and only
        // the end of the outermost tells that the change is finished.
        EXPECT_EQ(finished.count(), 0);
    }
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

TEST(ProjectDocument, TheHistoryChannelCountsTheCommandsItEchoes) {
    ProjectDocument doc;
    HistoryChannel& history = doc.history();
    QSignalSpy logged(&history, &HistoryChannel::log_requested);
    QSignalSpy shown(&history, &HistoryChannel::show_new_requested);
    // The number is raised first and then returned, so the first command is 1. After a reset the
    // count stands at 0 and the next command would be 1 again.
    EXPECT_EQ(history.next_command_number(), 1);
    EXPECT_EQ(history.next_command_number(), 2);
    history.reset_command_number();
    EXPECT_EQ(history.command_number(), 0);
    history.log(QStringLiteral("0001> fit"), true);
    history.record(QStringLiteral("undo"), true, {}, false);
    ASSERT_EQ(logged.count(), 1);
    EXPECT_EQ(logged[0][0].toString(), QStringLiteral("0001> fit"));
    EXPECT_TRUE(logged[0][1].toBool());
    EXPECT_EQ(shown.count(), 0) << "nothing is recorded before the recording starts";
    EXPECT_EQ(history.recorder(), nullptr);
}

}  // namespace
}  // namespace kelvara::ui::document

/*
 * Drives the window's save, open, new and close actions against real files in a temporary folder,
 * with message boxes and file dialogs answered from the scripted host. The tests usually change
 * the project, queue answers, run an action and then compare the bytes on disk with the document's
 * path, stamp and modified flag. Refused and failed saves are held to leaving both the old file
 * and the window's state alone. Each test gets its own window and folder from the fixture, so
 * state carries over only between the rounds of a loop inside one test.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "core/project/same_saved.h"
#include "core/runs/load_case_result.h"
#include "core/runs/load_scope.h"
#include "documents_test_host.h"
#include "read_only_window_folder.h"
#include "ui/main_window/settings_store.h"
#include "ui/threads/thread_handoff.h"
#include "ui_test_support.h"

namespace kelvara::ui::main_window {
namespace {

using testing_support::DocumentsFixture;

class SaveTest : public DocumentsFixture {};

TEST_F(SaveTest, ASaveWritesTheProjectTextAndKeepsHistoryAndResults) {
    // edit() pushes one undo step, so a stack of exactly one after the save shows that saving
    // neither adds a step nor clears the history.
    edit(21.0);
    test::set_load_cases(win->document(), 0);
    const QString path = in_dir("pile.kelv");
    ASSERT_TRUE(win->file_actions().save(path));
    EXPECT_EQ(read_bytes(path), core::project::project_to_text(win->document().project()));
    // The text ends with the closing brace, with no newline after it.
    EXPECT_EQ(read_bytes(path).back(), '}');
    EXPECT_EQ(win->document().file(), path);
    EXPECT_FALSE(win->document().modified());
    EXPECT_EQ(win->document().undo_stack().size(), 1u);
    EXPECT_NE(win->document().load_cases(), nullptr);
    // The document must hold the stamp of the file just written. With an older one, the next save
    // would take this write for another program's change.
    EXPECT_EQ(win->document().file_stamp(), document::disk_stamp(path));
    EXPECT_EQ(status(), "Saved: " + path);
    EXPECT_EQ(recent_files_from(*open_settings()), QStringList{path});
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(host.dialogs_run, 0);
}

// A save reads the project: the file holds the load-scope flags its tables
// call for, while a project whose flags lag them (read from an older file)
// stays as it is, with no undo step.
TEST_F(SaveTest, ASaveWritesTheFlagsTheTablesCallForAndLeavesTheProjectAsItWas) {
    // Changed directly rather than through edit(), so the undo stack is still empty and the last
    // check can tell whether the save pushed a step.
    core::ProgramOptions& o = win->document().project_for_change().options;
    o.use_conc_load_single = !o.use_conc_load_single;
    const core::Project before = win->document().project();
    // Guards the setup: without flags that are really out of step, the test would pass without
    // proving anything.
    ASSERT_FALSE(core::runs::load_flags_in_step(before));
    const QString path = in_dir("pile.kelv");
    ASSERT_TRUE(win->file_actions().save(path));
    // The expected text comes from a synced copy, while the window's own project is compared with
    // the copy that was left unsynced.
    core::Project in_step = before;
    core::runs::sync_load_flags(in_step);
    EXPECT_EQ(read_bytes(path), core::project::project_to_text(in_step));
    EXPECT_TRUE(core::project::same_saved(win->document().project(), before));
    EXPECT_FALSE(win->document().modified());
    EXPECT_TRUE(win->document().undo_stack().empty());
}

TEST_F(SaveTest, TheSaveDialogProposesAProjectNameAndCompletesTheTypedOne) {
    const QString json = write_file("old.json", project_text(13.0));
    const struct {
        std::optional<QString> open_file;
        bool save_as;
        QString proposed;  // the proposed name's last component
    } cases[] = {
        {std::nullopt, false, "project.kelv"},
        {json, true, "old.kelv"},
    };
    // With no file set, save() has to open the dialog. The second case has a file, so it needs
    // save_as() to get there, and the proposed name changes old.json to old.kelv.
    for (const auto& c : cases) {
        win->document().set_file(c.open_file);
        host.file_dialogs.clear();
        // The name is typed without an extension; the document must end up at typed.kelv.
        host.file_answers = {in_dir("typed")};
        ASSERT_TRUE(c.save_as ? win->file_actions().save_as() : win->file_actions().save());
        ASSERT_EQ(host.file_dialogs.size(), 1u);
        const auto& seen = host.file_dialogs[0];
        EXPECT_EQ(seen.title, "Save project");
        EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
        EXPECT_EQ(seen.filters, (QStringList{"Kelvara project (*.kelv)", "JSON (*.json)"}));
        // Stops here on an empty list, since first() below needs at least one element.
        ASSERT_FALSE(seen.proposed.isEmpty());
        EXPECT_EQ(QFileInfo(seen.proposed.first()).fileName(), c.proposed);
        EXPECT_EQ(win->document().file(), in_dir("typed.kelv"));
        // Otherwise the second round would find typed.kelv in place and be asked about replacing
        // it. With no answer scripted, the host says Cancel and the save would fail.
        QFile::remove(in_dir("typed.kelv"));
    }
}

TEST_F(SaveTest, APlainSaveOfAJsonProjectWritesThatFileWithoutADialog) {
    const QString json = write_file("old.json", project_text(13.0));
    ASSERT_TRUE(win->file_actions().open(json));
    edit(14.0);
    ASSERT_TRUE(win->file_actions().save());
    // An empty answer queue would have rejected a dialog, but the counter also shows that none was
    // run.
    EXPECT_EQ(host.dialogs_run, 0);
    EXPECT_EQ(read_bytes(json), core::project::project_to_text(win->document().project()));
}

TEST_F(SaveTest, ACancelledDialogOrRefusedReplacementWritesNothing) {
    edit(5.0);
    const QString existing = write_file("taken.kelv", "old");
    // An empty choice cancels the file dialog, so its Yes is never used. "taken" is completed to
    // taken.kelv, which exists, and the No then refuses to replace it.
    const struct {
        QString chosen;
        QMessageBox::StandardButton answer;
    } cases[] = {{QString(), QMessageBox::Yes}, {in_dir("taken"), QMessageBox::No}};
    for (const auto& c : cases) {
        host.file_answers = {c.chosen};
        // Assigning the whole queue also drops the Yes that the first round left unused; it would
        // otherwise answer the second round's question.
        host.answers = {c.answer};
        EXPECT_FALSE(win->file_actions().save_as());
        EXPECT_TRUE(win->document().modified());
        EXPECT_FALSE(win->document().file().has_value());
        EXPECT_EQ(read_bytes(existing), "old");
    }
}

// Starts each test with shared.kelv saved by this window, its stamp known to the document, and a
// further edit not yet saved.
class DiskChangeTest : public SaveTest {
protected:
    void SetUp() override {
        path = in_dir("shared.kelv");
        // The path is passed in, so no dialog runs. The edit has to come after this save, which
        // clears the modified flag.
        ASSERT_TRUE(win->file_actions().save(path));
        edit(30.0);
    }
    // Another program rewrites the file with other content.
    void change_on_disk() { write_file("shared.kelv", project_text(99.0) + "  "); }
    QString path;
};

TEST_F(DiskChangeTest, ASaveOverAFileChangedOnDiskAsksFirst) {
    change_on_disk();
    // Read after the outside change, so the comparison below shows that the other program's
    // version survived the No.
    const std::string theirs = read_bytes(path);
    host.answers = {QMessageBox::No};
    EXPECT_FALSE(win->file_actions().save());
    ASSERT_EQ(host.asked.size(), 1u);
    const common::MessageRequest& q = host.asked[0];
    EXPECT_EQ(q.kind, common::MessageKind::Question);
    EXPECT_EQ(q.title, "Save project");
    EXPECT_EQ(q.text, "shared.kelv was changed on disk after this window opened or last saved it (by another Kelvara "
                      "window or another program).\n\nReplace it with the version in this window?");
    EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(q.default_button, QMessageBox::No);
    EXPECT_EQ(status(), "Save cancelled: the file on disk was kept");
    EXPECT_EQ(read_bytes(path), theirs);
    EXPECT_TRUE(win->document().modified());

    // The refused save left the other program's file in place, so saving again needs a Yes to
    // replace it.
    host.answers = {QMessageBox::Yes};
    EXPECT_TRUE(win->file_actions().save());
    EXPECT_EQ(read_bytes(path), core::project::project_to_text(win->document().project()));
    // Cleared so that the last check sees only questions from the third save.
    host.asked.clear();
    edit(31.0);
    EXPECT_TRUE(win->file_actions().save());  // its own write does not count as a change
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(DiskChangeTest, NoQuestionForADeletedFileOrAnotherTarget) {
    const QString other = write_file("other.kelv", "x");
    change_on_disk();
    // The open file changed on disk, but this save goes to other.kelv. That file exists too, yet a
    // path handed straight to save() is not questioned.
    EXPECT_TRUE(win->file_actions().save(other));
    EXPECT_TRUE(host.asked.empty());

    // The save above left the window unmodified, so this open asks nothing. It also takes the
    // current stamp of shared.kelv, leaving the deletion below as the only difference on disk.
    ASSERT_TRUE(win->file_actions().open(path));
    edit(32.0);
    ASSERT_TRUE(QFile::remove(path));
    // With the file gone there is no other version to lose, so the save simply creates it again.
    EXPECT_TRUE(win->file_actions().save());
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(SaveTest, AWriteIntoAMissingFolderFailsAndKeepsTheWindowState) {
    const QString path = write_file("kept.kelv", project_text(8.0));
    ASSERT_TRUE(win->file_actions().open(path));
    edit(9.0);
    // The folder "nowhere" is never created, so the path has no parent to write into.
    const QString missing_folder = in_dir("nowhere/new.kelv");
    EXPECT_FALSE(win->file_actions().save(missing_folder));
    ASSERT_EQ(host.titles(), QStringList{"Save failed"});
    EXPECT_TRUE(host.asked[0].text.contains("does not exist")) << host.asked[0].text.toStdString();
    // The document must stay with the file it had open. Had it taken over the failed target, the
    // next plain save would go to the wrong place.
    EXPECT_EQ(win->document().file(), path);
    EXPECT_TRUE(win->document().modified());
}

TEST_F(SaveTest, ASaveIntoAReadOnlyFolderKeepsTheOldFile) {
    const QString path = write_file("kept.kelv", project_text(8.0));
    ASSERT_TRUE(win->file_actions().open(path));
    edit(9.0);
    // Starts as true, so the check below holds only if save() itself returned false.
    bool saved = true;
    {
        // Refused on the worker too, where the file is written.
        const test::ReadOnlyWindowFolder locked(dir.path().toStdString());
        // Where the folder cannot be locked, the save could succeed, so the test is skipped with
        // the reason given.
        if (!locked.unavailable().empty()) GTEST_SKIP() << locked.unavailable();
        saved = win->file_actions().save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(host.titles(), QStringList{"Save failed"});
    // The lock has ended with its block by now, so reading and listing the folder are not affected
    // by it.
    EXPECT_EQ(read_bytes(path), project_text(8.0));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.kelv"});
    EXPECT_TRUE(win->document().modified());
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldFileAndTheWindowState) {
    const QString path = write_file("kept.kelv", project_text(8.0));
    ASSERT_TRUE(win->file_actions().open(path));
    edit(9.0);
    // EIO gives the general message with the system's error text, while ENOSPC has wording of its
    // own. The third case names new.kelv in the message, although kept.kelv remains the open file.
    const struct {
        const char* what;
        int error;
        QString target;  // empty: a plain Save of the open file
        QString message;
    } cases[] = {
        {"the disk fails", EIO, {}, "kept.kelv could not be written: Input/output error."},
        {"the disk is full", ENOSPC, {},
         "There is not enough free space on the disk to write kept.kelv. Free some space and try again."},
        {"a new file", EIO, in_dir("new.kelv"), "new.kelv could not be written: Input/output error."},
    };
    // Taken once, before the loop: each round fails, so the same stamp, title and recent list must
    // hold after all of them.
    const std::optional<document::FileStamp> stamp = win->document().file_stamp();
    const QString title = win->windowTitle();
    const QStringList recent = recent_files_from(*open_settings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.asked.clear();
        // A marker text: a failed save reports through the box and must leave the status bar as it
        // was.
        win->status_bar().set_message("before");
        bool saved = true;
        {
            // The failure lasts only for this block, so the checks that follow, which read files
            // and the settings store, run normally.
            test::ScopedFailingFlush failing(c.error);
            saved = win->file_actions().save(c.target);
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(host.titles(), QStringList{"Save failed"});
        EXPECT_EQ(host.asked[0].kind, common::MessageKind::Warning);
        EXPECT_EQ(host.asked[0].text, c.message);
        EXPECT_EQ(read_bytes(path), project_text(8.0));
        // Hidden files too: the writer's temporary file starts with a dot.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(left, QStringList{"kept.kelv"}) << left.join(' ').toStdString();
        EXPECT_TRUE(win->document().modified());
        EXPECT_EQ(win->document().file(), path);
        EXPECT_EQ(win->document().file_stamp(), stamp);
        EXPECT_EQ(win->windowTitle(), title);
        EXPECT_EQ(status(), "before");
        // A target that could not be written must not enter the list, which matters for the
        // new.kelv case.
        EXPECT_EQ(recent_files_from(*open_settings()), recent);
    }
}

// A project whose file would be larger than opening takes is not saved:
// the warning names the limit and the file already there stays as it was.
TEST_F(SaveTest, AProjectTooLargeToOpenAgainIsNotSavedAndTheOldFileStays) {
    const QString path = write_file("kept.kelv", project_text(8.0));
    ASSERT_TRUE(win->file_actions().open(path));
    edit(9.0);
    // 256 << 20 is 268,435,456 characters, the whole 256 MB limit in the notes alone. The rest of
    // the project's text takes the file over it, and the message gives 256.1 MB.
    win->document().project_for_change().info.notes = std::string(std::size_t{256} << 20, 'x');
    EXPECT_FALSE(win->file_actions().save());
    ASSERT_EQ(host.titles(), QStringList{"Save failed"});
    EXPECT_EQ(host.asked[0].kind, common::MessageKind::Warning);
    EXPECT_EQ(host.asked[0].text,
              "Cannot save: the project's file would take 256.1 MB, more than the 256 MB that a project file may hold, "
              "so it could not be opened again. Nothing was written.");
    EXPECT_EQ(read_bytes(path), project_text(8.0));
    // Hidden files are listed as well, so a temporary file left behind by the refused save would
    // show up here.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(left, QStringList{"kept.kelv"}) << left.join(' ').toStdString();
    EXPECT_TRUE(win->document().modified());
    EXPECT_EQ(win->document().file(), path);
}

// A file of a few hundred kilobytes written compactly whose project, in the
// program's own form (a line and an indent for each of its thousands of
// nested lists), would be larger than a project file may hold: the window
// says so as it opens it, before any change, and its save writes nothing.
TEST_F(SaveTest, AProjectThatCouldNotBeSavedIsToldSoAsItOpens) {
    core::Value data(core::project::to_dict(core::new_project::blank_project()));
    core::Map extra;
    // 165 chains of 900 lists make 148,500 lists. Written compactly, each costs two brackets,
    // about 297,000 bytes in all. Indented, a list's lines grow longer with its depth, so a
    // chain's size rises with the square of its depth.
    for (int chain = 0; chain < 165; ++chain) {
        core::Value nested(0);
        for (int depth = 0; depth < 900; ++depth) {
            core::List outer;
            // Each round wraps the previous value in a new list. Moving it keeps a round cheap;
            // copying would duplicate the whole chain built so far.
            outer.push_back(std::move(nested));
            nested = core::Value(std::move(outer));
        }
        extra.set("chain " + std::to_string(chain), std::move(nested));
    }
    // The size measured on opening has to include this added key, as the rest of a blank project
    // is far too small to reach the limit.
    data.as_map()["extra"] = core::Value(std::move(extra));
    core::JsonWriteOptions compact;
    compact.item_separator = ",";
    compact.key_separator = ":";
    const std::string text = core::to_json(data, compact);
    // Makes sure that the file itself is small, so the warning must come from the size of the text
    // a save would write.
    ASSERT_LT(text.size(), std::size_t{1} << 20);
    const QString path = write_file("huge.kelv", text);

    ASSERT_TRUE(win->file_actions().open(path));
    // Measured beside the window, told through its event loop.
    threads::wait_for_pooled();
    // Has to follow the wait: the measurement must be finished before its message can be delivered
    // here. In the other order the box could still be missing.
    QCoreApplication::processEvents();
    ASSERT_EQ(host.titles(), QStringList{"Project too large to save"});
    EXPECT_EQ(host.asked[0].kind, common::MessageKind::Warning);
    EXPECT_TRUE(host.asked[0].text.startsWith("This project cannot be saved as it stands: its file would take "))
        << host.asked[0].text.toStdString();
    EXPECT_TRUE(host.asked[0].text.contains(" MB, more than the 256 MB that a project file may hold."));
    EXPECT_FALSE(win->file_actions().save());
    // The save adds its own box after the one shown on opening, and the file keeps its compact
    // text.
    EXPECT_EQ(host.titles(), (QStringList{"Project too large to save", "Save failed"}));
    EXPECT_EQ(read_bytes(path), text);
}

TEST_F(SaveTest, TheUnsavedChangesQuestionGuardsNewOpenAndClose) {
    const QString target = write_file("target.kelv", project_text(40.0));
    enum class Action { New, Open, Close };
    // Choosing Save is not enough to go on: when its file dialog is cancelled, the action stops
    // just as it does for Cancel. The closing case that goes through stands last, because the
    // later rounds would otherwise work on a closed window.
    const struct {
        Action action;
        QMessageBox::StandardButton answer;
        QString save_dialog;  // the file the save dialog chooses, empty: cancelled
        bool goes_on;
    } cases[] = {
        {Action::New, QMessageBox::Cancel, {}, false},
        {Action::Open, QMessageBox::Cancel, {}, false},
        {Action::Close, QMessageBox::Cancel, {}, false},
        {Action::New, QMessageBox::Save, {}, false},    // save cancelled in its dialog
        {Action::Open, QMessageBox::Save, {}, false},
        {Action::Close, QMessageBox::Save, {}, false},
        {Action::New, QMessageBox::Save, in_dir("saved.kelv"), true},
        {Action::New, QMessageBox::Discard, {}, true},
        {Action::Open, QMessageBox::Discard, {}, true},
        {Action::Close, QMessageBox::Discard, {}, true},
    };
    for (const auto& c : cases) {
        // Without a file, answering Save has to go through the file dialog, which is what the
        // save_dialog column scripts.
        win->document().set_file(std::nullopt);
        edit(7.0);
        host.asked.clear();
        // Both queues are replaced in each round. Cancel and Discard never reach the file dialog,
        // so an unused file answer would otherwise slip into the next round.
        host.answers = {c.answer};
        host.file_answers = {c.save_dialog};
        bool went_on = false;
        switch (c.action) {
            case Action::New: went_on = win->file_actions().new_project(); break;
            case Action::Open: went_on = win->file_actions().open(target); break;
            case Action::Close: went_on = win->close(); break;
        }
        ASSERT_FALSE(host.asked.empty());
        const common::MessageRequest& q = host.asked[0];
        EXPECT_EQ(q.title, "Unsaved changes");
        EXPECT_EQ(q.text, "The current project has unsaved changes. Save before continuing?");
        EXPECT_EQ(q.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(q.default_button, QMessageBox::NoButton);
        EXPECT_EQ(went_on, c.goes_on) << static_cast<int>(c.action) << " " << c.answer;
        // A window that closed keeps its project as it was.
        if (c.action != Action::Close) {
            // An action that goes on leaves a fresh or newly opened project without changes, while
            // one that stops leaves the edit of 7.0 unsaved.
            EXPECT_EQ(win->document().modified(), !c.goes_on);
        }
        if (!c.goes_on) {
            EXPECT_EQ(static_cast<double>(win->document().project().pile_total_length), 7.0);
        }
        if (!c.save_dialog.isEmpty()) {
            // The edited project must have reached the file before New replaced it in the window.
            EXPECT_NE(read_bytes(c.save_dialog).find("\"pile_total_length\": 7.0"), std::string::npos);
        }
    }
}

TEST_F(SaveTest, NewTakesTheUnitSystemsLimitsAndOpensTheProjectStep) {
    // The SI values are the US ones times 0.0254: 1e-05 becomes 2.54e-07 and 100 becomes 2.54.
    // They are compared exactly, so a rounding difference from converting would fail.
    const struct {
        QString units;
        double tol;
        double limit;
    } cases[] = {{"US", 1e-05, 100.0}, {"SI", 2.54e-07, 2.54}};
    for (const auto& c : cases) {
        // Gives the document a path and a made-up stamp, so the checks below show that New clears
        // both rather than finding them empty already.
        win->document().set_file(in_dir("x.kelv"));
        win->document().set_file_stamp(document::FileStamp{1, 2});
        edit(6.0);
        // The edit brings up the question about unsaved changes; without this answer the host
        // would say Cancel and New would stop.
        host.answers = {QMessageBox::Discard};
        ASSERT_TRUE(win->file_actions().new_project(c.units));
        EXPECT_EQ(win->document().project().options.units, c.units.toStdString());
        EXPECT_EQ(static_cast<double>(win->document().project().options.convergence_tol), c.tol);
        EXPECT_EQ(static_cast<double>(win->document().project().options.deflection_limit), c.limit);
        EXPECT_FALSE(win->document().file().has_value());
        EXPECT_FALSE(win->document().file_stamp().has_value());
        EXPECT_FALSE(win->document().modified());
        EXPECT_TRUE(win->document().undo_stack().empty());
        EXPECT_EQ(win->step_popups().current_step(), Step::project);
        EXPECT_TRUE(win->step_popups().popup(Step::project)->isVisible());
        EXPECT_EQ(status(), "New project");
    }
}

}  // namespace
}  // namespace kelvara::ui::main_window

/*
 * Drives real main windows through their file and undo actions and checks what reaches the
 * document, the title, the status bar and the message boxes. A recording dialog host stands in for
 * the boxes, so a warning becomes an entry in host.requests and a question is answered from
 * host.answer. Files go into a temporary directory. A project that was saved is opened in a second
 * window, so nothing still held in the first window's memory can satisfy the checks.
 */
#include <fstream>
#include <string>
#include <vector>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ui_test_support.h"
#include "ui/common/dialogs.h"
#include "core/project/project_file.h"
#include "ui/main_window/main_window.h"

namespace kelvara::ui::main_window {
namespace {

using test::RecordingHost;

class DocumentsTest : public ::testing::Test {
protected:
    DocumentsTest() : scoped(host) {}

    // The order of these members matters: scoped refers to host, so host comes first, and scoped
    // precedes win, so the dialog host is in place while the window is built and until it has been
    // destroyed.
    RecordingHost host;
    common::ScopedDialogHost scoped;
    MainWindow win;
    QTemporaryDir dir;
};

TEST_F(DocumentsTest, UnreadableProjectsShowOpenFailedAndKeepTheProject) {
    const QString garbage = dir.filePath("broken.kelv");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before open() reads it.
    std::ofstream(garbage.toStdString()) << "{ not json";
    const QString wrong_type = dir.filePath("notes.txt");
    std::ofstream(wrong_type.toStdString()) << "{}";
    for (const QString& path : {garbage, wrong_type, dir.filePath("missing.kelv")}) {
        // Cleared for each path, so that the count below belongs to this open() alone; the ASSERT
        // on it also protects the index 0 that follows.
        host.requests.clear();
        EXPECT_FALSE(win.file_actions().open(path)) << path.toStdString();
        ASSERT_EQ(host.requests.size(), 1u) << path.toStdString();
        EXPECT_EQ(host.requests[0].kind, common::MessageKind::Warning);
        EXPECT_EQ(host.requests[0].title, "Open failed");
        EXPECT_FALSE(win.document().file().has_value());
        EXPECT_TRUE(win.document().project().is_blank_project);
    }
}

TEST_F(DocumentsTest, ASavedProjectOpensAgainWithItsNameInTheTitle) {
    // push_undo() comes before the edit because it records the state to return to. A change
    // through project_for_change() alone does not set the modified mark, and without the mark the
    // check after save() would prove nothing.
    win.file_actions().push_undo();
    win.document().project_for_change().pile_total_length = 17.5;
    const QString path = dir.filePath("pile.kelv");
    ASSERT_TRUE(win.file_actions().save(path));
    EXPECT_FALSE(win.document().modified());
    EXPECT_EQ(win.frame().status_message->text(), "Saved: " + path);

    MainWindow other;
    ASSERT_TRUE(other.file_actions().open(path));
    EXPECT_EQ(static_cast<double>(other.document().project().pile_total_length), 17.5);
    EXPECT_FALSE(other.document().modified());
    // The whole title is compared, so an asterisk after the file name, the sign of unsaved
    // changes, would fail here.
    EXPECT_EQ(other.windowTitle(), QString::fromUtf8("Kelvara \u2014 [pile.kelv \u00B7 Project Information]"));
}

// The window's command session reads a file for the console's refusals and
// hands the content on, so that a large file is read once: the window opens
// what it is given, under the file's name, and still refuses a text that
// could never be saved again.
TEST_F(DocumentsTest, AProjectReadByTheCallerIsOpenedWithoutReadingItAgain) {
    const QString path = dir.filePath("given.kelv");
    win.file_actions().push_undo();
    win.document().project_for_change().pile_total_length = 12.5;
    ASSERT_TRUE(win.file_actions().save(path));
    core::Value content(core::project::to_dict(win.document().project()));
    // The 0.75 goes into the content only and never into the file on disk. Finding it in the other
    // window therefore shows that the given content was used, while 12.5 stands in both.
    content.as_map().at("pile_head_above_ground") = core::Value(0.75);

    MainWindow other;
    ASSERT_TRUE(other.file_actions().open(path, core::input_validation::ProjectFileData{content, {}}));
    EXPECT_EQ(static_cast<double>(other.document().project().pile_head_above_ground), 0.75);
    EXPECT_EQ(static_cast<double>(other.document().project().pile_total_length), 12.5);
    EXPECT_EQ(other.document().file(), path);
    EXPECT_FALSE(other.document().modified());

    // These bytes are not valid UTF-8: after 0xED the second byte may be at most 0x9F. A fresh
    // window then shows by its empty file() that the refused project was not taken over.
    content.as_map().at("info").as_map().set("title", core::Value(std::string("\xED\xA0\x80")));
    host.requests.clear();
    MainWindow third;
    EXPECT_FALSE(third.file_actions().open(path, core::input_validation::ProjectFileData{content, {}}));
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].title, "Open failed");
    EXPECT_NE(host.requests[0].text.indexOf("invalid character"), -1) << host.requests[0].text.toStdString();
    EXPECT_FALSE(third.document().file().has_value());
}

TEST_F(DocumentsTest, UndoStepsSkipRepeatsKeepTheCapAndRestoreInOrder) {
    // Five rounds record five steps, of which the cap leaves three. The project ends at start + 5,
    // and the newest step holds start + 4, the value before the last edit.
    win.document().set_undo_cap(3);
    const double start = win.document().project().pile_total_length;
    for (int i = 1; i <= 5; ++i) {
        win.file_actions().push_undo();
        win.file_actions().push_undo();  // nothing changed in between: one step only
        win.document().project_for_change().pile_total_length = start + i;
    }
    EXPECT_EQ(win.document().undo_stack().size(), 3u);
    EXPECT_TRUE(win.document().modified());
    EXPECT_FALSE(win.document().project().is_blank_project);
    EXPECT_NE(win.windowTitle().indexOf("Untitled.kelv*"), -1);

    win.file_actions().undo();
    EXPECT_EQ(static_cast<double>(win.document().project().pile_total_length), start + 4);
    win.file_actions().redo();
    EXPECT_EQ(static_cast<double>(win.document().project().pile_total_length), start + 5);
    // Redo hands the step back to the undo stack, which is at three again, and leaves nothing to
    // redo.
    EXPECT_TRUE(win.document().redo_stack().empty());
    EXPECT_EQ(win.document().undo_stack().size(), 3u);
}

TEST_F(DocumentsTest, NoUndoStepIsRecordedWhileFillingOrRestoring) {
    using Guard = document::ProjectDocument::Guard;
    for (const Guard::Kind guard : {Guard::filling, Guard::restoring}) {
        // The guard lasts for one turn of the loop, so each kind has to block push_undo() by
        // itself.
        const Guard up(win.document(), guard);
        win.file_actions().push_undo();
    }
    EXPECT_TRUE(win.document().undo_stack().empty());
    EXPECT_FALSE(win.document().modified());
}

TEST_F(DocumentsTest, NewProjectTakesTheUnitSystemAndForgetsTheFile) {
    // An undo step, the modified mark and a file name are set up first, so that the checks below
    // show new_project() clearing all three.
    win.file_actions().push_undo();
    win.document().set_file(dir.filePath("x.kelv"));
    host.answer = QMessageBox::No;  // do not save
    win.file_actions().new_project("US");
    EXPECT_EQ(win.document().project().options.units, "US");
    EXPECT_TRUE(win.document().undo_stack().empty());
    EXPECT_FALSE(win.document().file().has_value());
    EXPECT_FALSE(win.document().modified());
    EXPECT_EQ(win.frame().status_message->text(), "New project");
}

}  // namespace
}  // namespace kelvara::ui::main_window

/*
 * Opens project files through the window's file actions and checks what the user is asked, what
 * the document then holds and which paths are remembered. A test writes its file into the
 * fixture's directory, queues the scripted host's answers, calls open and reads back the document
 * and the boxes shown. The boxes have a fixed order: the question about unsaved changes, the file
 * dialog when no path is given, the warning about a newer format, and a failure last. An open that
 * fails or is cancelled must leave the project, its path and the modified flag as they were.
 */
#include <memory>

#include <QDir>
#include <gtest/gtest.h>

#include "ui_test_support.h"

#include "core/runs/load_case_result.h"
#include "documents_test_host.h"
#include "ui/main_window/settings_store.h"

namespace kelvara::ui::main_window {
namespace {

using testing_support::DocumentsFixture;

class OpenTest : public DocumentsFixture {};

// Changes the first match only. A missing match is recorded as a failure but does not stop the
// test, and the text comes back unchanged. Without that check, a change in how projects are
// written would leave the cases below testing an unaltered file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(OpenTest, AnOpenedProjectReplacesEverythingAndIsRemembered) {
    const QString path = write_file("pile.KELV", project_text(17.5));  // capital suffix
    // The edit makes the document modified, which is what brings up the question answered by
    // Discard below. Like the load cases and the pop-up set next, it also gives the opening
    // something to clear away.
    edit(3.0);
    test::set_load_cases(win->document(), 0);
    win->step_popups().set_active(Step::project);
    host.answers = {QMessageBox::Discard};

    ASSERT_TRUE(win->file_actions().open(path));
    EXPECT_EQ(host.titles(), QStringList{"Unsaved changes"});
    EXPECT_EQ(static_cast<double>(win->document().project().pile_total_length), 17.5);
    EXPECT_EQ(win->document().file(), path);
    EXPECT_FALSE(win->document().modified());
    EXPECT_TRUE(win->document().undo_stack().empty());
    EXPECT_EQ(win->document().load_cases(), nullptr);
    // The document must carry the stamp of the file as it now is on disk, not that of an earlier
    // file or none.
    EXPECT_EQ(win->document().file_stamp(), document::disk_stamp(path));
    EXPECT_FALSE(win->step_popups().popup(Step::project)->isVisible());
    EXPECT_EQ(status(), "Opened: " + path);
    // Read from the settings store, not from the window, so this shows that the path was really
    // written there.
    EXPECT_EQ(recent_files_from(*open_settings()), QStringList{path});
}

TEST_F(OpenTest, ARelativePathIsKeptAsGivenAndRememberedAbsolute) {
    write_file("rel.kelv", project_text());
    // The directory must exist, since some systems walk through it to resolve the ".." in the
    // path.
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool opened = win->file_actions().open("sub/../rel.kelv");
    // The current directory belongs to the whole process, so it is put back before the result is
    // asserted. A failed assertion leaves the test at once and would otherwise strand the
    // following tests in this directory.
    QDir::setCurrent(previous);
    ASSERT_TRUE(opened);
    EXPECT_EQ(win->document().file(), QString("sub/../rel.kelv"));
    EXPECT_EQ(recent_files_from(*open_settings()), QStringList{in_dir("rel.kelv")});
}

TEST_F(OpenTest, AByteOrderMarkIsSkipped) {
    ASSERT_TRUE(win->file_actions().open(write_file("bom.kelv", "\xEF\xBB\xBF" + project_text(12.0))));
    EXPECT_EQ(static_cast<double>(win->document().project().pile_total_length), 12.0);
    EXPECT_TRUE(host.asked.empty());
}

TEST_F(OpenTest, FilesThatAreNoProjectsFailAndLeaveTheWindowAsItWas) {
    const std::string valid = project_text();
    // The positions in the messages count from 1. In latin1.kelv twelve characters come before the
    // byte 0xe4, hence column 13; in broken.json the "n" is the third character. The surrogate
    // case is valid UTF-8 on disk: its JSON escape only turns into a lone surrogate when parsed,
    // and that cannot be written back as UTF-8.
    const struct {
        const char* name;
        std::string bytes;
        QString message;  // the whole text, or its start when it ends with "…"
    } cases[] = {
        {"notes.txt", valid, "This file type is not supported. Kelvara opens project files (*.kelv)."},
        {"missing.kelv", {}, "File not found: …"},
        {"latin1.kelv", "{\"name\": \"Pf\xE4hle\"}",
         "Cannot read latin1.kelv: it is not UTF-8 text (byte 0xe4 at line 1, column 13, in name; Kelvara project "
         "files are UTF-8 JSON)."},
        {"broken.json", "{ not json",
         "Cannot read broken.json: it is not a Kelvara project file (invalid JSON at line 1, column 3: Expecting "
         "property name enclosed in double quotes)."},
        {"list.vdx", "[1, 2]", "Cannot read list.vdx: it is not a Kelvara project file (a JSON object is expected)."},
        {"bad_value.kelv", replaced(valid, "\"pile_total_length\": 20.0", "\"pile_total_length\": \"long\""),
         "Invalid project data:…"},
        {"surrogate.kelv", replaced(valid, "\"Section 1\"", "\"Sec\\udc80\""),
         "The file contains an invalid character (code 0xdc80) in sections[0].name; it could not be saved "
         "again. Correct the text in the file and open it again."},
    };
    const QString kept = write_file("kept.kelv", project_text(14.0));
    ASSERT_TRUE(win->file_actions().open(kept));
    // Gives the window a state worth losing: a length of 15 that differs from the 14 in the file,
    // one undo step, the modified flag and, with the next line, an open pop-up. Every case must
    // find all of it intact.
    edit(15.0);
    win->step_popups().set_active(Step::project);
    for (const auto& c : cases) {
        // Empty bytes mean that no file is written, which makes the path of the missing-file case.
        const QString path = c.bytes.empty() ? in_dir(c.name) : write_file(c.name, c.bytes);
        host.asked.clear();
        // A failed open leaves the document modified, so each case is asked again and needs its
        // own answer.
        host.answers = {QMessageBox::Discard};
        EXPECT_FALSE(win->file_actions().open(path)) << c.name;
        // Stops the test on a mismatch, because the second box is read by index just below.
        ASSERT_EQ(host.titles(), (QStringList{"Unsaved changes", "Open failed"})) << c.name;
        const QString& text = host.asked[1].text;
        // The ellipsis is cut off and the rest compared as a start: "File not found: …" accepts
        // any path after "File not found: ".
        if (c.message.endsWith(QChar(0x2026)))
            EXPECT_TRUE(text.startsWith(c.message.chopped(1))) << c.name << ": " << text.toStdString();
        else
            EXPECT_EQ(text, c.message) << c.name;
        EXPECT_EQ(static_cast<double>(win->document().project().pile_total_length), 15.0);
        EXPECT_EQ(win->document().file(), kept);
        EXPECT_EQ(win->document().undo_stack().size(), 1u);
        EXPECT_TRUE(win->document().modified());
        EXPECT_TRUE(win->step_popups().popup(Step::project)->isVisible()) << c.name;
    }
}

TEST_F(OpenTest, ANewerFormatIsAnnouncedBeforeTheProjectOpens) {
    const std::string valid = project_text(16.0);
    const std::string invalid = replaced(valid, "\"pile_total_length\": 16.0", "\"pile_total_length\": \"long\"");
    const struct {
        const char* version;
        const char* warning;  // null: no version warning
        bool opens;
        bool valid_data = true;
    } cases[] = {
        {"4", "format 4 > 3", true},
        {"\"4\"", "format 4 > 3", true},
        {"3", nullptr, true},
        {"\"abc\"", nullptr, false},
        {"4", "format 4 > 3", false, false},  // warned first, then "Open failed"
    };
    for (const auto& c : cases) {
        host.asked.clear();
        // The version is put in as raw JSON, so 4 gives a number and "4" with its quotes a string;
        // both count as newer than 3. The text "abc" gives no warning and fails to open.
        const QString path = write_file("v.kelv", replaced(c.valid_data ? valid : invalid, "\"format_version\": 3",
                                                           std::string("\"format_version\": ") + c.version));
        // Clears the path left by the case before, so that a path found after the opening must
        // come from this one.
        win->document().set_file(std::nullopt);
        EXPECT_EQ(win->file_actions().open(path), c.opens) << c.version;
        // The document has no edits here, so no question about unsaved changes comes first and the
        // version warning, if given, is the first box.
        const bool warned = !host.asked.empty() && host.asked[0].title == "Newer file format";
        EXPECT_EQ(warned, c.warning != nullptr) << c.version;
        if (c.warning != nullptr) {
            EXPECT_EQ(host.asked[0].text, QString("This project was saved by a newer Kelvara (%1). It will be opened, "
                                                  "but unknown data will be dropped if you re-save it.")
                                              .arg(c.warning));
        }
        EXPECT_EQ(win->document().file().has_value(), c.opens) << c.version;
        EXPECT_EQ(host.titles().contains("Open failed"), !c.opens) << c.version;
    }
}

TEST_F(OpenTest, AnOldFormatTellsOfItsConvertedSoilMovements) {
    core::Project p = core::new_project::blank_project();
    p.options.units = "SI";
    core::SoilMovementPoint point;
    point.depth = 1.0;
    point.movement = 0.012;
    p.soil_movements.push_back(point);
    const std::string current = core::project::project_to_text(p);
    for (const char* version : {"1", "3"}) {
        // Both rounds use the same text and differ only in the version number, so any difference
        // in the result comes from the number alone.
        host.asked.clear();
        const QString path =
            write_file("old.kelv", replaced(current, "\"format_version\": 3", std::string("\"format_version\": ") + version));
        ASSERT_TRUE(win->file_actions().open(path)) << version;
        const bool old = std::string(version) == "1";
        // The stored 0.012 is multiplied by 1000 to 12.0 when the file says format 1, and is taken
        // as it stands for format 3. Converting a current file too would make its movements a
        // thousand times too large.
        EXPECT_EQ(win->document().project().soil_movements.at(0).movement.value(), old ? 12.0 : 0.012) << version;
        const bool warned = host.titles().contains("Soil movements converted");
        EXPECT_EQ(warned, old) << version;
    }
}

TEST_F(OpenTest, TheOpenDialogComesAfterTheQuestionAndMayBeCancelled) {
    edit(9.0);
    host.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(win->file_actions().open());
    // Cancel at the question ends the action before any file dialog is run.
    EXPECT_EQ(host.dialogs_run, 0);
    EXPECT_TRUE(win->document().modified());

    host.answers = {QMessageBox::Discard};
    // Here the user agrees to discard but then chooses no file. The answer alone must not throw
    // anything away: the edit of 9.0 and the modified flag are still there afterwards, and go only
    // once a file is really opened.
    host.file_answers = {QString()};
    EXPECT_FALSE(win->file_actions().open());
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const auto& seen = host.file_dialogs[0];
    EXPECT_EQ(seen.title, "Open project");
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.filters, (QStringList{"Kelvara project (*.kelv *.vdx *.json)", "All files (*.*)"}));
    EXPECT_TRUE(seen.hides_filter_details);
    EXPECT_TRUE(win->document().modified());
    EXPECT_EQ(static_cast<double>(win->document().project().pile_total_length), 9.0);

    const QString path = write_file("chosen.vdx", project_text(11.0));
    host.answers = {QMessageBox::Discard};
    host.file_answers = {path};
    EXPECT_TRUE(win->file_actions().open());
    EXPECT_EQ(win->document().file(), path);
    EXPECT_EQ(static_cast<double>(win->document().project().pile_total_length), 11.0);
}

}  // namespace
}  // namespace kelvara::ui::main_window

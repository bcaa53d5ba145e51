// The text viewer: its look, Copy of the whole text, Save As with the name
// completed and a failed write reported, and a text file opened from the
// Results menu; View/Edit's hand-over to the desktop and the viewer when
// the desktop has no program for a file.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui/common/save_names.h"
#include "report_builder_test_host.h"
#include "ui/common/desktop_opener.h"
#include "ui_test_support.h"

namespace kelvara::ui::dialogs::text_viewer {
namespace {

namespace fs = std::filesystem;

// Hands the viewer the completion in common::complete_save_name through its callback, so the save
// tests below cover the adding of the suffix and the question before replacing, not a stub of
// them.
const CompleteSaveName WINDOW_COMPLETION = [](QWidget* parent, const QString& path, const QString& suffix,
                                              const QString& title) {
    return common::complete_save_name(parent, path, suffix, title);
};

// Checks a freshly built viewer without showing it. The family compared is the one the font was
// asked for, since QFont::family() does not report the font found in its place, so the check holds
// on a machine without Consolas; there the Monospace hint steers the choice.
TEST(TextViewer, AReadOnlyMonospacedViewThatDoesNotWrap) {
    TextViewerDialog viewer(QStringLiteral("Input Data (Text)"), QStringLiteral("a\nb"), WINDOW_COMPLETION);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Input Data (Text)"));
    EXPECT_EQ(viewer.objectName(), QStringLiteral("DialogBody"));
    EXPECT_EQ(viewer.size(), QSize(780, 560));
    EXPECT_TRUE(viewer.text_view()->isReadOnly());
    EXPECT_EQ(viewer.text_view()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(viewer.text_view()->font().family(), QStringLiteral("Consolas"));
    EXPECT_EQ(viewer.text_view()->font().styleHint(), QFont::Monospace);
    EXPECT_EQ(viewer.text_view()->font().pointSize(), 9);
    EXPECT_EQ(viewer.text_view()->toPlainText(), QStringLiteral("a\nb"));
}

// Runs once with a text that has a selection and once with an empty one, where the cursor has
// nowhere to move and nothing gets selected.
TEST(TextViewer, CopyTakesTheWholeTextWhateverIsSelected) {
    for (const QString& text : {QStringLiteral("first line\nsecond line"), QString()}) {
        TextViewerDialog viewer(QStringLiteral("t"), text, WINDOW_COMPLETION);
        QTextCursor cursor = viewer.text_view()->textCursor();
        // KeepAnchor leaves the anchor at the start, so the move selects the first word.
        // textCursor() returns a copy, and the selection reaches the view only through
        // setTextCursor.
        cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        viewer.text_view()->setTextCursor(cursor);
        // A known text goes in first, so a copy that does nothing is noticed. This matters most
        // for the empty text: the clipboard has to end up empty, not still holding "before".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        viewer.copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    }
}

// Saves under three new names, then twice under a name that is taken, answering No and then Yes.
// The second half relies on the notes.txt written by the first pass of the loop.
TEST(TextViewer, SaveAsCompletesTheNameAndAsksBeforeReplacing) {
    testing::TempDir dir;
    report_builder::test::KeptMessages boxes;
    struct Case {
        std::string typed, written;
    };
    // A name without a suffix gets .txt, one that ends in .TXT counts as complete whatever its
    // case, and another suffix is kept with .txt added after it: run.log becomes run.log.txt.
    for (const Case& c : {Case{"notes", "notes.txt"}, Case{"upper.TXT", "upper.TXT"}, Case{"run.log", "run.log.txt"}}) {
        TextViewerDialog viewer(QStringLiteral("t"), QStringLiteral("x\ny"), WINDOW_COMPLETION);
        // Stands in for the file dialog: it checks what the dialog would be given and returns the
        // typed name as a full path, before any completion.
        viewer.set_save_name_question([&](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
            EXPECT_EQ(caption, QStringLiteral("Save text"));
            EXPECT_TRUE(folder.isEmpty());
            EXPECT_EQ(filter, QStringLiteral("Text file (*.txt);;All files (*.*)"));
            return QString::fromStdString((dir.path() / c.typed).string());
        });
        viewer.save();
        EXPECT_EQ(testing::read_file(dir.path() / c.written), "x\ny") << c.typed;
    }
    // None of the three written names existed beforehand, so no question may have come up.
    EXPECT_TRUE(boxes.shown.empty());
    // notes.txt is there: typed as "notes" the completed name is asked about.
    TextViewerDialog viewer(QStringLiteral("t"), QString(), WINDOW_COMPLETION);
    viewer.set_save_name_question([&](QWidget*, const QString&, const QString&, const QString&) {
        return QString::fromStdString((dir.path() / "notes").string());
    });
    boxes.answer = QMessageBox::No;
    viewer.save();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].second, QStringLiteral("notes.txt already exists. Replace it?"));
    // This viewer's text is empty, so finding the old two lines shows that No left the file alone.
    EXPECT_EQ(testing::read_file(dir.path() / "notes.txt"), "x\ny");
    boxes.answer = QMessageBox::Yes;
    viewer.save();
    EXPECT_EQ(testing::read_file(dir.path() / "notes.txt"), "");
}

// The chosen path lies in a folder that does not exist, so the file cannot be opened for writing
// whatever rights the user running the test has.
TEST(TextViewer, AFailedSaveIsShownAndTheViewerStays) {
    testing::TempDir dir;
    report_builder::test::KeptMessages boxes;
    TextViewerDialog viewer(QStringLiteral("t"), QStringLiteral("x"), WINDOW_COMPLETION);
    viewer.set_save_name_question([&](QWidget*, const QString&, const QString&, const QString&) {
        return QString::fromStdString((dir.path() / "missing" / "n.txt").string());
    });
    viewer.save();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, QStringLiteral("Save text"));
    EXPECT_TRUE(boxes.shown[0].second.startsWith(QStringLiteral("Could not save file:\n"))) << boxes.shown[0].second.toStdString();
    EXPECT_TRUE(boxes.shown[0].second.contains(QStringLiteral("missing")));
    // A failed save must not create the folder on its way.
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(TextViewer, ATextFileOpensTitledByItsName) {
    testing::TempDir dir;
    // The byte FF never occurs in valid UTF-8. The file has to open all the same, with U+FFFD in
    // that byte's place. The space after the escape also ends it; an "e" directly behind would be
    // read as another hex digit.
    std::ofstream(dir.path() / "run.out", std::ios::binary) << "ok \xFF end";
    report_builder::test::KeptMessages boxes;
    QString shown;
    // Copies the text out while the dialog is at hand, for the comparison after open_text_file has
    // returned. The unchecked cast relies on the viewer being the only dialog opened here.
    boxes.inspect = [&](QDialog& d) { shown = static_cast<TextViewerDialog&>(d).text(); };
    QString start;
    open_text_file(nullptr, QString::fromStdString((dir.path() / "p.kelv").string()), WINDOW_COMPLETION,
                   [&](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
                       EXPECT_EQ(caption, QStringLiteral("Open text file"));
                       EXPECT_EQ(filter,
                                 QStringLiteral("Text & data files (*.txt *.kelv *.dat *.out);;All files (*.*)"));
                       start = folder;
                       return QString::fromStdString((dir.path() / "run.out").string());
                   });
    // p.kelv is never created: only the folder part of the path counts, as the place where the
    // file dialog starts.
    EXPECT_EQ(start, QString::fromStdString(dir.path().string()));
    ASSERT_EQ(boxes.opened, std::vector<QString>{QStringLiteral("run.out")});
    EXPECT_EQ(shown, QStringLiteral("ok \uFFFD end"));

    open_text_file(nullptr, std::nullopt, WINDOW_COMPLETION, [&](QWidget*, const QString&, const QString&, const QString&) {
        return QString::fromStdString((dir.path() / "absent.txt").string());
    });
    // The list runs on from the first call, so a count still at one means that no viewer opened
    // for the absent file.
    EXPECT_EQ(boxes.opened.size(), 1u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, QStringLiteral("Text Viewer"));
    EXPECT_EQ(boxes.shown[0].second, QStringLiteral("File not found."));
}

// What the desktop is handed: the local address of a folder or an ordinary
// file; never a program or a launcher (the desktop would run it), nor
// anything that is not there or is no file.
TEST(DesktopOpener, HandsOverFoldersAndFilesButNoPrograms) {
    testing::TempDir dir;
    // Writes a file into the temporary folder and returns its path. The unnamed stream closes at
    // the end of its statement, so the bytes are on file before the owner's execute bit is added
    // to the other permissions.
    const auto make = [&](const char* name, const char* bytes, bool executable = false) {
        const fs::path p = dir.path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        if (executable) fs::permissions(p, fs::perms::owner_exec, fs::perm_options::add);
        return QString::fromStdString(p.string());
    };
    const QString data = make("bars.dat", "1, 0, 0.5, A\n");
    // Here the execute bit alone makes a program of a .txt file. The launcher and the batch file
    // below do not have the bit and must be recognised without it.
    const QString script = make("run.txt", "#!/bin/sh\n", true);
    const QString launcher = make("start.desktop", "[Desktop Entry]\nExec=true\n");
    const QString batch = make("GO.BAT", "echo\n");
    const QString folder = QString::fromStdString(dir.path().string());
    // A named pipe exists but is no regular file, and opening one to read can block until a writer
    // comes. Mode 0600 sets no execute bit, so the case cannot pass for a program.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.txt").c_str(), 0600), 0);
    using common::DesktopOpen;
    struct Case {
        QString path;
        bool desktop_answer;
        DesktopOpen outcome;
        QString reason;
        // Kept apart from the outcome because with NoOpener the desktop was asked too, and
        // declined.
        bool handed_over;
    };
    // The refused cases have a desktop that would say yes, so the refusal must come before it is
    // asked. The blank path trims to nothing and counts as missing.
    const std::vector<Case> cases = {
        {QStringLiteral("  ") + data + QStringLiteral(" "), true, DesktopOpen::Opened, {}, true},
        {folder, true, DesktopOpen::Opened, {}, true},
        {data, false, DesktopOpen::NoOpener, QStringLiteral("The desktop has no program to open bars.dat."), true},
        {script, true, DesktopOpen::Program, QStringLiteral("run.txt is a program: it is not run from here."), false},
        {launcher, true, DesktopOpen::Program, QStringLiteral("start.desktop is a program: it is not run from here."),
         false},
        {batch, true, DesktopOpen::Program, QStringLiteral("GO.BAT is a program: it is not run from here."), false},
        {folder + QStringLiteral("/pipe.txt"), true, DesktopOpen::NotAFile, QStringLiteral("pipe.txt is not a file."),
         false},
        {folder + QStringLiteral("/gone.txt"), true, DesktopOpen::Missing, QStringLiteral("File not found."), false},
        {QStringLiteral("   "), true, DesktopOpen::Missing, QStringLiteral("File not found."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A new recorder for each case starts with no addresses. It is declared before the scope
        // that installs it, so it outlives that scope.
        ui::test::RecordingOpener desktop;
        desktop.answer = c.desktop_answer;
        const common::ScopedDesktopOpener scope(desktop);
        const common::DesktopOpenResult r = common::open_with_desktop(c.path);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.reason, c.reason);
        // The address is built from the trimmed path: the blanks around bars.dat in the first case
        // must not reach the desktop.
        const std::vector<QUrl> expected =
            c.handed_over ? std::vector<QUrl>{QUrl::fromLocalFile(c.path.trimmed())} : std::vector<QUrl>{};
        EXPECT_EQ(desktop.urls, expected);
    }
}

// View/Edit shows a file in the viewer only when the desktop has no program
// for it or it is a program, and says why above the text.
TEST(DesktopOpener, WithoutTheDesktopsProgramTheViewerShowsTheFileAndSaysWhy) {
    testing::TempDir dir;
    const QString data = QString::fromStdString((dir.path() / "bars.dat").string());
    std::ofstream(data.toStdString(), std::ios::binary) << "1, 0, 0.5, A\n";
    const QString binary = QString::fromStdString((dir.path() / "tool.bin").string());
    // The literal is split because the E would otherwise be read as part of the hex escape. The
    // length 7 is given because the last byte is zero, where a plain C string would end.
    std::ofstream(binary.toStdString(), std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x00", 7);
    ui::test::RecordingHost boxes;
    const common::ScopedDialogHost box_scope(boxes);
    ui::test::RecordingOpener desktop;
    const common::ScopedDesktopOpener scope(desktop);

    EXPECT_EQ(open_or_view(nullptr, QStringLiteral("View/Edit File"), data), nullptr) << "the desktop opened it";
    EXPECT_EQ(desktop.urls, std::vector<QUrl>{QUrl::fromLocalFile(data)});

    // Holds for the rest of the test: from here on the desktop declines whatever it is handed.
    desktop.answer = false;
    TextViewerDialog* viewer = open_or_view(nullptr, QStringLiteral("View/Edit File"), data);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("bars.dat"));
    EXPECT_EQ(viewer->text(), QStringLiteral("1, 0, 0.5, A\n"));
    ASSERT_NE(viewer->note_label(), nullptr);
    EXPECT_EQ(viewer->note_label()->text(),
              QStringLiteral("The desktop has no program to open bars.dat. It is shown here, read-only."));
    // The viewer was made without a parent, so no other widget deletes it.
    delete viewer;

    // A null result does not by itself mean that the desktop took the file. Here both ways fail,
    // and the message gives the path, then the desktop's reason, then the viewer's.
    EXPECT_EQ(open_or_view(nullptr, QStringLiteral("View/Edit File"), binary), nullptr);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].title, QStringLiteral("View/Edit File"));
    EXPECT_EQ(boxes.requests[0].text,
              binary + QStringLiteral("\n\nThe desktop has no program to open tool.bin. tool.bin is not a text file."));
    EXPECT_EQ(open_or_view(nullptr, QStringLiteral("View/Edit File"), binary + QStringLiteral(".gone")), nullptr);
    ASSERT_EQ(boxes.requests.size(), 2u);
    // A missing file gets one reason only, with no sentence about the desktop's programs.
    EXPECT_EQ(boxes.requests[1].text, binary + QStringLiteral(".gone\n\nFile not found."));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::text_viewer

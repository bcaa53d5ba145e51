// The text viewer: its look, Copy of the whole text, Save As with the name
// completed and a failed write reported, and a text file opened from the
// Results menu.
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "ui/dialogs/text_viewer/text_viewer_dialog.h"
#include "ui/common/save_names.h"
#include "report_builder_test_host.h"

namespace kelvara::ui::dialogs::text_viewer {
namespace {

namespace fs = std::filesystem;

const CompleteSaveName WINDOW_COMPLETION = [](QWidget* parent, const QString& path, const QString& suffix,
                                              const QString& title) {
    return common::complete_save_name(parent, path, suffix, title);
};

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

TEST(TextViewer, CopyTakesTheWholeTextWhateverIsSelected) {
    for (const QString& text : {QStringLiteral("first line\nsecond line"), QString()}) {
        TextViewerDialog viewer(QStringLiteral("t"), text, WINDOW_COMPLETION);
        QTextCursor cursor = viewer.text_view()->textCursor();
        cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        viewer.text_view()->setTextCursor(cursor);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        viewer.copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    }
}

TEST(TextViewer, SaveAsCompletesTheNameAndAsksBeforeReplacing) {
    testing::TempDir dir;
    report_builder::test::KeptMessages boxes;
    struct Case {
        std::string typed, written;
    };
    for (const Case& c : {Case{"notes", "notes.txt"}, Case{"upper.TXT", "upper.TXT"}, Case{"run.log", "run.log.txt"}}) {
        TextViewerDialog viewer(QStringLiteral("t"), QStringLiteral("x\ny"), WINDOW_COMPLETION);
        viewer.set_save_name_question([&](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
            EXPECT_EQ(caption, QStringLiteral("Save text"));
            EXPECT_TRUE(folder.isEmpty());
            EXPECT_EQ(filter, QStringLiteral("Text file (*.txt);;All files (*.*)"));
            return QString::fromStdString((dir.path() / c.typed).string());
        });
        viewer.save();
        EXPECT_EQ(testing::read_file(dir.path() / c.written), "x\ny") << c.typed;
    }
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
    EXPECT_EQ(testing::read_file(dir.path() / "notes.txt"), "x\ny");
    boxes.answer = QMessageBox::Yes;
    viewer.save();
    EXPECT_EQ(testing::read_file(dir.path() / "notes.txt"), "");
}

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
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(TextViewer, ATextFileOpensTitledByItsName) {
    testing::TempDir dir;
    std::ofstream(dir.path() / "run.out", std::ios::binary) << "ok \xFF end";
    report_builder::test::KeptMessages boxes;
    QString shown;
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
    EXPECT_EQ(start, QString::fromStdString(dir.path().string()));
    ASSERT_EQ(boxes.opened, std::vector<QString>{QStringLiteral("run.out")});
    EXPECT_EQ(shown, QStringLiteral("ok \uFFFD end"));

    open_text_file(nullptr, std::nullopt, WINDOW_COMPLETION, [&](QWidget*, const QString&, const QString&, const QString&) {
        return QString::fromStdString((dir.path() / "absent.txt").string());
    });
    EXPECT_EQ(boxes.opened.size(), 1u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, QStringLiteral("Text Viewer"));
    EXPECT_EQ(boxes.shown[0].second, QStringLiteral("File not found."));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::text_viewer

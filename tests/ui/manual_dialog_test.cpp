// The user manual viewer: the contents list of the manual's headings, the
// find field, a missing or undecodable manual file, and the manual that
// ships with the program.
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTest>
#include <gtest/gtest.h>

#include "drawing/common/palette.h"
#include "tools_test_support.h"
#include "ui/common/numeric_line_edit.h"
#include "ui/dialogs/lrfd_results/lrfd_results_dialog.h"
#include "ui/dialogs/manual/manual_dialog.h"

namespace kelvara::ui::dialogs::manual {
namespace {

using Headings = std::vector<std::pair<int, QString>>;

class ManualTest : public ::testing::Test {
protected:
    // Every call writes the same path and truncates it, so a second call replaces the earlier
    // manual. The file is closed when f goes out of scope, before the caller opens it. EXPECT is
    // used because ASSERT returns without a value and cannot stand in a function that returns a
    // string.
    QString write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("kelvara_manual.md"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // Removes the folder and the manual in it when the test ends.
    QTemporaryDir dir_;
};

TEST_F(ManualTest, TheContentsListHoldsTheHeadingsOfOneToThreeHashes) {
    struct Case {
        const char* line;
        Headings expected;
    };
    // No space is needed after the hashes, and closing hashes stay in the title: "### Soil ###" is
    // level 3 with the title "Soil ###". Four hashes or an empty title give no heading. Blanks
    // around the line are trimmed, the no-break space included.
    const Case cases[] = {
        {"#Units", {{1, "Units"}}},
        {"  ## Loads", {{2, "Loads"}}},
        {"### Soil ###", {{3, "Soil ###"}}},
        {"#### Details", {}},
        {"#", {}},
        {"##   ", {}},
        {"Text # not at the start", {}},
        {"\t# Tabbed\u00A0", {{1, "Tabbed"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(manual_headings(QString::fromUtf8(c.line)), c.expected) << c.line;

    // Fences of backticks hide headings, indented or with a language word;
    // tildes do not; one left open hides the rest.
    EXPECT_EQ(manual_headings(QStringLiteral("# A\n  ```bash\n# hidden\n  ```\n~~~\n# B\n~~~\n````\n# C\n")),
              (Headings{{1, "A"}, {1, "B"}}));
    // Every line boundary splits, CR LF once; underlined headings are not listed.
    EXPECT_EQ(manual_headings(QStringLiteral("# A\r\n## B\r### C\u2028# D\nUnder\n=====\n")),
              (Headings{{1, "A"}, {2, "B"}, {3, "C"}, {1, "D"}}));
    // Equal titles are kept as separate entries, in the order of the text.
    EXPECT_EQ(manual_headings(QStringLiteral("# Same\n# Same\n")), (Headings{{1, "Same"}, {1, "Same"}}));
}

TEST_F(ManualTest, AMissingOrUndecodableManualSaysSoInTheWindow) {
    ManualDialog missing(nullptr, dir_.filePath(QStringLiteral("none.md")));
    EXPECT_EQ(missing.windowTitle(), QStringLiteral("Kelvara Manual"));
    EXPECT_FALSE(missing.isModal());
    EXPECT_FALSE(missing.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(missing.size(), QSize(1000, 720));
    EXPECT_TRUE(missing.text_view()->toPlainText().contains(
        QStringLiteral("The manual file is missing from this installation.")));
    // The notice shown in place of the manual has a heading of its own, and the contents list is
    // filled from it as from any manual.
    ASSERT_EQ(missing.contents()->count(), 1);
    EXPECT_EQ(missing.contents()->item(0)->text(), QStringLiteral("Kelvara Manual"));

    // Bytes that are not UTF-8 give a note that names the file, not a failure.
    const QString bad = write(QByteArray("# Manual\n\xff\xfe broken\n"));
    ManualDialog undecodable(nullptr, bad);
    EXPECT_TRUE(undecodable.text_view()->toPlainText().contains(QStringLiteral("is not valid UTF-8 text")));
    // The full path is in the note, so the user can find the damaged file.
    EXPECT_TRUE(undecodable.text_view()->toPlainText().contains(bad));

    // An empty file is valid UTF-8, so it opens as an empty manual and brings up neither notice.
    ManualDialog empty(nullptr, write(QByteArray()));
    EXPECT_EQ(empty.contents()->count(), 0);
    EXPECT_TRUE(empty.text_view()->toPlainText().isEmpty());
}

TEST_F(ManualTest, HeadingsAndFindMoveTheViewAndAFailedFindMarksTheField) {
    const QString path = write(QByteArray("# Start\nThe pile is long.\n## Loads\nA pile head load.\n"
                                          "### `code` title\nPILE again.\n"));
    ManualDialog d(nullptr, path);
    // The clicks below use item rectangles, which need a window that is laid out.
    test::show_now(d);
    ASSERT_EQ(d.contents()->count(), 3);
    // Each level below the first indents the entry by four spaces. The plain title is kept as the
    // item's user data, so the indent does not get into the search.
    EXPECT_EQ(d.contents()->item(1)->text(), QStringLiteral("    Loads"));
    EXPECT_EQ(d.contents()->item(2)->text(), QStringLiteral("        `code` title"));
    EXPECT_EQ(d.contents()->item(2)->data(Qt::UserRole).toString(), QStringLiteral("`code` title"));

    QListWidget* list = d.contents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(d.text_view()->textCursor().selectedText(), QStringLiteral("Loads"));
    // A title with its marks is found nowhere: the view stays at the top.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_FALSE(d.text_view()->textCursor().hasSelection());
    EXPECT_EQ(d.text_view()->textCursor().position(), 0);

    QLineEdit* find = d.search_line();
    find->setFocus();
    // The blanks around the word are typed on purpose: the search has to drop them to select just
    // "pile". It starts from the top, where the failed heading search left the cursor.
    QTest::keyClicks(find, QStringLiteral("  pile "));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(d.text_view()->textCursor().selectedText(), QStringLiteral("pile"));
    // The end of the first match, kept to recognise it after the wrap.
    const int first = d.text_view()->textCursor().position();
    QTest::keyClick(find, Qt::Key_Return);
    QTest::keyClick(find, Qt::Key_Return);
    // The second search finds "pile head" and the third "PILE again", which shows that case is
    // ignored.
    EXPECT_EQ(d.text_view()->textCursor().selectedText(), QStringLiteral("PILE"));
    QTest::keyClick(find, Qt::Key_Return);  // wraps to the first
    EXPECT_EQ(d.text_view()->textCursor().position(), first);

    find->clear();
    QTest::keyClicks(find, QStringLiteral("caisson"));
    // Takes the first push button found in the dialog; the text check guards against another
    // button getting in front of it.
    auto* next = d.findChild<QPushButton*>();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->text(), QStringLiteral("Find Next"));
    test::click(next);
    EXPECT_TRUE(find->property(common::INVALID_PROPERTY).toBool());
    EXPECT_EQ(find->toolTip(), QStringLiteral("'caisson' was not found."));
    // A failed search also drops the selection left by the last match, so no old hit looks like
    // the answer.
    EXPECT_FALSE(d.text_view()->textCursor().hasSelection());
    // Typing one more letter removes the invalid mark at once, while the tooltip keeps the last
    // message until later.
    QTest::keyClick(find, Qt::Key_S);
    EXPECT_FALSE(find->property(common::INVALID_PROPERTY).toBool());
    EXPECT_EQ(find->toolTip(), QStringLiteral("'caisson' was not found."));
}

// The manual that ships: UTF-8, where the viewer looks, with the chapters
// a user needs, and on screen.
TEST_F(ManualTest, TheShippedManualOpensWithItsChapters) {
    QFile source(QStringLiteral(KELVARA_RESOURCES "/manual/kelvara_manual.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works when its result is turned into a string, so hasError has to be asked after
    // this line. QString::fromUtf8 would replace bad bytes without reporting them.
    const QString text = utf8(bytes);
    EXPECT_FALSE(utf8.hasError());
    QStringList titles;
    for (const auto& [level, title] : manual_headings(text)) titles << title;
    for (const char* chapter : {"Entering a project", "Running the analysis", "Reading the results",
                                "Reports", "The command language", "Connecting an AI assistant"}) {
        EXPECT_TRUE(titles.contains(QString::fromUtf8(chapter))) << chapter;
    }
    // Built without a path, so the viewer looks for the manual itself. The equal heading count
    // ties what it found to the resource file read above.
    ManualDialog d(nullptr);
    EXPECT_EQ(d.contents()->count(), static_cast<int>(manual_headings(text).size()));
    test::show_now(d);
    d.contents()->setCurrentRow(1);
    d.go_to_heading(d.contents()->item(1));
    EXPECT_TRUE(test::save_screen(d, QStringLiteral("manual_viewer")));
}

// The shipped manual describes the window as it is: each step of the
// sidebar under the window's steps, the LRFD capacity check run in the
// window with the title of its results window, and the reports' figures.
TEST_F(ManualTest, TheShippedManualDescribesTheStepsTheLrfdCheckAndTheFigures) {
    QFile source(QStringLiteral(KELVARA_RESOURCES "/manual/kelvara_manual.md"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll());
    // Cuts one chapter out of the text, or gives an empty string when the heading is not there as
    // a whole line. The line break before it is part of the search, so a heading on the very first
    // line is not found.
    const auto chapter = [&text](const QString& heading) {
        const qsizetype start = text.indexOf(QStringLiteral("\n") + heading + QStringLiteral("\n"));
        if (start < 0) return QString();
        // Stops at the next heading of one or two hashes; deeper ones stay in the chapter. A
        // chapter with one hash therefore ends at its first "##" section. The search starts at the
        // line break that closes the heading, so a heading directly below is seen too.
        const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("\n#{1,2} ")), start + heading.size() + 1);
        // Without a later heading, the length -1 takes the text to its end.
        return text.mid(start, end < 0 ? -1 : end - start);
    };
    const QString steps = chapter(QStringLiteral("## The window's steps"));
    ASSERT_FALSE(steps.isEmpty());
    // The labels come from the program's own list, so a renamed or added step fails here until the
    // manual names it.
    for (const std::string_view label : drawing::common::STEP_LABELS)
        EXPECT_TRUE(steps.contains(QString::fromUtf8(label.data(), label.size()))) << label;

    const QString running = chapter(QStringLiteral("# Running the analysis"));
    // The title has to stand in quotation marks in the manual, exactly as the results window
    // defines it.
    EXPECT_TRUE(running.contains(QStringLiteral("\"") + QString::fromUtf8(lrfd_results::LRFD_RESULTS_TITLE) +
                                 QStringLiteral("\"")));
    EXPECT_TRUE(running.contains(QStringLiteral("Run Capacity Check (M & V)")));

    const QString reports = chapter(QStringLiteral("## Reports"));
    // Only the opening backtick is matched, so "figures=" may be followed by a value inside the
    // same code span.
    for (const char* word : {"figures=", "all", "model2d", "model3d", "sections", "charts", "special", "py"})
        EXPECT_TRUE(reports.contains(QStringLiteral("`") + QString::fromUtf8(word))) << word;
    EXPECT_TRUE(reports.contains(QStringLiteral("Report Builder")));
}

}  // namespace
}  // namespace kelvara::ui::dialogs::manual

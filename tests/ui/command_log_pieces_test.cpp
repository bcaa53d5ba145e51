// A long entry in the Command Line's log is written a piece at a time from
// the event loop: once written it shows as the whole entry appended at once
// would, its lines, their warning colours and the lines the log keeps, and
// the entries after it come after it.
#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/command_line/command_window.h"
#include "ui/common/warning_colours.h"
#include "support/time_bounds.h"
#include "ui/main_window/main_window.h"
#include "ui_test_support.h"

namespace kelvara::ui::command_line {
namespace {

// Each block's text and whether it shows in the warning colour.
std::vector<std::pair<QString, bool>> blocks_of(QPlainTextEdit& log) {
    std::vector<std::pair<QString, bool>> out;
    for (QTextBlock b = log.document()->firstBlock(); b.isValid(); b = b.next()) {
        QTextCursor cursor(b);
        cursor.movePosition(QTextCursor::NextCharacter);
        out.emplace_back(b.text(), cursor.charFormat().foreground().color() ==
                                       QColor(QString::fromLatin1(common::WARNING_COLOUR)));
    }
    return out;
}

// Rows of about 1,000 characters, every 20th a warning that the next eight
// lines, indented, continue: runs that a piece must not cut.
QString long_entry(int lines) {
    QStringList rows;
    const QString wide(1000, QLatin1Char('x'));
    for (int i = 0; i < lines; ++i) {
        if (i % 20 == 0)
            rows << QStringLiteral("Warning: row %1 ").arg(i) + wide;
        else if (i % 20 <= 8)
            rows << QStringLiteral("  continued %1 ").arg(i) + wide;
        else
            rows << QStringLiteral("row %1 ").arg(i) + wide;
    }
    return rows.join(QLatin1Char('\n'));
}

// Appends an entry whole and drops the oldest lines past what the log keeps.
void append_kept(QPlainTextEdit& log, const QString& text, bool force) {
    common::append_with_warnings(&log, text, force);
    const int excess = log.document()->blockCount() - COMMAND_LOG_MAX_BLOCKS;
    if (excess > 0) {
        QTextCursor cursor(log.document());
        cursor.setPosition(log.document()->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

TEST(CommandLogPieces, ALongEntryShowsAsItWouldWholeAndTheNextEntryFollowsIt) {
    main_window::MainWindow win;
    CommandWindow& cw = *win.command_window();
    cw.history_timer()->stop();
    for (const int lines : {300, 700}) {
        const QString entry = long_entry(lines);
        ASSERT_GT(entry.size(), 4 * LOG_PIECE_CHARS);
        cw.input()->setText(QStringLiteral("clear"));
        cw.enter_line();
        cw.write_log(QStringLiteral("before"));
        cw.write_log(entry);
        EXPECT_TRUE(cw.log_pending()) << lines;
        cw.write_log(QStringLiteral("after"), true);
        QElapsedTimer clock;
        clock.start();
        while (cw.log_pending() && clock.elapsed() < kelvara::testing::HANG_BOUND.count()) QCoreApplication::processEvents();
        ASSERT_FALSE(cw.log_pending()) << lines;
        // Nothing of what was written and trimmed is kept to be undone: the
        // log's memory is what it shows.
        EXPECT_EQ(cw.log()->document()->availableUndoSteps(), 0) << lines;

        // The same entries appended whole, the oldest lines past what the
        // log keeps dropped.
        QPlainTextEdit whole;
        for (const auto& [text, force] : {std::pair{QStringLiteral("before"), false}, std::pair{entry, false},
                                          std::pair{QStringLiteral("after"), true}})
            append_kept(whole, text, force);
        const auto shown = blocks_of(*cw.log());
        const auto expected = blocks_of(whole);
        ASSERT_EQ(shown.size(), expected.size()) << lines;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first.left(40).toStdString(), expected[i].first.left(40).toStdString()) << i;
            EXPECT_TRUE(shown[i].first == expected[i].first) << lines << " block " << i;
            EXPECT_EQ(shown[i].second, expected[i].second)
                << lines << " block " << i << ": " << shown[i].first.left(40).toStdString();
        }
    }
}

// What the log keeps of a text's tail is what it keeps of the whole text,
// lines and colours, and an indented listing with no warning (a get's
// JSON, all of it continuations) is shown by its last lines alone.
TEST(CommandLogPieces, ATextsTailShowsAsTheWholeTextWouldAndAnIndentedListingsIsShort) {
    QStringList listing{QStringLiteral("[")};
    for (int i = 0; i < 3000; ++i) listing << QStringLiteral(" {") << QStringLiteral("  \"x\": %1").arg(i)
                                           << QStringLiteral(" },");
    listing << QStringLiteral("]");
    QStringList warned{QStringLiteral("row"), QStringLiteral("Warning: the rest continues this")};
    for (int i = 0; i < 1000; ++i) warned << QStringLiteral("  continued %1").arg(i);
    QStringList warned_inside{QStringLiteral("[")};
    for (int i = 0; i < 1000; ++i) warned_inside << QStringLiteral(" line %1").arg(i);
    warned_inside << QStringLiteral(" Error: inside the run");
    for (int i = 0; i < 100; ++i) warned_inside << QStringLiteral(" after %1").arg(i);
    const struct {
        const char* name;
        QString text;
        int most_lines;
    } cases[] = {
        {"an indented listing", listing.join(QLatin1Char('\n')), COMMAND_LOG_MAX_BLOCKS},
        {"a warning that the rest continues", warned.join(QLatin1Char('\n')), 1001},
        {"a warning inside a run", warned_inside.join(QLatin1Char('\n')), COMMAND_LOG_MAX_BLOCKS},
        {"rows and runs", long_entry(700), 420},
    };
    for (const auto& c : cases) {
        const std::string tail = log_tail(c.text.toStdString());
        EXPECT_LE(std::count(tail.begin(), tail.end(), '\n') + 1, c.most_lines) << c.name;
        QPlainTextEdit whole, shown;
        append_kept(whole, QStringLiteral("0001> get"), false);
        append_kept(whole, c.text, false);
        append_kept(shown, QStringLiteral("0001> get"), false);
        append_kept(shown, QString::fromStdString(tail), false);
        EXPECT_TRUE(blocks_of(shown) == blocks_of(whole)) << c.name;
    }
}

}  // namespace
}  // namespace kelvara::ui::command_line

// A long entry in the Command Line's log is written a piece at a time from
// the event loop: once written it shows as the whole entry appended at once
// would, its lines, their warning colours and the lines the log keeps, and
// the entries after it come after it.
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
        while (cw.log_pending() && clock.elapsed() < 20000) QCoreApplication::processEvents();
        ASSERT_FALSE(cw.log_pending()) << lines;

        // The same entries appended whole, the oldest lines past what the
        // log keeps dropped.
        QPlainTextEdit whole;
        for (const auto& [text, force] : {std::pair{QStringLiteral("before"), false}, std::pair{entry, false},
                                          std::pair{QStringLiteral("after"), true}}) {
            common::append_with_warnings(&whole, text, force);
            const int excess = whole.document()->blockCount() - COMMAND_LOG_MAX_BLOCKS;
            if (excess > 0) {
                QTextCursor cursor(whole.document());
                cursor.setPosition(whole.document()->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
        }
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

}  // namespace
}  // namespace kelvara::ui::command_line

// Warning lines of a command log in the warning colour.
#include "ui/common/warning_colours.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

namespace kelvara::ui::common {
namespace {

// Whether each block of the log is painted in the warning colour.
std::vector<bool> red_blocks(QPlainTextEdit& log) {
    std::vector<bool> out;
    const QColor warning(QString::fromLatin1(WARNING_COLOUR));
    for (QTextBlock b = log.document()->begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        c.movePosition(QTextCursor::StartOfBlock);
        if (!b.text().isEmpty()) c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        out.push_back(c.charFormat().foreground().color() == warning);
    }
    return out;
}

TEST(CommonWarningColours, WarningsTheirContinuationsAndWhatEndsThem) {
    const struct {
        const char* text;
        bool force;
        std::vector<bool> red;
    } cases[] = {
        {"Warning: soft layer\n  continued\n  again\nplain", false, {true, true, true, false}},
        {"  Error at depth 3\nplain", false, {true, false}},  // red by its own match
        {"! failed\n\n  after an empty line", false, {true, false, false}},
        {"Warnings are fine\nwarning: x\nwarning x\nERROR_CODE", false, {false, true, false, false}},
        {"plain\nanother\n  more", true, {true, true, true}},
    };
    for (const auto& c : cases) {
        QPlainTextEdit log;
        append_with_warnings(&log, QString::fromUtf8(c.text), c.force);
        EXPECT_EQ(red_blocks(log), c.red) << c.text;
    }
}

TEST(CommonWarningColours, EachAppendColoursOnlyItsOwnBlocksAndStartsAfresh) {
    QPlainTextEdit log;
    append_with_warnings(&log, QStringLiteral("Error: first"));
    // A blank-led first line of a new append does not continue the red line
    // before it, and a plain line after a red one takes the text colour.
    append_with_warnings(&log, QStringLiteral("  indented\nplain"));
    EXPECT_EQ(red_blocks(log), (std::vector<bool>{true, false, false}));
    const QColor text = log.palette().brush(QPalette::Text).color();
    QTextCursor c(log.document()->findBlockByNumber(2));
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    EXPECT_EQ(c.charFormat().foreground().color(), text);
    // A first block past the end changes nothing.
    colour_warning_blocks(&log, 99, true);
    EXPECT_EQ(red_blocks(log), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace kelvara::ui::common

#include "ui/common/warning_colours.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "api/text/warning_lines.h"

namespace kelvara::ui::common {

void colour_warning_blocks(QPlainTextEdit* log, int first_block, bool force) {
    QTextDocument* doc = log->document();
    QTextCharFormat warning;
    warning.setForeground(QBrush(QColor(QString::fromLatin1(WARNING_COLOUR))));
    QTextCharFormat plain;
    plain.setForeground(log->palette().brush(QPalette::Text));
    // One edit block around the whole colouring: inside it a cursor placed
    // by position does not lay its block out, so each line is laid out once,
    // when it is shown, not once more for every colour given.
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    bool red = false;
    for (QTextBlock block = doc->findBlockByNumber(first_block); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (force || api::is_warning_line(line.toStdString()))
            red = true;
        else if (line.isEmpty() || line.front() != QLatin1Char(' '))
            red = false;
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(red ? warning : plain);
    }
    cursor.endEditBlock();
}

void append_with_warnings(QPlainTextEdit* log, const QString& text, bool force) {
    // An empty log's first paragraph goes into its one empty block. Asked of
    // the document, not of its text, which would copy the whole log out at
    // every append.
    const int first = log->document()->isEmpty() ? 0 : log->document()->blockCount();
    log->appendPlainText(text);
    colour_warning_blocks(log, first, force);
}

}  // namespace kelvara::ui::common

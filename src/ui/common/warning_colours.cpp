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
    bool red = false;
    for (int n = first_block; n < doc->blockCount(); ++n) {
        const QTextBlock block = doc->findBlockByNumber(n);
        const QString line = block.text();
        if (force || api::is_warning_line(line.toStdString()))
            red = true;
        else if (line.isEmpty() || line.front() != QLatin1Char(' '))
            red = false;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(red ? QBrush(QColor(QString::fromLatin1(WARNING_COLOUR)))
                                 : log->palette().brush(QPalette::Text));
        cursor.mergeCharFormat(format);
    }
}

void append_with_warnings(QPlainTextEdit* log, const QString& text, bool force) {
    // An empty log's first paragraph goes into its one empty block.
    const int first = log->toPlainText().isEmpty() ? 0 : log->document()->blockCount();
    log->appendPlainText(text);
    colour_warning_blocks(log, first, force);
}

}  // namespace kelvara::ui::common

// The small readings every layout measurement shares: page height and page
// index, where a block's first line lies, trimming, heading and caption
// numbers.
#include "reports/pdf/pdf_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace kelvara::reports::pdf::detail {
namespace {

// Unicode white space as the headings' texts are compared: Qt's spaces plus
// the four information separators U+001C-U+001F.
bool is_white(QChar c) { return c.isSpace() || (c.unicode() >= 0x1C && c.unicode() <= 0x1F); }

std::optional<std::string> first_group(const QRegularExpression& pattern, const QString& text) {
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toStdString();
}

}  // namespace

double page_height(const QTextDocument& doc) { return doc.pageSize().height(); }

long long page_index(double y, double height) { return static_cast<long long>(std::floor(y / height)); }

double first_line_top(const QTextDocument& doc, const QTextBlock& block) {
    const double top = doc.documentLayout()->blockBoundingRect(block).top();
    const QTextLayout* layout = block.layout();
    if (layout && layout->lineCount() > 0) return top + layout->lineAt(0).y();
    return top;
}

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_white(text[begin])) ++begin;
    while (end > begin && is_white(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

std::optional<std::string> heading_number(const QString& trimmed_text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)*)\\.?\\s"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return first_group(pattern, trimmed_text);
}

std::optional<std::string> caption_number(const QString& trimmed_text) {
    static const QRegularExpression pattern(QStringLiteral("^Figure (\\d+)\\."),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return first_group(pattern, trimmed_text);
}

int heading_level(const QTextBlock& block) {
    const int level = block.blockFormat().headingLevel();
    return level == 2 || level == 3 ? level : 0;
}

}  // namespace kelvara::reports::pdf::detail

#include "drawing/common/shown_text.h"

#include <QStringView>
#include <QTextBoundaryFinder>

namespace kelvara::drawing::common {

namespace {

// Beyond the kept characters, enough of the text to find the boundary
// between two characters nearest the cut: a cluster of combining marks or
// an emoji sequence is rarely longer.
constexpr qsizetype LOOK_PAST_CUT = 32;

// The UTF-8 bytes that hold more than most characters and the part past
// the cut that is looked at: a character takes at most four bytes and at
// least one UTF-16 unit.
std::string_view head_of(std::string_view utf8, qsizetype most) {
    const std::size_t bytes = 4 * static_cast<std::size_t>(most + LOOK_PAST_CUT);
    if (utf8.size() <= bytes) return utf8;
    std::size_t end = bytes;
    // Not inside a character: back past its continuation bytes.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

}  // namespace

QString shown_text(const QString& text, qsizetype most) {
    if (most < 1 || text.size() <= most) return text;
    const QStringView head = QStringView(text).left(most + LOOK_PAST_CUT);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head.data(), static_cast<int>(head.size()));
    finder.setPosition(static_cast<int>(most));
    qsizetype cut = most;
    if (!finder.isAtBoundary()) {
        const qsizetype before = finder.toPreviousBoundary();
        // A single cluster longer than the text shown: cut it between code points.
        cut = before > 0 ? before : most - (text[most - 1].isHighSurrogate() ? 1 : 0);
    }
    return text.left(cut) + QChar(0x2026);
}

QString shown_text(std::string_view utf8, qsizetype most) {
    const std::string_view head = head_of(utf8, most);
    return shown_text(QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())), most);
}

bool cut_when_shown(std::string_view utf8, qsizetype most) {
    // Each UTF-16 unit takes at least one byte.
    if (utf8.size() <= static_cast<std::size_t>(most)) return false;
    const std::string_view head = head_of(utf8, most);
    return head.size() < utf8.size() || QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())).size() > most;
}

}  // namespace kelvara::drawing::common

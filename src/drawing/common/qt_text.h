// The engine's texts (UTF-8 in std::string) as the window's QString, and
// the characters no font is asked to draw. Header-only, on Qt's core alone,
// so that the PDF writer's module, which draws no widgets, shares them.
#pragma once

#include <string_view>

#include <QChar>
#include <QString>

namespace kelvara::drawing::common {

inline QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// White space, the invisible format and control characters, and what is
// no character at all: never a glyph, so never a missing one.
inline bool is_invisible(char32_t c) {
    if (c > 0x10FFFF) return true;
    if (QChar::isSpace(c)) return true;
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

}  // namespace kelvara::drawing::common

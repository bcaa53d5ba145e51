// The beginning of a text that a label, a cell or a choice shows when the
// text is far longer than any screen has room for (a name pasted in by
// mistake, thousands of characters long): measuring, eliding or wrapping
// such a text shapes all of it, every time a view is laid out or painted.
#pragma once

#include <string_view>

#include <QString>

namespace kelvara::drawing::common {

// The most characters a window's label or cell shows of a name, some 700
// pixels at the window's fonts.
inline constexpr qsizetype MAX_SHOWN_CHARACTERS = 120;

// The text itself up to most characters (UTF-16 units); else its first
// characters, cut between two characters as a reader sees them (never
// inside an accented letter, an emoji or a surrogate pair), then "…".
// Looks at no more of the text than it keeps.
QString shown_text(const QString& text, qsizetype most = MAX_SHOWN_CHARACTERS);
// The same of a UTF-8 text, of which no more than the shown part is read.
QString shown_text(std::string_view utf8, qsizetype most = MAX_SHOWN_CHARACTERS);
// Whether shown_text cuts the text.
bool cut_when_shown(std::string_view utf8, qsizetype most = MAX_SHOWN_CHARACTERS);

}  // namespace kelvara::drawing::common

// The lines of a text, cut where the program's texts break their lines.
#pragma once

#include <string_view>
#include <vector>

namespace kelvara::core {

enum class LineBreaks {
    // Every break Python's str.splitlines() knows: LF, CR LF, CR, VT, FF,
    // U+001C..U+001E, NEL, U+2028 and U+2029.
    unicode,
    // LF, CR LF and a lone CR only, for files whose records may hold the
    // other breaks as text.
    cr_lf,
};

// The lines of UTF-8 text without their breaks; a break at the end opens no
// further line, so an empty text has none. The views point into text.
std::vector<std::string_view> split_lines(std::string_view text, LineBreaks breaks = LineBreaks::unicode);

}  // namespace kelvara::core

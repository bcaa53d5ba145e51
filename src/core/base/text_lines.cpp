/*
 * Walks the text, asks break_at for the width of a break at the current position and cuts the line
 * there.
 */
#include "core/base/text_lines.h"

namespace kelvara::core {

namespace {

// The bytes of the line break at text[i], or 0.
std::size_t break_at(std::string_view text, std::size_t i, LineBreaks breaks) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The pair counts as one break, so "a\r\nb" gives two lines, not three; a CR at the very end
    // has width 1.
    if (c == '\r') return text.substr(i, 2) == "\r\n" ? 2 : 1;
    if (c == '\n') return 1;
    if (breaks == LineBreaks::cr_lf) return 0;
    if (c == '\v' || c == '\f' || (c >= 0x1C && c <= 0x1E)) return 1;
    if (text.substr(i, 2) == "\xC2\x85") return 2;
    if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") return 3;
    return 0;
}

}  // namespace

std::vector<std::string_view> split_lines(std::string_view text, LineBreaks breaks) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t width = break_at(text, i, breaks);
        if (width == 0) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += width;
        start = i;
    }
    // Text after the last break is a line too: "a\n\nb" gives a, an empty line and b.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace kelvara::core

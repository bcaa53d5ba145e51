// The list file of a batch: one project path per line.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/batch/batch.h"

namespace kelvara::core::batch {

namespace {

// Control characters below U+0020 other than tab and the line ends mark a
// file that is no text (an image, UTF-16 without a mark, UTF-32).
bool is_forbidden_control(unsigned char c) { return c < 0x20 && !(c >= 0x09 && c <= 0x0D); }

// The lines of UTF-8 text; a line end after the last line makes no further
// line. Line ends: CR LF, LF, CR, VT, FF, U+0085, U+2028, U+2029.
std::vector<std::string_view> split_lines(std::string_view t) {
    std::vector<std::string_view> out;
    std::size_t initial = 0, i = 0;
    while (i < t.size()) {
        const auto c = static_cast<unsigned char>(t[i]);
        std::size_t breadth = 0;
        if (c == '\r') breadth = i + 1 < t.size() && t[i + 1] == '\n' ? 2 : 1;
        else if (c == '\n' || c == '\v' || c == '\f') breadth = 1;
        else if (t.substr(i, 2) == "\xC2\x85") breadth = 2;
        else if (t.substr(i, 3) == "\xE2\x80\xA8" || t.substr(i, 3) == "\xE2\x80\xA9") breadth = 3;
        if (breadth == 0) {
            ++i;
            continue;
        }
        out.push_back(t.substr(initial, i - initial));
        i += breadth;
        initial = i;
    }
    if (initial < t.size()) out.push_back(t.substr(initial));
    return out;
}

}  // namespace

std::string detail::strip_quotes(std::string_view s) {
    const std::string_view t = strip(s);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return std::string(strip(t.substr(1, t.size() - 2)));
    return std::string(t);
}

std::vector<std::string> read_list(std::string_view raw_bytes) {
    const std::string list_text = decode(raw_bytes);
    for (char c : list_text)
        if (is_forbidden_control(static_cast<unsigned char>(c))) throw ValueError(std::string(NOT_A_LIST));

    std::vector<std::string> path_list;
    for (const std::string_view line : split_lines(list_text)) {
        const std::string_view contents = strip(line);
        // Blank, or a comment: the test looks at the line before unquoting,
        // so a quoted path that begins with "#" stays a path.
        if (contents.empty() || contents.front() == '#') continue;
        std::string p = detail::strip_quotes(line);
        if (!p.empty()) path_list.push_back(std::move(p));
    }
    return path_list;
}

}  // namespace kelvara::core::batch

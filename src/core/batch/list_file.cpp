// The list file of a batch: one project path per line.
#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/text_lines.h"
#include "core/batch/batch.h"

namespace kelvara::core::batch {

namespace {

// Control characters below U+0020 other than tab and the line ends mark a
// file that is no text (an image, UTF-16 without a mark, UTF-32).
bool is_forbidden_control(unsigned char c) { return c < 0x20 && !(c >= 0x09 && c <= 0x0D); }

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

#include "app/command_file.h"

#include <exception>

#include "core/file_safety/read_whole.h"

namespace kelvara::app {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

}  // namespace

bool is_utf8(std::string_view bytes) {
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = 0;
        unsigned char lo = 0x80, hi = 0xbf;  // range of the second byte
        if (lead >= 0xc2 && lead <= 0xdf) n = 2;
        else if (lead == 0xe0) n = 3, lo = 0xa0;
        else if (lead == 0xed) n = 3, hi = 0x9f;  // no surrogates
        else if (lead >= 0xe1 && lead <= 0xef) n = 3;
        else if (lead == 0xf0) n = 4, lo = 0x90;
        else if (lead >= 0xf1 && lead <= 0xf3) n = 4;
        else if (lead == 0xf4) n = 4, hi = 0x8f;
        else return false;
        if (i + n > bytes.size()) return false;
        if (at(i + 1) < lo || at(i + 1) > hi) return false;
        for (std::size_t k = 2; k < n; ++k)
            if ((at(i + k) & 0xc0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0, i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        const unsigned char c = at(i);
        std::size_t brk = 0;  // bytes of the line break at i
        if (c == '\r') brk = (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        else if (c == '\n' || c == '\v' || c == '\f' || (c >= 0x1c && c <= 0x1e)) brk = 1;
        else if (c == 0xc2 && i + 1 < text.size() && at(i + 1) == 0x85) brk = 2;
        else if (c == 0xe2 && i + 2 < text.size() && at(i + 1) == 0x80 && (at(i + 2) == 0xa8 || at(i + 2) == 0xa9))
            brk = 3;
        if (brk == 0) {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        i += brk;
        start = i;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> command_lines(std::string_view text) {
    if (text.substr(0, BOM.size()) == BOM) text.remove_prefix(BOM.size());
    return split_lines(text);
}

std::variant<std::vector<std::string>, Unreadable> read_command_file(const std::string& path) {
    std::string bytes;
    try {
        bytes = core::file_safety::read_whole_file(path);
    } catch (const std::exception& e) {
        return Unreadable{e.what()};
    }
    if (!is_utf8(bytes)) return Unreadable{"the file is not UTF-8 text"};
    return command_lines(bytes);
}

}  // namespace kelvara::app

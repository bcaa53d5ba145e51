// Reading a written PDF back with poppler's tools: a command's output, the
// text of a page as lines, the page count; and whether qpdf reads the file
// whole.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf_objects.h"

namespace kelvara::reports::pdf {

// Standard output of a shell command, nullopt when it failed.
inline std::optional<std::string> run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe) return std::nullopt;
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
    if (pclose(pipe.release()) != 0) return std::nullopt;
    return out;
}

inline bool have(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0; }

inline std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\f\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\f\r\n") - b + 1);
}

// How often `part` occurs in `text`, overlapping occurrences too.
inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
// The page's non-blank lines, trimmed.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!trim(line).empty()) out.push_back(trim(line));
    return out;
}

inline std::string pdf_page_text(const std::string& path, int page) {
    return run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + path + "' -")
        .value_or("");
}

inline int pdf_page_count(const std::string& path) {
    std::smatch m;
    const std::string info = run("pdfinfo '" + path + "'").value_or("");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
}

// Whether qpdf reads the file whole, and its fonts' programs by name (see
// pdf_objects.h).
using testing::font_programs_by_name;
using testing::pdf_is_whole;

inline bool have_poppler() {
    for (const char* program : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"})
        if (!have(program)) return false;
    return true;
}

}  // namespace kelvara::reports::pdf

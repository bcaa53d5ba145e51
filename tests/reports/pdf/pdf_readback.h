// Reading a written PDF back with poppler's tools: a command's output, the
// text of a page as lines, the page count.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

inline bool have_poppler() {
    for (const char* program : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"})
        if (!have(program)) return false;
    return true;
}

}  // namespace kelvara::reports::pdf

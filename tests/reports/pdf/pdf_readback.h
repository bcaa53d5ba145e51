// Reading a written PDF back with poppler's tools: a command's output, the
// text of a page as lines, the page count; and whether the file's own
// offsets and stream lengths hold.
#pragma once

#include <gtest/gtest.h>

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

inline bool have_poppler() {
    for (const char* program : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"})
        if (!have(program)) return false;
    return true;
}

// Whether every object the table names begins where it says, the trailer
// names the table, and each stream is as long as its dictionary says.
inline ::testing::AssertionResult pdf_is_whole(const std::string& pdf) {
    std::smatch m;
    if (!std::regex_search(pdf, m, std::regex("startxref\\s+(\\d+)\\s+%%EOF\\s*$")))
        return ::testing::AssertionFailure() << "no startxref";
    const std::size_t table = std::stoull(m[1]);
    if (pdf.compare(table, 5, "xref\n") != 0) return ::testing::AssertionFailure() << "startxref misses the table";
    const std::regex entry("(\\d{10}) 00000 n \n");
    std::vector<std::size_t> offsets(1, 0);
    int object = 1;
    for (std::sregex_iterator it(pdf.begin() + static_cast<std::ptrdiff_t>(table), pdf.end(), entry), end; it != end;
         ++it, ++object) {
        const std::string head = std::to_string(object) + " 0 obj\n";
        offsets.push_back(std::stoull((*it)[1]));
        if (pdf.compare(offsets.back(), head.size(), head) != 0)
            return ::testing::AssertionFailure() << "object " << object << " is not where the table says";
    }
    const std::regex stream("/Length (\\d+) >>\nstream\n");
    for (std::sregex_iterator it(pdf.begin(), pdf.end(), stream), end; it != end; ++it) {
        const std::size_t data = static_cast<std::size_t>(it->position() + it->length());
        if (pdf.compare(data + std::stoull((*it)[1]), 10, "\nendstream") != 0)
            return ::testing::AssertionFailure() << "a stream's length is not its own";
    }
    // A length in an object of its own, as the engine writes a page's.
    const std::regex held("/Length (\\d+) 0 R\n(/Filter /FlateDecode\n)?>>\nstream\n");
    const std::regex number("\\d+ 0 obj\n(\\d+)\nendobj");
    for (std::sregex_iterator it(pdf.begin(), pdf.end(), held), end; it != end; ++it) {
        const std::size_t data = static_cast<std::size_t>(it->position() + it->length());
        const std::size_t of = std::stoull((*it)[1]);
        std::smatch length;
        if (of >= offsets.size() || !std::regex_search(pdf.cbegin() + static_cast<std::ptrdiff_t>(offsets[of]),
                                                       pdf.cend(), length, number,
                                                       std::regex_constants::match_continuous))
            return ::testing::AssertionFailure() << "a stream's length object is missing";
        if (pdf.compare(data + std::stoull(length[1]), 10, "\nendstream") != 0)
            return ::testing::AssertionFailure() << "a stream's length object is not its length";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kelvara::reports::pdf

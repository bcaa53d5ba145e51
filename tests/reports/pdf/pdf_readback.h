// Reading a written PDF back with poppler's tools: a command's output, the
// text of a page as lines, the page count; and whether the file's own
// offsets and stream lengths hold, by the program's own reader.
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

#include "reports/pdf/file/pdf_xref.h"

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

// The font programs of `pdf` by the names its font descriptors give them
// (a subset's name begins with its tag): for each name, the objects of
// the programs of that name.
inline std::map<std::string, std::set<std::size_t>> font_programs_by_name(const std::string& pdf) {
    std::map<std::string, std::set<std::size_t>> out;
    const file::XrefReading xref = file::read_xref(pdf);
    if (!xref.table) return out;
    for (std::size_t n = 1; n < xref.table->offsets.size(); ++n) {
        const std::optional<file::PdfObject> object = file::object_at(pdf, 0, xref.table->offsets, n);
        if (!object || object->text.find("/FontDescriptor") == std::string_view::npos) continue;
        const std::size_t name = file::value_of(object->text, "/FontName");
        const std::size_t program = file::value_of(object->text, "/FontFile2");
        if (name == std::string_view::npos || program == std::string_view::npos) continue;
        const std::size_t end = object->text.find_first_of(" \t\r\n/>", name + 1);
        const auto reference = file::reference_at(object->text, program);
        out[std::string(object->text.substr(name, end - name))].insert(reference ? reference->first : 0);
    }
    return out;
}

inline bool have_poppler() {
    for (const char* program : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"})
        if (!have(program)) return false;
    return true;
}

// Whether the file's structure reads whole: its trailer names its table,
// every object in use begins where the table says and each stream is as
// long as its dictionary says; else what is wrong, and where.
inline ::testing::AssertionResult pdf_is_whole(const std::string& pdf) {
    const std::vector<file::PdfDamage> damage = file::file_damage(pdf);
    if (damage.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const file::PdfDamage& d : damage) failure << "at " << d.at << ": " << d.what << "\n";
    return failure;
}

}  // namespace kelvara::reports::pdf

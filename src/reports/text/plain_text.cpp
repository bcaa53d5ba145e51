/*
 * Lays a report out as lines of monospaced text. report_to_text gathers the lines section by
 * section, lets format_table turn each table into one block of text, and joins everything at the
 * end; input_text builds a report of the input sections and sends it the same way. Column widths
 * are measured and cells are cut through the same split into characters, so what is measured is
 * what is filled. The one thing kept between calls is the locale that upper_case uses for letters
 * outside ASCII.
 */
#include "reports/text/plain_text.h"

#include <algorithm>
#include <cstdint>
#include <locale.h>
#include <string_view>
#include <utility>
#include <variant>
#include <wctype.h>

#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::reports {

namespace {

// --- Characters of UTF-8 text -------------------------------------------

// The byte ranges of the characters of a text, in order; a byte that is no
// UTF-8 counts as a character of its own.
std::vector<std::string_view> characters(std::string_view text) {
    // The pieces are views into the caller's text and are valid only as long as that text is.
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = core::decode_utf8(text, i, core::TEXT_WITH_SURROGATES).size;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// An accented letter stored as one code point counts as 1 although it takes two bytes, while a
// letter followed by a combining accent counts as 2.
std::size_t length(std::string_view text) { return characters(text).size(); }

// The text cut to its first `width` characters, padded with blanks to
// exactly `width` characters.
std::string fitted(std::string_view text, std::size_t width) {
    // With width 6 "Sand" gets two blanks, and with width 3 "Gravel" becomes "Gra".
    std::string out;
    std::size_t count = 0;
    for (std::string_view c : characters(text)) {
        // Tested before the append, so width 0 yields an empty text and count never passes width;
        // the subtraction after the loop therefore cannot wrap around.
        if (count == width) break;
        out += c;
        ++count;
    }
    out.append(width - count, ' ');
    return out;
}

// The text without its trailing Unicode white space.
std::string_view trimmed_right(std::string_view text) {
    // strip takes white space off both ends, so its result serves just to find where the kept text
    // stops. For "  a  " it starts at offset 2 with size 1, and the first 3 bytes are returned,
    // leading blanks included. This needs strip to return a view into the same text.
    const std::string_view kept = core::strip(text);
    // Text of nothing but white space returns here, before any pointer of an empty view is used.
    if (kept.empty()) return {};
    return text.substr(0, static_cast<std::size_t>(kept.data() - text.data()) + kept.size());
}

// --- Upper case -----------------------------------------------------------

// The characters whose upper case is more than one character (the
// unconditional special casings); every other one maps one to one.
struct SpecialUpper {
    char32_t code;
    // UTF-8 bytes closed by a null, since upper_case appends them as a C string.
    const char* upper;
};

// Searched from the start with the first match winning, so a code must appear once; the ascending
// order is not needed by the search.
constexpr SpecialUpper SPECIAL_UPPER[] = {
    {0x00DF, "\x53\x53"}, {0x0149, "\xca\xbc\x4e"}, {0x01F0, "\x4a\xcc\x8c"}, {0x0390, "\xce\x99\xcc\x88\xcc\x81"},
    {0x03B0, "\xce\xa5\xcc\x88\xcc\x81"}, {0x0587, "\xd4\xb5\xd5\x92"}, {0x1E96, "\x48\xcc\xb1"},
    {0x1E97, "\x54\xcc\x88"}, {0x1E98, "\x57\xcc\x8a"}, {0x1E99, "\x59\xcc\x8a"}, {0x1E9A, "\x41\xca\xbe"},
    {0x1F50, "\xce\xa5\xcc\x93"}, {0x1F52, "\xce\xa5\xcc\x93\xcc\x80"}, {0x1F54, "\xce\xa5\xcc\x93\xcc\x81"},
    {0x1F56, "\xce\xa5\xcc\x93\xcd\x82"}, {0x1F80, "\xe1\xbc\x88\xce\x99"}, {0x1F81, "\xe1\xbc\x89\xce\x99"},
    {0x1F82, "\xe1\xbc\x8a\xce\x99"}, {0x1F83, "\xe1\xbc\x8b\xce\x99"}, {0x1F84, "\xe1\xbc\x8c\xce\x99"},
    {0x1F85, "\xe1\xbc\x8d\xce\x99"}, {0x1F86, "\xe1\xbc\x8e\xce\x99"}, {0x1F87, "\xe1\xbc\x8f\xce\x99"},
    {0x1F88, "\xe1\xbc\x88\xce\x99"}, {0x1F89, "\xe1\xbc\x89\xce\x99"}, {0x1F8A, "\xe1\xbc\x8a\xce\x99"},
    {0x1F8B, "\xe1\xbc\x8b\xce\x99"}, {0x1F8C, "\xe1\xbc\x8c\xce\x99"}, {0x1F8D, "\xe1\xbc\x8d\xce\x99"},
    {0x1F8E, "\xe1\xbc\x8e\xce\x99"}, {0x1F8F, "\xe1\xbc\x8f\xce\x99"}, {0x1F90, "\xe1\xbc\xa8\xce\x99"},
    {0x1F91, "\xe1\xbc\xa9\xce\x99"}, {0x1F92, "\xe1\xbc\xaa\xce\x99"}, {0x1F93, "\xe1\xbc\xab\xce\x99"},
    {0x1F94, "\xe1\xbc\xac\xce\x99"}, {0x1F95, "\xe1\xbc\xad\xce\x99"}, {0x1F96, "\xe1\xbc\xae\xce\x99"},
    {0x1F97, "\xe1\xbc\xaf\xce\x99"}, {0x1F98, "\xe1\xbc\xa8\xce\x99"}, {0x1F99, "\xe1\xbc\xa9\xce\x99"},
    {0x1F9A, "\xe1\xbc\xaa\xce\x99"}, {0x1F9B, "\xe1\xbc\xab\xce\x99"}, {0x1F9C, "\xe1\xbc\xac\xce\x99"},
    {0x1F9D, "\xe1\xbc\xad\xce\x99"}, {0x1F9E, "\xe1\xbc\xae\xce\x99"}, {0x1F9F, "\xe1\xbc\xaf\xce\x99"},
    {0x1FA0, "\xe1\xbd\xa8\xce\x99"}, {0x1FA1, "\xe1\xbd\xa9\xce\x99"}, {0x1FA2, "\xe1\xbd\xaa\xce\x99"},
    {0x1FA3, "\xe1\xbd\xab\xce\x99"}, {0x1FA4, "\xe1\xbd\xac\xce\x99"}, {0x1FA5, "\xe1\xbd\xad\xce\x99"},
    {0x1FA6, "\xe1\xbd\xae\xce\x99"}, {0x1FA7, "\xe1\xbd\xaf\xce\x99"}, {0x1FA8, "\xe1\xbd\xa8\xce\x99"},
    {0x1FA9, "\xe1\xbd\xa9\xce\x99"}, {0x1FAA, "\xe1\xbd\xaa\xce\x99"}, {0x1FAB, "\xe1\xbd\xab\xce\x99"},
    {0x1FAC, "\xe1\xbd\xac\xce\x99"}, {0x1FAD, "\xe1\xbd\xad\xce\x99"}, {0x1FAE, "\xe1\xbd\xae\xce\x99"},
    {0x1FAF, "\xe1\xbd\xaf\xce\x99"}, {0x1FB2, "\xe1\xbe\xba\xce\x99"}, {0x1FB3, "\xce\x91\xce\x99"},
    {0x1FB4, "\xce\x86\xce\x99"}, {0x1FB6, "\xce\x91\xcd\x82"}, {0x1FB7, "\xce\x91\xcd\x82\xce\x99"},
    {0x1FBC, "\xce\x91\xce\x99"}, {0x1FC2, "\xe1\xbf\x8a\xce\x99"}, {0x1FC3, "\xce\x97\xce\x99"},
    {0x1FC4, "\xce\x89\xce\x99"}, {0x1FC6, "\xce\x97\xcd\x82"}, {0x1FC7, "\xce\x97\xcd\x82\xce\x99"},
    {0x1FCC, "\xce\x97\xce\x99"}, {0x1FD2, "\xce\x99\xcc\x88\xcc\x80"}, {0x1FD3, "\xce\x99\xcc\x88\xcc\x81"},
    {0x1FD6, "\xce\x99\xcd\x82"}, {0x1FD7, "\xce\x99\xcc\x88\xcd\x82"}, {0x1FE2, "\xce\xa5\xcc\x88\xcc\x80"},
    {0x1FE3, "\xce\xa5\xcc\x88\xcc\x81"}, {0x1FE4, "\xce\xa1\xcc\x93"}, {0x1FE6, "\xce\xa5\xcd\x82"},
    {0x1FE7, "\xce\xa5\xcc\x88\xcd\x82"}, {0x1FF2, "\xe1\xbf\xba\xce\x99"}, {0x1FF3, "\xce\xa9\xce\x99"},
    {0x1FF4, "\xce\x8f\xce\x99"}, {0x1FF6, "\xce\xa9\xcd\x82"}, {0x1FF7, "\xce\xa9\xcd\x82\xce\x99"},
    {0x1FFC, "\xce\xa9\xce\x99"}, {0xFB00, "\x46\x46"}, {0xFB01, "\x46\x49"}, {0xFB02, "\x46\x4c"},
    {0xFB03, "\x46\x46\x49"}, {0xFB04, "\x46\x46\x4c"}, {0xFB05, "\x53\x54"}, {0xFB06, "\x53\x54"},
    {0xFB13, "\xd5\x84\xd5\x86"}, {0xFB14, "\xd5\x84\xd4\xb5"}, {0xFB15, "\xd5\x84\xd4\xbb"},
    {0xFB16, "\xd5\x8e\xd5\x86"}, {0xFB17, "\xd5\x84\xd4\xbd"},
};

// The one-to-one case mappings come from the C library's Unicode tables,
// whatever locale the process runs in.
locale_t unicode_locale() {
    // Made on the first call, kept for the life of the process and never freed. newlocale leaves
    // the process's own locale alone and returns null when it fails, which upper_case checks for.
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc;
}

// Full Unicode upper case of UTF-8 text; bytes that are not well-formed
// UTF-8 pass unchanged.
std::string upper_case(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const core::Utf8Char ch = core::decode_utf8(text, i, core::TEXT_WITH_SURROGATES);
        const std::string_view c = text.substr(i, ch.size);
        // Moved on before the branches, so the continue below cannot meet the same bytes again.
        i += ch.size;
        if (!ch.ok()) {
            out += c;
            continue;
        }
        const std::uint32_t cp = ch.value;
        // Looked up before the C library is asked, because towupper_l returns a single character
        // and cannot express these cases.
        const auto special = std::find_if(std::begin(SPECIAL_UPPER), std::end(SPECIAL_UPPER),
                                          [&](const SpecialUpper& s) { return s.code == cp; });
        const locale_t loc = unicode_locale();
        // The order matters: special casings, then ASCII by arithmetic ('b' is 0x62 - 0x61 + 0x41
        // = 0x42, 'B'), then the locale. Without a locale the remaining characters are copied
        // unchanged, so the call still succeeds.
        if (special != std::end(SPECIAL_UPPER))
            out += special->upper;
        else if (cp < 0x80)
            out += (cp >= 'a' && cp <= 'z') ? static_cast<char>(cp - 'a' + 'A') : static_cast<char>(cp);
        else if (loc != static_cast<locale_t>(nullptr))
            core::append_utf8(out, static_cast<std::uint32_t>(towupper_l(static_cast<wint_t>(cp), loc)));
        else
            out += c;
    }
    return out;
}

// --- Layout ------------------------------------------------------------------

// Column j of each line is cell j fitted to width j; the columns are joined
// by two blanks and the line loses its trailing white space.
std::string table_line(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
    std::string line;
    for (std::size_t j = 0; j < widths.size(); ++j) {
        if (j > 0) line += "  ";
        // A missing cell is fitted as empty text, so the columns after it stay in place. With
        // widths 3 and 5, "a" and "b" give "a", two blanks of padding, two between the columns,
        // then "b".
        line += fitted(j < cells.size() ? std::string_view(cells[j]) : std::string_view(), widths[j]);
    }
    // The trimmed view points into the local line, so it is copied before the line goes away.
    return std::string(trimmed_right(line));
}

}  // namespace

std::string format_table(const std::vector<std::string>& headers, const std::vector<Row>& rows, std::size_t cap) {
    // The cell texts are made once and kept, since they are needed twice: to find the widths and
    // then to write the rows.
    std::vector<std::vector<std::string>> texts;
    texts.reserve(rows.size());
    for (const Row& row : rows) {
        std::vector<std::string> cells;
        cells.reserve(row.size());
        for (const Cell& cell : row) cells.push_back(cell_text(cell));
        texts.push_back(std::move(cells));
    }
    std::vector<std::size_t> widths;
    widths.reserve(headers.size());
    for (const std::string& h : headers) widths.push_back(length(h));
    for (const std::vector<std::string>& cells : texts)
        for (std::size_t j = 0; j < widths.size() && j < cells.size(); ++j)
            widths[j] = std::max(widths[j], length(cells[j]));
    // Capped after measuring, so a long header is cut like a long cell: at the default cap, a
    // header of 50 characters gets a column of 44.
    for (std::size_t& w : widths) w = std::min(w, cap);

    // Built from the widths alone, with the same two-blank gap as table_line, so it lines up with
    // the rows: widths 3 and 5 give "---  -----".
    std::string rule;
    for (std::size_t j = 0; j < widths.size(); ++j) {
        if (j > 0) rule += "  ";
        rule.append(widths[j], '-');
    }
    // Without headers there are no columns: the header and rule lines are empty, and each row adds
    // one more empty line.
    std::string out = table_line(headers, widths) + "\n" + rule;
    for (const std::vector<std::string>& cells : texts) out += "\n" + table_line(cells, widths);
    return out;
}

std::string report_to_text(const Report& report) {
    std::vector<std::string> lines;
    for (const Section& section : report) {
        lines.push_back(upper_case(section.title));
        lines.emplace_back(std::max<std::size_t>(length(section.title), 3), '=');
        for (const Block& block : section.blocks) {
            // A block that is neither a paragraph nor a table adds no line at all, not even a
            // blank one.
            if (const auto* p = std::get_if<Paragraph>(&block)) {
                lines.push_back(p->text);
                lines.emplace_back();
            } else if (const auto* t = std::get_if<Table>(&block)) {
                if (!t->title.empty()) lines.push_back("[ " + t->title + " ]");
                // The whole table goes in as one entry with its own line feeds. That works because
                // the join below only puts line feeds between entries.
                lines.push_back(format_table(t->headers, t->rows));
                lines.emplace_back();
            }
        }
        // Comes on top of the blank line after the last paragraph or table, so two blank lines
        // part such a section from the next.
        lines.emplace_back();
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    // The trim removes the blank lines gathered after the last section. A report without sections
    // comes out as a single line feed.
    return std::string(trimmed_right(text)) + "\n";
}

std::string input_text(const core::Project& project, const ReportSeams& seams) {
    const Report report = build_report(project, nullptr, nullptr,
                                       std::vector<std::string>{"project", "options", "sections", "soils", "loads"},
                                       1, false, nullptr, nullptr, seams);
    return report_to_text(report);
}

}  // namespace kelvara::reports

// The snapshot text written straight from the typed report into one string:
// the same bytes as the one-line ASCII JSON of its general value, without
// building that value.
#include <charconv>
#include <cmath>

#include "core/base/numtext.h"
#include "core/base/utf8.h"
#include "reports/snapshot/report_snapshot.h"
#include "reports/snapshot/report_snapshot_detail.h"

namespace kelvara::reports {

namespace {

// Writes a report and its title as one line of JSON, appending to a single string from the top
// down: report, sections, blocks, cells, texts. The helpers return nothing and add only at the end
// of the string, so the order of the calls is the order of the output. Sections and blocks are
// wrapped as {"$t": [...]}, image bytes as {"$b": "..."} and a number that carries its own text as
// {"$n": [raw, text]}. The report's own texts all pass through append_text, which leaves nothing
// but ASCII.
constexpr char HEX_DIGITS[] = "0123456789abcdef";

void append_u_escape(std::string& out, std::uint32_t unit) {
    const char escape[6] = {'\\', 'u', HEX_DIGITS[(unit >> 12) & 0xF], HEX_DIGITS[(unit >> 8) & 0xF],
                            HEX_DIGITS[(unit >> 4) & 0xF], HEX_DIGITS[unit & 0xF]};
    // The array has no closing null, so the length must be given.
    out.append(escape, sizeof escape);
}

// Printable ASCII other than the quote and the backslash goes as it is.
bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

void append_ascii_escaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        default: append_u_escape(out, c);  // other controls and DEL
    }
}

// Copies each run of plain bytes with one append and escapes just the characters between the runs.
void append_text(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t run = i;
        while (run < s.size() && is_plain(static_cast<unsigned char>(s[run]))) ++run;
        out.append(s.data() + i, run - i);
        i = run;
        if (i == s.size()) break;
        const auto c = static_cast<unsigned char>(s[i]);
        // The run stopped here, so a byte below 0x80 is a quote, a backslash, a control or DEL,
        // and is one byte long.
        if (c < 0x80) {
            append_ascii_escaped(out, c);
            ++i;
            continue;
        }
        // A byte that is no UTF-8 reads as its surrogate U+DC80..U+DCFF.
        const core::Utf8Char ch = core::decode_utf8(s, i, core::TEXT_WITH_SURROGATES);
        const std::uint32_t cp = ch.value;
        const std::size_t n = ch.size;
        if (cp >= 0x10000) {
            const std::uint32_t v = cp - 0x10000;
            append_u_escape(out, 0xD800u | (v >> 10));
            append_u_escape(out, 0xDC00u | (v & 0x3FFu));
        } else {
            append_u_escape(out, cp);  // lone surrogates included
        }
        i += n;
    }
    out += '"';
}

void append_real(std::string& out, double d) {
    // The non-finite values go out as bare words that standard JSON does not define, so a reader
    // of the snapshot has to accept them. NaN is tested before the sign, because d > 0 is false
    // for it and would give -Infinity.
    if (std::isfinite(d))
        out += core::repr_float(d);
    else
        out += std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
}

void append_int(std::string& out, std::int64_t i) {
    // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no closing
    // null, so the append goes by the end pointer.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, i);
    (void)ec;  // 24 places hold every 64-bit number
    out.append(digits, end);
}

// Integers have an overload apart from doubles, so a large one keeps all its digits instead of
// passing through a double.
void append_cell(std::string& out, const Cell& cell) {
    struct Visit {
        std::string& out;
        void operator()(std::monostate) const { out += "null"; }
        void operator()(const Num& n) const {
            out += "{\"$n\": [";
            append_real(out, n.raw);
            out += ", ";
            append_text(out, n.text);
            out += "]}";
        }
        void operator()(const std::string& s) const { append_text(out, s); }
        void operator()(std::int64_t i) const { append_int(out, i); }
        void operator()(double d) const { append_real(out, d); }
    };
    std::visit(Visit{out}, cell);
}

// "[" items "]" with ", " between them; [] when there are none.
template <typename Items, typename Append>
void append_list(std::string& out, const Items& items, Append append_item) {
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        // The separator goes before each item except the first, so none trails the last one.
        if (!first) out += ", ";
        first = false;
        append_item(item);
    }
    out += ']';
}

// The kind comes first in the array and the fields follow in a fixed order: a heading "Loads"
// becomes {"$t": ["h", "Loads"]}. A new alternative of Block does not compile until Visit has an
// overload for it.
void append_block(std::string& out, const Block& block) {
    struct Visit {
        std::string& out;
        void operator()(const Paragraph& p) const {
            out += "\"p\", ";
            append_text(out, p.text);
        }
        void operator()(const Heading& h) const {
            out += "\"h\", ";
            append_text(out, h.text);
        }
        void operator()(const Table& t) const {
            out += "\"table\", ";
            append_text(out, t.title);
            out += ", ";
            append_list(out, t.headers, [this](const std::string& h) { append_text(out, h); });
            out += ", ";
            // Rows are written at their own length, neither padded nor cut to the number of
            // headers.
            append_list(out, t.rows, [this](const Row& row) {
                append_list(out, row, [this](const Cell& c) { append_cell(out, c); });
            });
        }
        void operator()(const Image& i) const {
            out += "\"image\", ";
            append_text(out, i.caption);
            out += ", {\"$b\": \"";
            // Base64 has no quote, backslash or control character, so it goes between the quotes
            // without escaping.
            detail::append_base64(out, i.png);
            out += "\"}";
        }
    };
    out += "{\"$t\": [";
    std::visit(Visit{out}, block);
    out += "]}";
}

// Room for the whole text at once: the texts, the bytes as Base64 and a
// share for each cell's tags and digits. An estimate only; texts outside
// ASCII grow when escaped.
std::size_t estimated_size(const Report& report, const std::string& title) {
    std::size_t size = 64 + title.size();
    for (const Section& s : report) {
        size += 32 + s.key.size() + s.title.size();
        for (const Block& b : s.blocks) {
            size += 32;
            if (const auto* t = std::get_if<Table>(&b)) {
                size += t->title.size();
                for (const std::string& h : t->headers) size += 4 + h.size();
                for (const Row& row : t->rows) {
                    size += 4;
                    for (const Cell& c : row) {
                        size += 24;
                        if (const auto* n = std::get_if<Num>(&c)) size += 16 + n->text.size();
                        if (const auto* text = std::get_if<std::string>(&c)) size += text->size();
                    }
                }
            } else if (const auto* i = std::get_if<Image>(&b)) {
                // Base64 takes four characters for each started group of three bytes: 4 bytes give
                // (4 + 2) / 3 * 4 = 8.
                size += i->caption.size() + (i->png.size() + 2) / 3 * 4;
            } else if (const auto* p = std::get_if<Paragraph>(&b)) {
                size += p->text.size();
            } else {
                // std::get throws when the block is no Heading, so another alternative of Block
                // needs a branch of its own before this one.
                size += std::get<Heading>(b).text.size();
            }
        }
    }
    return size;
}

}  // namespace

std::string snapshot_text(const Report& report, const std::string& title) {
    std::string out;
    // A low estimate costs a reallocation and nothing else; the text stays the same.
    out.reserve(estimated_size(report, title));
    out += "{\"report\": ";
    // A section is key, title and list of blocks, in that order. With no sections and an empty
    // title the whole text is {"report": [], "title": ""}.
    append_list(out, report, [&out](const Section& s) {
        out += "{\"$t\": [";
        append_text(out, s.key);
        out += ", ";
        append_text(out, s.title);
        out += ", ";
        append_list(out, s.blocks, [&out](const Block& b) { append_block(out, b); });
        out += "]}";
    });
    out += ", \"title\": ";
    append_text(out, title);
    out += '}';
    return out;
}

}  // namespace kelvara::reports

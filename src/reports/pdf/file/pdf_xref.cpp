/*
 * Walks a PDF's bytes from the end back: read_xref takes the number after the last "startxref",
 * reads the section there, follows each /Prev, and folds the sections into one table of offsets by
 * object number. object_at looks an object up in that table, and stream_of builds on it to find a
 * stream's data and check its /Length. file_damage runs both steps over a whole file. Nothing is
 * kept between calls, and the views handed out point into the caller's text, which must outlive
 * them. Local positions index `text`; the places read_xref, object_at and stream_of report are
 * offsets of the file, greater by `base`.
 */
#include "reports/pdf/file/pdf_xref.h"

#include <algorithm>
#include <set>

namespace kelvara::reports::pdf::file {
namespace {

// Equal to std::string_view::npos, so value_of's result can be compared with it directly.
constexpr std::size_t NONE = static_cast<std::size_t>(-1);

std::string offset_text(std::size_t at) { return "offset " + std::to_string(at); }

// Where the dictionary that begins with the "<<" at `at` ends, past its
// ">>": strings inside are passed over whole, so that a bracket in one
// does not count.
std::optional<std::size_t> dictionary_end(std::string_view text, std::size_t at) {
    // `at` must stand on a "<<": the first pass then makes the depth 1, and the decrement below
    // cannot go under zero.
    std::size_t depth = 0;
    while (at < text.size()) {
        if (text.compare(at, 2, "<<") == 0) {
            ++depth;
            at += 2;
        } else if (text.compare(at, 2, ">>") == 0) {
            at += 2;
            if (--depth == 0) return at;
        } else if (text[at] == '<') {
            // A single "<" opens a hex string, which ends at the next ">". The test for "<<" has
            // to come first, or a nested dictionary would be taken for one.
            at = text.find('>', at);
            if (at == std::string_view::npos) return std::nullopt;
            ++at;
        } else if (text[at] == '(') {
            // The scan starts on the opening bracket itself, which makes the count 1. Nested pairs
            // are counted and a backslash skips the byte after it, so "(a\)b(c))" ends at its last
            // bracket.
            std::size_t open = 0;
            for (; at < text.size(); ++at) {
                if (text[at] == '\\') ++at;
                else if (text[at] == '(') ++open;
                else if (text[at] == ')' && --open == 0) break;
            }
            // A backslash as the text's last byte moves `at` one past the end, hence >= and not
            // ==.
            if (at >= text.size()) return std::nullopt;
            ++at;
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

// Exactly one of the two is set, so a caller that finds no damage may take the section unchecked.
struct SectionReading {
    std::optional<XrefSection> section;
    std::optional<PdfDamage> damage;
};
// `at` is an offset of the file, so callers add `base` to a position in the text. read_xref and
// stream_of hide this with lambdas of the same name that build their own result types.
SectionReading damaged(std::size_t at, std::string what) { return {std::nullopt, PdfDamage{at, std::move(what)}}; }

// The section whose "xref" is at the file's offset `table`, and its
// trailer.
SectionReading read_section(std::string_view text, std::size_t base, std::size_t table) {
    // The first test guards the subtraction in the second, which would wrap round for a table that
    // lies before `base`.
    if (table < base || table - base >= text.size())
        return damaged(table, "a cross-reference table named at " + offset_text(table) + ", outside the file");
    std::size_t at = table - base;
    if (text.compare(at, 4, "xref") != 0) {
        // A cross-reference stream: an object of type /XRef, in its head.
        const std::string_view head = text.substr(at, 256);
        // Either way the section is refused; this only picks the message that tells a newer form
        // of table from a wrong offset.
        if (integer_at(text, at) && head.find(" obj") != std::string_view::npos &&
            head.find("/XRef") != std::string_view::npos)
            return damaged(table, "a cross-reference stream at " + offset_text(table) + ", which is not read");
        return damaged(table, "no cross-reference table at " + offset_text(table));
    }
    XrefSection section;
    section.at = table;
    at += 4;
    const auto skip_line_end = [&] {
        while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
    };
    skip_line_end();
    // Each part: a line "first count", then `count` entries of twenty
    // bytes, "oooooooooo ggggg n" and its line end.
    while (text.compare(at, 7, "trailer") != 0) {
        // At the end of the text no line end is found, so a table without its trailer ends here as
        // damage and the loop cannot run on.
        const std::size_t eol = text.find('\n', at);
        if (eol == std::string_view::npos) return damaged(base + at, "the cross-reference table is cut short");
        const std::string_view header = text.substr(at, eol - at);
        const std::size_t space = header.find(' ');
        std::string_view count = space == std::string_view::npos ? std::string_view{} : header.substr(space + 1);
        while (count.ends_with('\r') || count.ends_with(' ')) count.remove_suffix(1);
        const std::string_view first = header.substr(0, space);
        // A header without a space leaves `count` empty, which all_digits refuses. At most nine
        // digits keeps both conversions below from throwing. For "0 6\r" the parts are "0" and
        // "6", the "\r" having been trimmed.
        if (!all_digits(first) || !all_digits(count) || first.size() > 9 || count.size() > 9)
            return damaged(base + at, "a cross-reference line that is neither a part's first number and count "
                                      "nor the trailer");
        std::size_t number = std::stoull(std::string(first));
        at = eol + 1;
        // The count is taken on trust only as far as the text reaches: nothing is reserved by it,
        // and the check below stops a count that is too large.
        for (std::size_t n = std::stoull(std::string(count)); n > 0; --n, at += 20, ++number) {
            if (at + 20 > text.size()) return damaged(base + at, "the cross-reference table is cut short");
            const std::string_view entry = text.substr(at, 20);
            // The two bytes after the n or f. Entries are stepped over by a fixed twenty bytes, so
            // a one-byte line end would shift every entry after it.
            const std::string_view end = entry.substr(18);
            if (!all_digits(entry.substr(0, 10)) || entry[10] != ' ' || !all_digits(entry.substr(11, 5)) ||
                entry[16] != ' ' || (entry[17] != 'n' && entry[17] != 'f') ||
                (end != " \n" && end != " \r" && end != "\r\n"))
                return damaged(base + at, "the entry of object " + std::to_string(number) + " is out of shape");
            // The digits were checked above, so the conversions cannot throw. In a free entry the
            // first field is no place in the file, which is why in_use is kept beside it.
            section.entries.push_back({number, std::stoull(std::string(entry.substr(0, 10))),
                                       static_cast<unsigned>(std::stoul(std::string(entry.substr(11, 5)))),
                                       entry[17] == 'n', base + at});
        }
        skip_line_end();
    }
    section.trailer = base + at;
    at += 7;
    while (at < text.size() && is_pdf_space(text[at])) ++at;
    const std::optional<std::size_t> end = text.compare(at, 2, "<<") == 0 ? dictionary_end(text, at) : std::nullopt;
    if (!end) return damaged(section.trailer, "a trailer without its whole dictionary");
    const std::string_view dict = text.substr(at, *end - at);
    // `prev` counts from the dictionary's start, so its place in the file is base + at + prev.
    if (const std::size_t prev = value_of(dict, "/Prev"); prev != NONE) {
        const auto offset = integer_at(dict, prev);
        if (!offset) return damaged(base + at + prev, "a /Prev that is no offset");
        section.prev = offset->first;
    }
    return {std::move(section), std::nullopt};
}

}  // namespace

// The zero byte counts as white space too, so zeros that pad the file after its last %%EOF are no
// damage to read_xref.
bool is_pdf_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// An empty string is refused because callers pass what is accepted on to std::stoull, which throws
// when given no digits.
bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<XrefPointer> find_startxref(std::string_view text) {
    XrefPointer found;
    // The last one counts, since an incremental update appends its own section and pointer after
    // the older ones.
    found.key = text.rfind("startxref");
    if (found.key == std::string_view::npos) return std::nullopt;
    found.from = found.key + 9;
    while (found.from < text.size() &&
           (text[found.from] == '\r' || text[found.from] == '\n' || text[found.from] == ' '))
        ++found.from;
    found.to = found.from;
    while (found.to < text.size() && text[found.to] >= '0' && text[found.to] <= '9') ++found.to;
    // Fifteen digits fit 64 bits with room to spare, so adding to such an offset does not
    // overflow.
    if (!all_digits(text.substr(found.from, found.to - found.from)) || found.to - found.from > 15) return std::nullopt;
    found.table = std::stoull(std::string(text.substr(found.from, found.to - found.from)));
    return found;
}

XrefReading read_xref(std::string_view text, std::size_t base) {
    const auto damaged = [](std::size_t at, std::string what) {
        return XrefReading{std::nullopt, PdfDamage{at, std::move(what)}};
    };
    std::optional<XrefPointer> pointer = find_startxref(text);
    if (!pointer) return damaged(base + text.size(), "no offset after a last \"startxref\": the file is cut short");
    std::size_t eof = pointer->to;
    while (eof < text.size() && is_pdf_space(text[eof])) ++eof;
    if (text.compare(eof, 5, "%%EOF") != 0)
        return damaged(base + eof, "no %%EOF after startxref: the file is cut short");
    for (eof += 5; eof < text.size(); ++eof)
        if (!is_pdf_space(text[eof])) return damaged(base + eof, "bytes after the last %%EOF: an update cut short");
    CrossReference xref;
    xref.pointer = *pointer;
    // Only the three places are moved by `base`; the number in `table` is already an offset of the
    // file.
    xref.pointer.key += base;
    xref.pointer.from += base;
    xref.pointer.to += base;
    std::set<std::size_t> read;
    for (std::optional<std::size_t> next = pointer->table; next;) {
        // Each pass adds an offset not seen before or returns, so a /Prev loop cannot keep the
        // walk going.
        if (!read.insert(*next).second)
            return damaged(*next, "a /Prev that leads back to the section at " + offset_text(*next));
        SectionReading section = read_section(text, base, *next);
        if (section.damage) return {std::nullopt, std::move(section.damage)};
        next = section.section->prev;
        xref.sections.push_back(std::move(*section.section));
    }
    // A number listed in several sections is the newest's.
    std::vector<bool> known;
    for (const XrefSection& section : xref.sections)
        for (const XrefEntry& entry : section.entries) {
            // Each object takes bytes of its own: a number past the file's
            // length is no object's, and would size the table by it.
            if (entry.number > base + text.size())
                return damaged(entry.field, "object number " + std::to_string(entry.number) +
                                                " in a cross-reference section of a file of " +
                                                std::to_string(base + text.size()) + " bytes");
            // `known` and `offsets` grow together and keep one size, so a number inside one is
            // inside the other.
            if (known.size() <= entry.number) {
                known.resize(entry.number + 1, false);
                xref.offsets.resize(entry.number + 1, NONE);
            }
            // A free entry marks its number as known as well. If an update frees object 5 and the
            // first section has it in use at 900, the update is met first, and offsets[5] stays
            // NONE instead of falling back to 900.
            if (known[entry.number]) continue;
            known[entry.number] = true;
            if (entry.in_use) xref.offsets[entry.number] = entry.offset;
        }
    return {std::move(xref), std::nullopt};
}

std::optional<PdfObject> object_at(std::string_view text, std::size_t base, const std::vector<std::size_t>& offsets,
                                   std::size_t number) {
    if (number >= offsets.size() || offsets[number] == NONE || offsets[number] < base) return std::nullopt;
    const std::size_t at = offsets[number] - base;
    // integer_at gives nothing for a position past the text's end, so a table offset beyond the
    // file needs no check of its own.
    const auto n = integer_at(text, at);
    if (!n || n->first != number || n->second >= text.size() || text[n->second] != ' ') return std::nullopt;
    const auto generation = integer_at(text, n->second + 1);
    if (!generation || text.compare(generation->second, 4, " obj") != 0) return std::nullopt;
    const std::size_t from = generation->second + 4;
    // The nearer keyword ends the object. A find that fails gives npos, the greatest value, so the
    // minimum is npos only when both are absent.
    const std::size_t stop = std::min(text.find("stream", from), text.find("endobj", from));
    if (stop == std::string_view::npos) return std::nullopt;
    return PdfObject{base + from, text.substr(from, stop - from)};
}

StreamReading stream_of(std::string_view text, std::size_t base, const std::vector<std::size_t>& offsets,
                        std::size_t number) {
    const auto damaged = [](std::size_t at, std::string what) {
        return StreamReading{std::nullopt, PdfDamage{at, std::move(what)}};
    };
    const std::string object = "object " + std::to_string(number);
    const std::optional<PdfObject> found = object_at(text, base, offsets, number);
    const std::size_t offset = number < offsets.size() ? offsets[number] : NONE;
    if (!found)
        return offset == NONE
                   ? damaged(base, object + " is not in the cross-reference table")
                   : damaged(offset, object + " is not at " + offset_text(offset) + " where the table puts it");
    // object_at's text stops right before its keyword, so this is the position of "stream" or
    // "endobj".
    std::size_t data = found->at - base + found->text.size();
    // An object that ends with "endobj" is no stream and no damage: both fields stay empty.
    if (text.compare(data, 6, "stream") != 0) return {};
    data += 6;
    if (text.compare(data, 2, "\r\n") == 0) data += 2;
    else if (text.compare(data, 1, "\n") == 0) data += 1;
    else return damaged(base + data, object + "'s \"stream\" is not followed by its line end");
    PdfStream stream{found->text, base + data};
    const std::size_t length = value_of(stream.dict, "/Length");
    if (length == NONE) return damaged(found->at, object + " is a stream without a /Length");
    // The reference is tried first, because integer_at would read "12 0 R" as a length of 12.
    if (const auto ref = reference_at(stream.dict, length)) {
        const std::optional<PdfObject> held = object_at(text, base, offsets, ref->first);
        std::size_t at = 0;
        while (held && at < held->text.size() && is_pdf_space(held->text[at])) ++at;
        const auto n = held ? integer_at(held->text, at) : std::nullopt;
        // Only white space may follow the number. For a held text of "\n345\n", `at` is 1 and the
        // number ends at 4, which gives three digits and a length of 345.
        if (!n || std::any_of(held->text.begin() + static_cast<std::ptrdiff_t>(n->second), held->text.end(),
                              [](char c) { return !is_pdf_space(c); }))
            return damaged(found->at, object + "'s /Length names object " + std::to_string(ref->first) +
                                          ", which is no length");
        stream.length_at = held->at + at;
        stream.digits = n->second - at;
        stream.length = n->first;
    } else if (const auto n = integer_at(stream.dict, length)) {
        stream.length_at = found->at + length;
        stream.digits = n->second - length;
        stream.length = n->first;
    } else {
        return damaged(found->at + length, object + "'s /Length is no number");
    }
    // The data's line end before "endstream" is not counted in its length:
    // a length that takes it in, or leaves a byte out, is told.
    const std::string_view after =
        data + stream.length <= text.size() ? text.substr(data + stream.length, 11) : std::string_view{};
    // Eleven bytes hold the longest form, "\r\nendstream". A length that runs past the text leaves
    // `after` empty and fails here as well.
    if (!after.starts_with("\nendstream") && !after.starts_with("\r\nendstream") && !after.starts_with("\rendstream"))
        return damaged(stream.data, object + "'s stream does not end at its /Length of " +
                                        std::to_string(stream.length));
    return {stream, std::nullopt};
}

std::size_t value_of(std::string_view dict, std::string_view key) {
    for (std::size_t at = dict.find(key); at != std::string_view::npos; at = dict.find(key, at + 1)) {
        const std::size_t after = at + key.size();
        // The byte after the key must end its name, so a longer key is passed over: in "/Length1
        // 900 /Length 40" the search for /Length skips the first and returns 21, where "40"
        // begins.
        if (after < dict.size() && (is_pdf_space(dict[after]) || dict[after] == '/' || dict[after] == '[')) {
            std::size_t v = after;
            while (v < dict.size() && is_pdf_space(dict[v])) ++v;
            return v;
        }
    }
    return std::string_view::npos;
}

std::optional<std::pair<std::size_t, std::size_t>> integer_at(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // The limit on digits keeps std::stoull from throwing and lets callers add the value to an
    // offset without overflow.
    if (end == at || end - at > 15) return std::nullopt;
    return std::pair{static_cast<std::size_t>(std::stoull(std::string(text.substr(at, end - at)))), end};
}

std::optional<std::pair<std::size_t, std::size_t>> reference_at(std::string_view text, std::size_t at) {
    const auto n = integer_at(text, at);
    // "12 0 R" gives 12 and 6, the position after the R. In "12 /Filter" no second number follows,
    // so the result is empty and the caller can read a plain integer.
    if (!n || n->second >= text.size() || !is_pdf_space(text[n->second])) return std::nullopt;
    std::size_t g = n->second;
    while (g < text.size() && is_pdf_space(text[g])) ++g;
    const auto generation = integer_at(text, g);
    if (!generation) return std::nullopt;
    std::size_t r = generation->second;
    while (r < text.size() && is_pdf_space(text[r])) ++r;
    if (r >= text.size() || text[r] != 'R') return std::nullopt;
    return std::pair{n->first, r + 1};
}

std::vector<PdfDamage> file_damage(std::string_view file) {
    const XrefReading xref = read_xref(file);
    // Without a table no object can be looked up, so this one damage is the whole answer.
    if (!xref.table) return {*xref.damage};
    std::vector<PdfDamage> out;
    // The index is the object's number. The loop goes on past a damaged object, so each one can
    // add its own entry, in order of number.
    for (std::size_t n = 0; n < xref.table->offsets.size(); ++n)
        if (xref.table->offsets[n] != NONE)
            if (StreamReading s = stream_of(file, 0, xref.table->offsets, n); s.damage) out.push_back(*s.damage);
    return out;
}

}  // namespace kelvara::reports::pdf::file

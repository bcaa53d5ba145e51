/*
 * Finds, reads and rewrites the classic cross-reference table of a PDF held in memory, which gives
 * the byte offset of each object in use. The position read after the last "startxref" is what the
 * table functions take as `table`. One list of edits serves two ends: with_edits applies it to the
 * bytes, and moved_offset tells where an old offset lands afterwards. Nothing is shared between
 * calls, and a table not laid out as expected is answered with false or nullopt.
 */
#include "reports/pdf/pdf_xref.h"

#include <algorithm>

namespace kelvara::reports::pdf::detail {
namespace {

// Pads with leading zeros but never cuts: 1234 at width 10 gives "0000001234", while a longer
// number comes back at its full length, which move_xref_offsets tests for.
std::string padded(std::size_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

}  // namespace

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Adds up the growth of the edits that start before `offset`, in whatever order they come: with 4
// bytes at 100 replaced by 10, offset 500 becomes 506. An edit starting exactly at `offset` does
// not move it.
std::size_t moved_offset(std::size_t offset, const std::vector<ByteEdit>& edits) {
    long long to = static_cast<long long>(offset);
    for (const ByteEdit& e : edits)
        if (e.at < offset) to += static_cast<long long>(e.text.size()) - static_cast<long long>(e.length);
    return static_cast<std::size_t>(std::max(to, 0LL));
}

// Takes the last "startxref", since a PDF updated by appending holds an older one further up.
// `from` and `to` bound the digits, so a caller can replace the number in place.
std::optional<XrefPointer> find_startxref(std::string_view text) {
    XrefPointer found;
    found.key = text.rfind("startxref");
    if (found.key == std::string_view::npos) return std::nullopt;
    found.from = found.key + 9;
    while (found.from < text.size() && (text[found.from] == '\r' || text[found.from] == '\n' || text[found.from] == ' '))
        ++found.from;
    found.to = found.from;
    while (found.to < text.size() && text[found.to] >= '0' && text[found.to] <= '9') ++found.to;
    // At most 15 digits, so that std::stoull cannot overflow and throw.
    if (!all_digits(text.substr(found.from, found.to - found.from)) || found.to - found.from > 15) return std::nullopt;
    found.table = std::stoull(std::string(text.substr(found.from, found.to - found.from)));
    return found;
}

// Rewrites the entries in place, each at its old length, so `end` and later positions stay valid.
// On false, entries before the bad one may already be changed.
bool move_xref_offsets(std::string& text, std::size_t table, std::size_t end,
                       const std::function<std::size_t(std::size_t)>& move) {
    if (end > text.size() || table + 4 > end || text.compare(table, 4, "xref") != 0) return false;
    std::size_t at = table + 4;
    const auto skip_line_end = [&] {
        while (at < end && (text[at] == '\r' || text[at] == '\n')) ++at;
    };
    skip_line_end();
    // Each section: a line "first count", then `count` entries of twenty
    // bytes, "oooooooooo ggggg n" and its line end.
    while (at < end && text.compare(at, 7, "trailer") != 0) {
        const std::size_t eol = text.find('\n', at);
        if (eol == std::string::npos || eol > end) return false;
        const std::string_view header = std::string_view(text).substr(at, eol - at);
        const std::size_t space = header.find(' ');
        if (space == std::string_view::npos) return false;
        std::string_view count = header.substr(space + 1);
        while (count.ends_with('\r') || count.ends_with(' ')) count.remove_suffix(1);
        if (!all_digits(header.substr(0, space)) || !all_digits(count) || count.size() > 9) return false;
        at = eol + 1;
        for (std::size_t n = std::stoull(std::string(count)); n > 0; --n, at += 20) {
            if (at + 20 > end) return false;
            const std::string_view entry = std::string_view(text).substr(at, 20);
            if (!all_digits(entry.substr(0, 10)) || entry[10] != ' ' || !all_digits(entry.substr(11, 5)) ||
                entry[16] != ' ' || (entry[17] != 'n' && entry[17] != 'f'))
                return false;
            // A free entry's ten digits are the number of the next free object, not an offset, so
            // they stay.
            if (entry[17] != 'n') continue;
            const std::string new_offset = padded(move(std::stoull(std::string(entry.substr(0, 10)))), 10);
            // An offset above 9999999999 does not fit the fixed field and would shift all that
            // follows.
            if (new_offset.size() != 10) return false;
            text.replace(at, 10, new_offset);
        }
        skip_line_end();
    }
    return true;
}

// Indexed by object number, with npos for numbers that are free or not listed: a lone section "3
// 2" whose entries are in use gives five elements, the first three npos.
std::optional<std::vector<std::size_t>> xref_offsets(std::string_view text, std::size_t table) {
    const std::size_t end = text.find("trailer", table);
    // The search comes first: it fails for a `table` beyond the text, where compare would throw.
    if (end == std::string_view::npos || text.compare(table, 4, "xref") != 0) return std::nullopt;
    std::vector<std::size_t> offsets;
    std::size_t at = table + 4;
    const auto skip_line_end = [&] {
        while (at < end && (text[at] == '\r' || text[at] == '\n')) ++at;
    };
    skip_line_end();
    while (at < end) {
        const std::size_t eol = text.find('\n', at);
        if (eol == std::string_view::npos || eol > end) return std::nullopt;
        const std::string_view header = text.substr(at, eol - at);
        const std::size_t space = header.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        std::string_view count = header.substr(space + 1);
        while (count.ends_with('\r') || count.ends_with(' ')) count.remove_suffix(1);
        const std::string_view first = header.substr(0, space);
        if (!all_digits(first) || !all_digits(count) || first.size() > 9 || count.size() > 9) return std::nullopt;
        std::size_t number = std::stoull(std::string(first));
        at = eol + 1;
        for (std::size_t n = std::stoull(std::string(count)); n > 0; --n, at += 20, ++number) {
            if (at + 20 > end) return std::nullopt;
            const std::string_view entry = text.substr(at, 20);
            if (!all_digits(entry.substr(0, 10)) || entry[10] != ' ' || (entry[17] != 'n' && entry[17] != 'f'))
                return std::nullopt;
            if (offsets.size() <= number) offsets.resize(number + 1, std::string_view::npos);
            if (entry[17] == 'n') offsets[number] = std::stoull(std::string(entry.substr(0, 10)));
        }
        skip_line_end();
    }
    return offsets;
}

// `text` starts at `base` in the coordinates of the edits, which must be sorted, not overlap and
// lie within it. With base 100, "abcdef" and one byte at 102 replaced by "XY", the result is
// "abXYdef".
std::string with_edits(std::string_view text, std::size_t base, const std::vector<ByteEdit>& edits) {
    std::string out;
    std::size_t copied = 0;
    for (const ByteEdit& e : edits) {
        out.append(text.substr(copied, e.at - base - copied));
        out += e.text;
        copied = e.at - base + e.length;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace kelvara::reports::pdf::detail

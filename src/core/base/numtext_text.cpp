// Literal forms of texts and Values, and the UTF-8 reading they share with
// the number grammars.
#include <algorithm>
#include <iterator>
#include <string>

#include "core/base/numtext.h"
#include "core/base/errors.h"
#include "core/base/numtext_internal.h"
#include "core/base/utf8.h"

namespace kelvara::core {
namespace numtext_detail {
namespace {

struct Range {
    char32_t first, last;
};

// Code points above U+007F that a literal shows as an escape: controls,
// format characters, separators other than the blank, surrogates, private
// use, noncharacters and the large unassigned planes (Python's
// str.isprintable(), without the scattered unassigned points).
constexpr Range kUnprintable[] = {
    {0x0080, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},   {0xD800, 0xF8FF},
    {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0xFFFE, 0xFFFF},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0x1FFFE, 0x1FFFF}, {0x2FFFE, 0x2FFFF}, {0x3134B, 0xE00FF},
    {0xE01F0, 0x10FFFF},
};

bool is_printable(char32_t c) {
    if (c < 0x80) return c >= 0x20 && c < 0x7F;
    auto it = std::upper_bound(std::begin(kUnprintable), std::end(kUnprintable), c,
                               [](char32_t v, const Range& r) { return v < r.first; });
    return it == std::begin(kUnprintable) || c > std::prev(it)->last;
}

}  // namespace

bool is_unicode_space(char32_t c) {
    if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
    switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

}  // namespace numtext_detail

namespace {

void append_escape(std::string& out, const char* prefix, char32_t c, int hex_digits) {
    static const char kHex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (hex_digits - 1); shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
}

// The literal form's escape of one code point that is not shown as it
// stands, or false for one that is.
bool append_unprintable(std::string& out, char32_t c) {
    if (c == '\t') {
        out += "\\t";
    } else if (c == '\n') {
        out += "\\n";
    } else if (c == '\r') {
        out += "\\r";
    } else if (numtext_detail::is_printable(c)) {
        return false;
    } else if (c <= 0xFF) {
        append_escape(out, "\\x", c, 2);
    } else if (c <= 0xFFFF) {
        append_escape(out, "\\u", c, 4);
    } else {
        append_escape(out, "\\U", c, 8);
    }
    return true;
}

}  // namespace

std::string repr_text(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out(1, quote);
    for (std::size_t pos = 0; pos < text.size();) {
        const auto cp = decode_utf8(text, pos, TEXT_WITH_SURROGATES);
        const char32_t c = cp.value;
        if (c == static_cast<char32_t>(quote) || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (!append_unprintable(out, c)) {
            out.append(text.substr(pos, cp.size));
        }
        pos += cp.size;
    }
    out.push_back(quote);
    return out;
}

std::string shown_text(std::string_view text, bool keep_line_feeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto cp = decode_utf8(text, pos, TEXT_WITH_SURROGATES);
        if ((keep_line_feeds && cp.value == '\n') || !append_unprintable(out, cp.value))
            out.append(text.substr(pos, cp.size));
        pos += cp.size;
    }
    return out;
}

namespace {

// Lists and maps deeper than this are refused, as Python refuses them,
// rather than exhausting the call stack: values built in memory can nest
// without limit.
constexpr int kMaxReprDepth = 1000;

// Appends the literal form of v to out: one string for the whole value,
// so that a level of nesting costs the stack only this frame.
void repr_into(std::string& out, const Value& v, int depth) {
    if ((v.is_list() || v.is_map()) && ++depth > kMaxReprDepth)
        throw RecursionError("Too deeply nested (more than " + std::to_string(kMaxReprDepth) + " levels)");
    switch (v.kind()) {
    case Value::Kind::None: out += "None"; return;
    case Value::Kind::Bool: out += v.as_bool() ? "True" : "False"; return;
    case Value::Kind::Int: out += std::to_string(v.as_int()); return;
    case Value::Kind::BigInt: out += v.as_bigint().digits; return;
    case Value::Kind::Real: out += repr_float(v.as_real()); return;
    case Value::Kind::Text: out += repr_text(v.as_text()); return;
    case Value::Kind::List: {
        out += '[';
        bool first = true;
        for (const Value& item : v.as_list()) {
            if (!first) out += ", ";
            first = false;
            repr_into(out, item, depth);
        }
        out += ']';
        return;
    }
    case Value::Kind::Map: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : v.as_map()) {
            if (!first) out += ", ";
            first = false;
            out += repr_text(key);
            out += ": ";
            repr_into(out, item, depth);
        }
        out += '}';
        return;
    }
    }
}

}  // namespace

std::string repr(const Value& v) {
    std::string out;
    repr_into(out, v, 0);
    return out;
}

std::string str(const Value& v) {
    return v.is_text() ? v.as_text() : repr(v);
}

}  // namespace kelvara::core

// JSON reader: the grammar, values and error messages of Python's json.loads
// (its C scanner), with the positions it reports.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "core/base/json.h"
#include "core/base/utf8.h"

namespace kelvara::core {

JsonError::JsonError(const std::string& what, int line_, int column_, long pos_, Fault fault_)
    : ValueError(what + ": line " + std::to_string(line_) + " column " + std::to_string(column_) +
                 " (char " + std::to_string(pos_) + ")"),
      msg(what),
      line(line_),
      column(column_),
      pos(pos_),
      fault(fault_) {}

const char* JsonError::kind_name() const {
    switch (fault) {
        case Fault::NotUtf8: return "UnicodeDecodeError";
        case Fault::TooDeep: return "RecursionError";
        case Fault::DuplicateKey: return "ValueError";
        case Fault::Syntax: break;
    }
    return "JSONDecodeError";
}

bool JsonError::is_kind(std::string_view name) const {
    if (name == kind_name() || ValueError::is_kind(name)) return true;
    switch (fault) {
        case Fault::NotUtf8: return name == "UnicodeError";
        case Fault::TooDeep: return name == "RuntimeError";
        case Fault::DuplicateKey:
        case Fault::Syntax: break;
    }
    return false;
}

bool has_lone_surrogate(std::string_view text) {
    // 0xED never continues a sequence, so every ED A0..BF starts a surrogate.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xED &&
            (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0)
            return true;
    }
    return false;
}

namespace {

bool is_cont(unsigned char b) { return (b & 0xC0) == 0x80; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A parser over valid UTF-8. Indices are byte offsets; the structural
// characters are ASCII, so every offset it reports starts a character.
class Reader {
public:
    Reader(std::string_view s, JsonKeys keys, JsonListTaker* taker = nullptr)
        : s_(s), n_(s.size()), unique_(keys == JsonKeys::Unique), taker_(taker) {}

    Value document() {
        check_utf8();
        std::size_t i = skip_ws(0);
        Value v = scan(i);
        i = skip_ws(i);
        if (i != n_) fail("Extra data", i);
        return v;
    }

private:
    using Fault = JsonError::Fault;

    [[noreturn]] void fail(const std::string& what, std::size_t at, Fault fault = Fault::Syntax) const {
        // Python counts characters: skip continuation bytes.
        long pos = 0;
        int line = 1;
        long line_start = 0;
        for (std::size_t k = 0; k < at; ++k) {
            const auto c = static_cast<unsigned char>(s_[k]);
            if (is_cont(c)) continue;
            ++pos;
            if (c == '\n') {
                ++line;
                line_start = pos;
            }
        }
        throw JsonError(what, line, static_cast<int>(pos - line_start + 1), pos, fault);
    }

    void check_utf8() const {
        for (std::size_t i = 0; i < n_;) {
            const Utf8Char c = decode_utf8(s_, i);
            if (!c.ok()) {
                static constexpr char hex[] = "0123456789abcdef";
                const auto b = static_cast<unsigned char>(s_[i]);
                fail(std::string("Invalid UTF-8 byte 0x") + hex[b >> 4] + hex[b & 0xF], i, Fault::NotUtf8);
            }
            i += c.size;
        }
    }

    std::size_t skip_ws(std::size_t i) const {
        while (i < n_ && is_ws(s_[i])) ++i;
        return i;
    }

    bool word_at(std::size_t i, std::string_view w) const { return s_.substr(i, w.size()) == w; }

    // One value starting at i (no white space skipped); i moves past it.
    Value scan(std::size_t& i) {
        if (i >= n_) fail("Expecting value", i);
        switch (s_[i]) {
            case '"': return Value(string(i));
            case '{': return object(i);
            case '[': return array(i);
            case 'n':
                if (word_at(i, "null")) { i += 4; return Value(); }
                break;
            case 't':
                if (word_at(i, "true")) { i += 4; return Value(true); }
                break;
            case 'f':
                if (word_at(i, "false")) { i += 5; return Value(false); }
                break;
            case 'N':
                if (word_at(i, "NaN")) { i += 3; return Value(std::numeric_limits<double>::quiet_NaN()); }
                break;
            case 'I':
                if (word_at(i, "Infinity")) { i += 8; return Value(std::numeric_limits<double>::infinity()); }
                break;
            case '-':
                if (word_at(i, "-Infinity")) { i += 9; return Value(-std::numeric_limits<double>::infinity()); }
                break;
            default: break;
        }
        return number(i);
    }

    void enter(std::size_t at) {
        if (++depth_ > kMaxJsonDepth)
            fail("Too deeply nested (more than " + std::to_string(kMaxJsonDepth) + " levels)", at,
                 Fault::TooDeep);
    }

    // Whether the list being entered (already counted in depth_) is the
    // taker's: the value of the last key of its path, each key of which
    // was met one level deeper than the one before, from the top object.
    bool taker_list() const {
        return taker_ && matched_ == taker_->path.size() && depth_ == static_cast<int>(matched_) + 1;
    }

    Value array(std::size_t& i) {
        enter(i);
        const bool offered = taker_list();
        // The elements nested inside are never the taker's.
        if (offered) ++matched_;
        List items;
        std::size_t k = skip_ws(i + 1);
        if (k >= n_ || s_[k] != ']') {
            for (;;) {
                Value element = scan(k);
                if (offered && !taker_->refused) {
                    if (taker_->take(std::move(element))) ++taker_->taken;
                    else taker_->refused = true;
                }
                if (!offered || taker_->refused) items.push_back(std::move(element));
                k = skip_ws(k);
                if (k < n_ && s_[k] == ']') break;
                if (k >= n_ || s_[k] != ',') fail("Expecting ',' delimiter", k);
                k = skip_ws(k + 1);
            }
        }
        if (offered) --matched_;
        --depth_;
        i = k + 1;
        // A large file holds many short lists; the doubling growth would
        // leave up to half of each unused for as long as the value lives.
        items.shrink_to_fit();
        return Value(std::move(items));
    }

    Value object(std::size_t& i) {
        enter(i);
        // Filled in place, so that the map is never copied or moved.
        Value out{Map{}};
        Map& m = out.as_map();
        std::size_t k = skip_ws(i + 1);
        if (k >= n_ || s_[k] != '}') {
            for (;;) {
                if (k >= n_ || s_[k] != '"') fail("Expecting property name enclosed in double quotes", k);
                const std::size_t key_at = k;
                std::string key = string(k);
                if (unique_ && m.contains(key)) fail("Duplicate key " + quoted_key(key), key_at, Fault::DuplicateKey);
                k = skip_ws(k);
                if (k >= n_ || s_[k] != ':') fail("Expecting ':' delimiter", k);
                k = skip_ws(k + 1);
                // The key on the taker's path at this depth leads on to its list.
                const bool on_path = taker_ && matched_ < taker_->path.size() &&
                                     depth_ == static_cast<int>(matched_) + 1 && key == taker_->path[matched_];
                if (on_path) ++matched_;
                Value value = scan(k);
                if (on_path) --matched_;
                // A repeated key keeps its first place and takes the new value.
                m.set(std::move(key), std::move(value));
                k = skip_ws(k);
                if (k < n_ && s_[k] == '}') break;
                if (k >= n_ || s_[k] != ',') fail("Expecting ',' delimiter", k);
                k = skip_ws(k + 1);
            }
        }
        --depth_;
        i = k + 1;
        m.shrink_to_fit();
        return out;
    }

    // Four hex digits at s[at..at+4), or -1.
    long hex4(std::size_t at) const {
        long v = 0;
        for (std::size_t k = at; k < at + 4; ++k) {
            const int h = hex_value(s_[k]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        return v;
    }

    // The string whose opening quote is at i; i moves past the closing quote.
    // The bounds tests follow the C scanner so that the same faults get the
    // same message ("\u1234 at the very end is an invalid escape").
    std::string string(std::size_t& i) {
        const std::size_t begin = i;
        std::string out;
        std::size_t k = i + 1;
        for (;;) {
            std::size_t chunk = k;
            while (k < n_ && s_[k] != '"' && s_[k] != '\\') {
                if (static_cast<unsigned char>(s_[k]) < 0x20) fail("Invalid control character at", k);
                ++k;
            }
            if (k >= n_) fail("Unterminated string starting at", begin);
            out.append(s_.substr(chunk, k - chunk));
            if (s_[k] == '"') {
                i = k + 1;
                return out;
            }
            // A backslash.
            const std::size_t esc = k + 1;
            if (esc >= n_) fail("Unterminated string starting at", begin);
            const char c = s_[esc];
            if (c != 'u') {
                switch (c) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: fail("Invalid \\escape", k);
                }
                k = esc + 1;
                continue;
            }
            std::size_t end = esc + 5;  // past the four hex digits
            if (end >= n_) fail("Invalid \\uXXXX escape", esc);
            const long unit = hex4(esc + 1);
            if (unit < 0) fail("Invalid \\uXXXX escape", esc);
            std::uint32_t cp = static_cast<std::uint32_t>(unit);
            if (cp >= 0xD800 && cp <= 0xDBFF && end + 6 < n_ && s_[end] == '\\' && s_[end + 1] == 'u') {
                const long low = hex4(end + 2);
                if (low < 0) fail("Invalid \\uXXXX escape", end + 1);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
                    end += 6;
                }
            }
            append_utf8(out, cp);
            k = end;
        }
    }

    // A number by the grammar of the C scanner: what follows a valid prefix
    // (a lone ".", an "e" without digits) is left for the caller to refuse.
    Value number(std::size_t& i) {
        const std::size_t start = i;
        std::size_t k = i;
        if (s_[k] == '-') {
            ++k;
            if (k >= n_) fail("Expecting value", start);
        }
        if (s_[k] >= '1' && s_[k] <= '9') {
            ++k;
            while (k < n_ && is_digit(s_[k])) ++k;
        } else if (s_[k] == '0') {
            ++k;
        } else {
            fail("Expecting value", start);
        }
        const std::size_t int_end = k;
        bool is_real = false;
        long exp_value = 0;
        if (k + 1 < n_ && s_[k] == '.' && is_digit(s_[k + 1])) {
            is_real = true;
            k += 2;
            while (k < n_ && is_digit(s_[k])) ++k;
        }
        if (k + 1 < n_ && (s_[k] == 'e' || s_[k] == 'E')) {
            std::size_t e = k + 1;
            bool neg = false;
            if (e + 1 < n_ && (s_[e] == '-' || s_[e] == '+')) neg = s_[e++] == '-';
            const std::size_t digits = e;
            while (e < n_ && is_digit(s_[e])) {
                if (exp_value < 100000000) exp_value = exp_value * 10 + (s_[e] - '0');
                ++e;
            }
            if (e > digits) {
                is_real = true;
                k = e;
                if (neg) exp_value = -exp_value;
            }
        }
        i = k;
        const std::string_view text = s_.substr(start, k - start);
        if (!is_real) return integer(text);
        return real(text, start, int_end, exp_value);
    }

    static Value integer(std::string_view text) {
        std::int64_t v = 0;
        const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && p == text.data() + text.size()) return Value(static_cast<long long>(v));
        return Value(BigInt{std::string(text)});
    }

    Value real(std::string_view text, std::size_t start, std::size_t int_end, long exp10) const {
        double d = 0.0;
        const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        (void)p;
        if (ec == std::errc::result_out_of_range) {
            // from_chars leaves d alone: decide between overflow and
            // underflow from the decimal exponent of the leading digit.
            const bool negative = s_[start] == '-';
            std::size_t first = negative ? start + 1 : start;
            long lead = static_cast<long>(int_end - first) - 1;
            if (s_[first] == '0') {
                // 0.000ddd: the leading digit sits after the zeros.
                lead = -1;
                for (std::size_t k = first + 2; k < start + text.size() && s_[k] == '0'; ++k) --lead;
            }
            const bool overflow = lead + exp10 > 0;
            d = overflow ? std::numeric_limits<double>::infinity() : 0.0;
            if (negative) d = -d;
        }
        return Value(d);
    }

    // The key as the message shows it: in quotes, its control characters
    // escaped.
    static std::string quoted_key(const std::string& key) {
        std::string out = "'";
        for (const char c : key) {
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                out += std::string("\\x") + hex[(c >> 4) & 0xF] + hex[c & 0xF];
            } else {
                out += c;
            }
        }
        return out + "'";
    }

    std::string_view s_;
    std::size_t n_;
    bool unique_;
    JsonListTaker* taker_;
    // How many keys of the taker's path the values being read lie under.
    std::size_t matched_ = 0;
    int depth_ = 0;
};

}  // namespace

Value from_json(std::string_view text, JsonKeys keys) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return Reader(text, keys).document();
}

Value from_json(std::string_view text, JsonListTaker& taker) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return Reader(text, JsonKeys::Unique, &taker).document();
}

}  // namespace kelvara::core

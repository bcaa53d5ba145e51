// The one-pass reader of a snapshot in the form the writer makes. It reads
// the text straight into the typed report and gives up, leaving the text to
// the general reader, at the first thing that form does not hold: what it
// accepts the general reader reads to the same report, and everything else
// (faults, extra keys, other tag orders) keeps the general reader's
// handling and its messages.
#include <charconv>
#include <limits>

#include "core/base/utf8.h"
#include "reports/snapshot/report_snapshot_detail.h"

namespace kelvara::reports::detail {

namespace {

// The text is not in the writer's form; thrown and caught inside this file.
struct NotPlain {};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A number token: a whole number that fits 64 bits, or a real.
struct Number {
    bool whole = false;
    std::int64_t integer = 0;
    double real = 0.0;
};

class PlainReader {
public:
    explicit PlainReader(std::string_view s) : s_(s), n_(s.size()) {}

    std::pair<Report, std::string> document() {
        expect('{');
        Report report;
        std::string title;
        bool have_report = false;
        bool have_title = false;
        do {
            const std::string key = string_token();
            expect(':');
            if (key == "report" && !have_report) {
                have_report = true;
                report = sections();
            } else if (key == "title" && !have_title) {
                have_title = true;
                title = string_token();
            } else {
                throw NotPlain{};
            }
        } while (next_is(','));
        expect('}');
        skip_ws();
        if (i_ != n_ || !have_report) throw NotPlain{};
        return {std::move(report), std::move(title)};
    }

private:
    void skip_ws() {
        while (i_ < n_ && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }

    // The next character after white space, or '\0' at the end.
    char peek() {
        skip_ws();
        return i_ < n_ ? s_[i_] : '\0';
    }

    void expect(char c) {
        if (peek() != c) throw NotPlain{};
        ++i_;
    }

    bool next_is(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }

    // "[" items "]", each read by read_item after the "[" or a ",".
    template <typename ReadItem>
    void list(ReadItem read_item) {
        expect('[');
        if (next_is(']')) return;
        do read_item();
        while (next_is(','));
        expect(']');
    }

    // {"<tag>": and, after the caller reads the value, the closing brace.
    void open_tagged(std::string_view tag) {
        expect('{');
        if (string_token() != tag) throw NotPlain{};
        expect(':');
    }

    std::string string_token() {
        std::string out;
        string_into(out);
        return out;
    }

    // A string of ASCII characters and escapes, decoded as the general
    // reader decodes it; control characters, raw non-ASCII bytes and
    // faulty escapes are left to that reader.
    void string_into(std::string& out) {
        expect('"');
        for (;;) {
            const std::size_t chunk = i_;
            while (i_ < n_) {
                const auto c = static_cast<unsigned char>(s_[i_]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++i_;
            }
            if (i_ >= n_) throw NotPlain{};
            out.append(s_.data() + chunk, i_ - chunk);
            const char c = s_[i_];
            if (c == '"') {
                ++i_;
                return;
            }
            if (c != '\\' || i_ + 1 >= n_) throw NotPlain{};
            const char e = s_[i_ + 1];
            i_ += 2;
            switch (e) {
                case '"': out += '"'; continue;
                case '\\': out += '\\'; continue;
                case '/': out += '/'; continue;
                case 'b': out += '\b'; continue;
                case 'f': out += '\f'; continue;
                case 'n': out += '\n'; continue;
                case 'r': out += '\r'; continue;
                case 't': out += '\t'; continue;
                case 'u': break;
                default: throw NotPlain{};
            }
            std::uint32_t cp = hex4();
            // A high surrogate joins a low one that follows as an escape;
            // any other surrogate stays alone.
            if (cp >= 0xD800 && cp <= 0xDBFF && i_ + 1 < n_ && s_[i_] == '\\' && s_[i_ + 1] == 'u') {
                const std::size_t before = i_;
                i_ += 2;
                const std::uint32_t low = hex4();
                if (low >= 0xDC00 && low <= 0xDFFF)
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                else
                    i_ = before;
            }
            core::append_utf8(out, cp);
        }
    }

    // Four hex digits, with a character after them (the closing quote at
    // the least).
    std::uint32_t hex4() {
        if (i_ + 4 >= n_) throw NotPlain{};
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int h = hex_value(s_[i_ + k]);
            if (h < 0) throw NotPlain{};
            v = v * 16 + static_cast<std::uint32_t>(h);
        }
        i_ += 4;
        return v;
    }

    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }

    // A number token by the JSON grammar, or NaN, Infinity, -Infinity.
    // Whole numbers beyond 64 bits and reals beyond the range of a double
    // are left to the general reader.
    Number number() {
        skip_ws();
        Number out;
        if (word("NaN")) {
            out.real = std::numeric_limits<double>::quiet_NaN();
            return out;
        }
        if (word("Infinity")) {
            out.real = std::numeric_limits<double>::infinity();
            return out;
        }
        if (word("-Infinity")) {
            out.real = -std::numeric_limits<double>::infinity();
            return out;
        }
        const std::size_t start = i_;
        std::size_t k = i_;
        if (k < n_ && s_[k] == '-') ++k;
        if (k < n_ && s_[k] == '0') {
            ++k;
        } else if (k < n_ && s_[k] >= '1' && s_[k] <= '9') {
            while (k < n_ && is_digit(s_[k])) ++k;
        } else {
            throw NotPlain{};
        }
        bool whole = true;
        if (k + 1 < n_ && s_[k] == '.' && is_digit(s_[k + 1])) {
            whole = false;
            k += 2;
            while (k < n_ && is_digit(s_[k])) ++k;
        }
        if (k < n_ && (s_[k] == 'e' || s_[k] == 'E')) {
            std::size_t e = k + 1;
            if (e < n_ && (s_[e] == '-' || s_[e] == '+')) ++e;
            if (e >= n_ || !is_digit(s_[e])) throw NotPlain{};
            while (e < n_ && is_digit(s_[e])) ++e;
            whole = false;
            k = e;
        }
        const char* first = s_.data() + start;
        const char* last = s_.data() + k;
        out.whole = whole;
        const auto [end, ec] = whole ? std::from_chars(first, last, out.integer) : std::from_chars(first, last, out.real);
        if (ec != std::errc() || end != last) throw NotPlain{};
        i_ = k;
        return out;
    }

    Report sections() {
        Report report;
        list([&] {
            Section s;
            open_tagged("$t");
            expect('[');
            string_into(s.key);
            expect(',');
            string_into(s.title);
            expect(',');
            list([&] { s.blocks.push_back(block()); });
            expect(']');
            expect('}');
            report.push_back(std::move(s));
        });
        return report;
    }

    Block block() {
        open_tagged("$t");
        expect('[');
        const std::string kind = string_token();
        expect(',');
        Block out;
        if (kind == "p" || kind == "h") {
            std::string text = string_token();
            if (kind == "p")
                out = Paragraph{std::move(text)};
            else
                out = Heading{std::move(text)};
        } else if (kind == "table") {
            out = table();
        } else if (kind == "image") {
            Image image;
            string_into(image.caption);
            expect(',');
            open_tagged("$b");
            std::optional<std::vector<std::uint8_t>> png = base64_decode(string_token());
            if (!png) throw NotPlain{};
            image.png = std::move(*png);
            expect('}');
            out = std::move(image);
        } else {
            throw NotPlain{};
        }
        expect(']');
        expect('}');
        return out;
    }

    Table table() {
        Table t;
        string_into(t.title);
        expect(',');
        list([&] { t.headers.push_back(string_token()); });
        expect(',');
        std::size_t width = t.headers.size();
        list([&] {
            Row row;
            row.reserve(width);
            list([&] { row.push_back(cell()); });
            width = row.size();
            t.rows.push_back(std::move(row));
        });
        return t;
    }

    Cell cell() {
        switch (peek()) {
            case '"': {
                std::string text;
                string_into(text);
                return text;
            }
            case 'n':
                if (!word("null")) throw NotPlain{};
                return std::monostate{};
            case '{': {
                open_tagged("$n");
                expect('[');
                const Number raw = number();
                expect(',');
                Num num{raw.whole ? static_cast<double>(raw.integer) : raw.real, {}};
                string_into(num.text);
                expect(']');
                expect('}');
                return num;
            }
            default: {
                const Number n = number();
                if (n.whole) return n.integer;
                return n.real;
            }
        }
    }

    std::string_view s_;
    std::size_t n_;
    std::size_t i_ = 0;
};

}  // namespace

std::optional<std::pair<Report, std::string>> read_plain_snapshot(std::string_view text) {
    try {
        return PlainReader(text).document();
    } catch (const NotPlain&) {
        return std::nullopt;
    }
}

}  // namespace kelvara::reports::detail

// JSON writer: the text forms of Python's json.dumps, byte for byte.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/base/numtext.h"
#include "core/base/utf8.h"

namespace kelvara::core {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Where the writer puts its text: the text itself, or only its measure.
// The measure takes the same calls, so the two can never disagree.
struct TextMeasure {
    std::size_t bytes = 0;
    std::size_t line_feeds = 0;

    TextMeasure& operator+=(char c) {
        ++bytes;
        if (c == '\n') ++line_feeds;
        return *this;
    }
    // A separator chosen by the caller may hold line feeds; a text's own
    // are written escaped.
    TextMeasure& operator+=(std::string_view s) {
        bytes += s.size();
        line_feeds += static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
        return *this;
    }
    void append(std::string_view s) { bytes += s.size(); }
    void append(std::size_t n, char) { bytes += n; }
};

template <class Out>
void append_u_escape(Out& out, std::uint32_t unit) {
    out += "\\u";
    out += kHex[(unit >> 12) & 0xF];
    out += kHex[(unit >> 8) & 0xF];
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

template <class Out>
class Writer {
public:
    explicit Writer(const JsonWriteOptions& o, const JsonListSource* source = nullptr)
        : o_(o),
          source_(source),
          indented_(o.indent.has_value()),
          indent_(std::max(0, o.indent.value_or(0))),
          item_sep_(o.item_separator ? *o.item_separator : (indented_ ? "," : ", ")) {}

    Out take() { return std::move(out_); }
    void reserve(std::size_t n) { out_.reserve(n); }

    void value(const Value& v, int level) {
        switch (v.kind()) {
            case Value::Kind::None: out_ += "null"; break;
            case Value::Kind::Bool: out_ += v.as_bool() ? "true" : "false"; break;
            case Value::Kind::Int: out_ += std::to_string(v.as_int()); break;
            case Value::Kind::BigInt: out_ += v.as_bigint().digits; break;
            case Value::Kind::Real: real(v.as_real()); break;
            case Value::Kind::Text: text(v.as_text()); break;
            case Value::Kind::List: list(v.as_list(), level); break;
            case Value::Kind::Map: map(v.as_map(), level); break;
        }
    }

private:
    void real(double d) {
        if (std::isfinite(d)) {
            out_ += repr_float(d);
            return;
        }
        if (!o_.allow_nan) throw ValueError("Out of range float values are not JSON compliant");
        out_ += std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
    }

    void text(std::string_view s) {
        out_ += '"';
        for (std::size_t i = 0; i < s.size();) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c < 0x80) {
                ascii(c);
                ++i;
                continue;
            }
            // A byte that is no UTF-8 reads as its surrogate U+DC80..U+DCFF,
            // which is escaped like any lone surrogate.
            const Utf8Char ch = decode_utf8(s, i, TEXT_WITH_SURROGATES);
            const std::uint32_t cp = ch.value;
            const std::size_t n = ch.size;
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                append_u_escape(out_, cp);
            } else if (!o_.ensure_ascii) {
                out_.append(s.substr(i, n));
            } else if (cp >= 0x10000) {
                const std::uint32_t v = cp - 0x10000;
                append_u_escape(out_, 0xD800u | (v >> 10));
                append_u_escape(out_, 0xDC00u | (v & 0x3FFu));
            } else {
                append_u_escape(out_, cp);
            }
            i += n;
        }
        out_ += '"';
    }

    void ascii(unsigned char c) {
        switch (c) {
            case '"': out_ += "\\\""; return;
            case '\\': out_ += "\\\\"; return;
            case '\n': out_ += "\\n"; return;
            case '\r': out_ += "\\r"; return;
            case '\t': out_ += "\\t"; return;
            case '\b': out_ += "\\b"; return;
            case '\f': out_ += "\\f"; return;
            default: break;
        }
        // DEL counts as non-ASCII-printable only when escaping everything.
        if (c < 0x20 || (c == 0x7F && o_.ensure_ascii))
            append_u_escape(out_, c);
        else
            out_ += static_cast<char>(c);
    }

    void newline(int level) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent_) * static_cast<std::size_t>(level), ' ');
    }

    // Opens a member or element: the separator before all but the first,
    // then the line break of an indented layout.
    void item_start(bool first, int level) {
        if (!first) out_ += item_sep_;
        if (indented_) newline(level);
    }

    // Refuses a list or map nested deeper than the reader takes, as the
    // reader words it: what could not be read back is not written, and the
    // depth of this recursion stays bounded.
    static void enter(int level) {
        if (level >= kMaxJsonDepth)
            throw RecursionError("Too deeply nested (more than " + std::to_string(kMaxJsonDepth) +
                                 " levels)");
    }

    void list(const List& l, int level) {
        enter(level);
        if (l.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        bool first = true;
        for (const Value& item : l) {
            item_start(first, level + 1);
            first = false;
            value(item, level + 1);
        }
        if (indented_) newline(level);
        out_ += ']';
    }

    void map(const Map& m, int level) {
        enter(level);
        if (m.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        if (o_.sort_keys) {
            std::vector<const Map::Entry*> entries;
            entries.reserve(m.size());
            for (const auto& e : m) entries.push_back(&e);
            // Byte order of UTF-8 is code-point order.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const Map::Entry* a, const Map::Entry* b) { return a->first < b->first; });
            for (std::size_t i = 0; i < entries.size(); ++i) member(*entries[i], i == 0, level);
        } else {
            bool first = true;
            for (const auto& e : m) {
                member(e, first, level);
                first = false;
            }
        }
        if (indented_) newline(level);
        out_ += '}';
    }

    void member(const Map::Entry& e, bool first, int level) {
        item_start(first, level + 1);
        text(e.first);
        out_ += o_.key_separator;
        // The key on the source's path at this level leads on to its list.
        const bool on_path = source_ && matched_ < source_->path.size() && level == static_cast<int>(matched_) &&
                             e.first == source_->path[matched_];
        if (!on_path) {
            value(e.second, level + 1);
            return;
        }
        ++matched_;
        if (matched_ == source_->path.size() && e.second.is_list()) sourced_list(level + 1);
        else value(e.second, level + 1);
        --matched_;
    }

    // The source's list, written as list() writes one holding its elements.
    void sourced_list(int level) {
        enter(level);
        if (source_->count == 0) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        for (std::size_t i = 0; i < source_->count; ++i) {
            item_start(i == 0, level + 1);
            value(source_->element(i), level + 1);
        }
        if (indented_) newline(level);
        out_ += ']';
    }

    const JsonWriteOptions& o_;
    const JsonListSource* source_;
    // How many keys of the source's path the value being written lies under.
    std::size_t matched_ = 0;
    bool indented_;
    int indent_;
    std::string item_sep_;
    Out out_;
};

}  // namespace

std::string to_json(const Value& v, const JsonWriteOptions& opts) {
    Writer<std::string> w(opts);
    w.value(v, 0);
    return w.take();
}

JsonTextSize json_text_size(const Value& v, const JsonWriteOptions& opts) {
    Writer<TextMeasure> w(opts);
    w.value(v, 0);
    const TextMeasure m = w.take();
    return {m.bytes, m.line_feeds};
}

std::string to_json(const Value& v, const JsonWriteOptions& opts, const JsonListSource& source) {
    // A text of a list too large to be held as values is measured first:
    // grown by doubling, it would take up to three times its size at once.
    const std::size_t size = json_text_size(v, opts, source).bytes;
    Writer<std::string> w(opts, &source);
    w.reserve(size);
    w.value(v, 0);
    return w.take();
}

JsonTextSize json_text_size(const Value& v, const JsonWriteOptions& opts, const JsonListSource& source) {
    Writer<TextMeasure> w(opts, &source);
    w.value(v, 0);
    const TextMeasure m = w.take();
    return {m.bytes, m.line_feeds};
}

}  // namespace kelvara::core

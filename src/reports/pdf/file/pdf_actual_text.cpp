#include "reports/pdf/file/pdf_actual_text.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "reports/pdf/file/pdf_xref.h"

namespace kelvara::reports::pdf::file {
namespace {

// Where no text object follows.
constexpr std::size_t NO_TEXT_OBJECT = static_cast<std::size_t>(-1);
// The engine keeps a glyph's place in 1/64 of a unit and prints it with a
// few decimals: places within this of each other are the same.
constexpr double PLACE_SLACK = 0.02;
// What begins the marked content of one letter of a right-to-left run.
constexpr std::string_view RIGHT_TO_LEFT_LETTER_BEGIN = "/Span BMC\n";
// No page of a report decompresses to more than this.
constexpr std::size_t CONTENT_LIMIT = std::size_t{1} << 30;

std::optional<double> real_of(std::string_view token) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

// The tokens of `text` from `at` on, each with its place.
class Tokens {
public:
    Tokens(std::string_view text, std::size_t at, std::size_t end) : text_(text.substr(0, end)), at_(at) {}
    // The next token, empty at the end.
    std::string_view next() {
        while (at_ < text_.size() && is_pdf_space(text_[at_])) ++at_;
        from_ = at_;
        while (at_ < text_.size() && !is_pdf_space(text_[at_])) ++at_;
        return text_.substr(from_, at_ - from_);
    }
    std::size_t from() const { return from_; }  // where the last token begins
    std::size_t to() const { return at_; }      // and ends

private:
    std::string_view text_;
    std::size_t at_;
    std::size_t from_ = 0;
};

// A glyph that a text object shows: from its positioning operands to the
// end of its showing, its place in the painter's coordinates, its code.
struct Shown {
    std::size_t from = 0;
    std::size_t to = 0;
    double x = 0.0;
    double y = 0.0;
    std::string_view code;
};

// The glyphs that the text object [begin, end) shows under its first text
// matrix, as the engine writes them: "dx dy Td <code> Tj", each from the
// place of the one before. What follows anything else is not taken.
std::vector<Shown> shown_glyphs(std::string_view content, std::size_t begin, std::size_t end) {
    std::vector<Shown> out;
    Tokens tokens(content, begin, end);
    std::vector<std::string_view> operands;
    double m[6] = {1, 0, 0, 1, 0, 0};
    for (std::string_view t = tokens.next(); !t.empty(); t = tokens.next()) {
        if (t == "Tm") {
            if (operands.size() != 6) return {};
            for (std::size_t i = 0; i < 6; ++i) {
                const auto v = real_of(operands[i]);
                if (!v) return {};
                m[i] = *v;
            }
            break;
        }
        const char c = t.front();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '"') {
            // Only the font and the state before the matrix: no glyph shown
            // or placed yet.
            if (c == 'T' && t != "Tf" && t != "Tc" && t != "Tw" && t != "Tz" && t != "TL" && t != "Tr" && t != "Ts")
                return {};
            if (t == "ET" || c == '\'' || c == '"') return {};
            operands.clear();
            continue;
        }
        operands.push_back(t);
    }
    double tx = 0.0, ty = 0.0;
    for (;;) {
        const std::string_view dx = tokens.next();
        const std::size_t from = tokens.from();
        const auto x = real_of(dx);
        const auto y = real_of(tokens.next());
        if (!x || !y || tokens.next() != "Td") break;
        const std::string_view code = tokens.next();
        if (code.size() < 2 || code.front() != '<' || code.back() != '>' || tokens.next() != "Tj") break;
        tx += *x;
        ty += *y;
        out.push_back({from, tokens.to(), m[0] * tx + m[2] * ty + m[4], m[1] * tx + m[3] * ty + m[5], code});
    }
    return out;
}

// Whether the glyphs shown are the run's: as many, each at its place, and
// the same glyph wherever the run has the same glyph.
bool is_run(const std::vector<Shown>& shown, const TypedRun& run) {
    if (shown.empty() || shown.size() != run.glyphs.size() || run.places.size() != run.glyphs.size()) return false;
    std::map<unsigned, std::string_view> code_of;
    std::map<std::string_view, unsigned> glyph_of;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (std::abs(shown[i].x - run.places[i].first) > PLACE_SLACK ||
            std::abs(shown[i].y - run.places[i].second) > PLACE_SLACK)
            return false;
        const auto [code, new_code] = code_of.emplace(run.glyphs[i], shown[i].code);
        const auto [glyph, new_glyph] = glyph_of.emplace(shown[i].code, run.glyphs[i]);
        if (code->second != shown[i].code || glyph->second != run.glyphs[i] || new_code != new_glyph) return false;
    }
    return true;
}

// The words of a text, split at blanks, none empty.
std::vector<std::u16string_view> words_of(std::u16string_view text) {
    std::vector<std::u16string_view> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(u' ', at), text.size());
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// A word's characters from the last to the first, each surrogate pair kept.
std::u16string backwards(std::u16string_view word) {
    std::u16string out;
    for (std::size_t i = word.size(); i > 0;) {
        --i;
        if (i > 0 && word[i] >= 0xDC00 && word[i] <= 0xDFFF && word[i - 1] >= 0xD800 && word[i - 1] <= 0xDBFF) {
            out += word[i - 1];
            out += word[i];
            --i;
        } else {
            out += word[i];
        }
    }
    return out;
}

// Where the next text object from `at` begins: its "BT" at a line start.
std::size_t next_text_object(std::string_view content, std::size_t at) {
    for (;; ++at) {
        at = content.find("BT", at);
        if (at == std::string_view::npos) return NO_TEXT_OBJECT;
        const bool starts = at == 0 || content[at - 1] == '\n';
        if (starts && at + 2 < content.size() && is_pdf_space(content[at + 2])) return at;
    }
}

std::optional<std::size_t> reference(std::string_view dict, std::string_view key) {
    const std::size_t at = value_of(dict, key);
    if (at == std::string_view::npos) return std::nullopt;
    const auto ref = reference_at(dict, at);
    if (!ref) return std::nullopt;
    return ref->first;
}

// The page objects in order, from the root of the page tree the engine
// writes at the file's end: its kids, each a page.
std::vector<std::size_t> page_objects(std::string_view rest, std::size_t rest_at,
                                      const std::vector<std::size_t>& offsets) {
    for (std::size_t n = 1; n < offsets.size(); ++n) {
        const std::optional<PdfObject> object = object_at(rest, rest_at, offsets, n);
        if (!object || value_of(object->text, "/Parent") != std::string_view::npos) continue;
        const std::size_t type = value_of(object->text, "/Type");
        if (type == std::string_view::npos || object->text.compare(type, 6, "/Pages") != 0) continue;
        std::size_t at = value_of(object->text, "/Kids");
        if (at == std::string_view::npos || object->text[at] != '[') return {};
        std::vector<std::size_t> kids;
        for (++at;;) {
            while (at < object->text.size() && is_pdf_space(object->text[at])) ++at;
            if (at < object->text.size() && object->text[at] == ']') return kids;
            const auto kid = reference_at(object->text, at);
            if (!kid) return {};
            kids.push_back(kid->first);
            at = kid->second;
        }
    }
    return {};
}

// A page's content stream marked: its new data and its length's edit.
void mark_page(std::string_view rest, std::size_t rest_at, const std::vector<std::size_t>& offsets,
               std::size_t page_object, const std::vector<const TypedRun*>& runs, SpanEdits& out) {
    const std::optional<PdfObject> page = object_at(rest, rest_at, offsets, page_object);
    if (!page) return;
    const std::optional<std::size_t> contents = reference(page->text, "/Contents");
    if (!contents) return;
    const std::optional<PdfStream> stream = stream_of(rest, rest_at, offsets, *contents).stream;
    if (!stream) return;
    const std::string_view dict = stream->dict;
    const std::size_t filter = value_of(dict, "/Filter");
    const bool compressed = filter != std::string_view::npos;
    if (value_of(dict, "/DecodeParms") != std::string_view::npos ||
        (compressed && (dict.compare(filter, 12, "/FlateDecode") != 0 ||
                        (filter + 12 < dict.size() && !is_pdf_space(dict[filter + 12]) && dict[filter + 12] != '>'))))
        return;
    const std::string_view data = rest.substr(stream->data - rest_at, stream->length);
    std::optional<std::string> content = compressed ? inflated(data) : std::optional<std::string>(std::string(data));
    if (!content) return;
    const std::size_t before = content->size();
    const std::size_t marked = mark_runs(*content, runs);
    // A run found but left without its text may still have had its unseen
    // glyphs made invisible.
    if (marked == 0 && content->size() == before) return;
    const std::optional<std::string> written = compressed ? deflated(*content) : std::move(content);
    if (!written) return;
    out.edits.push_back({stream->data, stream->length, *written});
    out.edits.push_back({stream->length_at, stream->digits, std::to_string(written->size())});
    out.marked += marked;
}

}  // namespace

std::string actual_text_begin(std::u16string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out = "/Span <</ActualText <FEFF";
    for (const char16_t unit : text)
        for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 0xF];
    out += ">>> BDC\n";
    return out;
}

std::size_t mark_runs(std::string& content, const std::vector<const TypedRun*>& runs) {
    struct Insert {
        std::size_t at;
        std::string text;
    };
    std::vector<Insert> inserts;
    std::size_t marked = 0;
    std::size_t next = 0;  // the first run not found yet
    for (std::size_t at = next_text_object(content, 0), end = 0; at != NO_TEXT_OBJECT && next < runs.size();
         at = next_text_object(content, end + 1)) {
        end = content.find("\nET", at);
        if (end == std::string::npos) break;
        const std::vector<Shown> shown = shown_glyphs(content, at + 2, end + 1);
        // The runs come in the order drawn: one not found is passed over
        // once a later one is.
        for (std::size_t r = next; r < runs.size(); ++r) {
            const TypedRun& run = *runs[r];
            if (run.text.empty() || !is_run(shown, run)) continue;
            next = r + 1;
            // The mode is set inside the text object, and set back before
            // its end, so that it reaches no other text.
            if (run.unseen) inserts.push_back({at + 2, "\n3 Tr"});
            const auto after = [&](std::size_t g) {
                const std::size_t stop = shown[g].to;
                return stop < content.size() && content[stop] == '\n' ? stop + 1 : stop;
            };
            const auto end_span = [&](std::size_t g) {
                const std::size_t at = after(g);
                return Insert{at, at > shown[g].to ? "EMC\n" : "\nEMC\n"};
            };
            // A run from left to right reads as drawn: one span gives it
            // its text.
            if (!run.right_to_left) {
                inserts.push_back({shown.front().from, actual_text_begin(run.text)});
                inserts.push_back(end_span(shown.size() - 1));
                if (run.unseen) inserts.push_back({end + 1, "0 Tr\n"});
                ++marked;
                break;
            }
            // The groups of glyphs between blanks, in the order drawn. Each
            // group from the left is given the words from the last typed to
            // the first, as poppler reads a line of right-to-left words from
            // its right end: where the run stands in its order on the page,
            // each its own word; where it is laid out from its left end in
            // the order typed (see pdf_read_layer.h), the last word's letters
            // where the first word's glyphs are drawn, and so on.
            std::vector<std::pair<std::size_t, std::size_t>> groups;
            for (std::size_t g = 0; g < shown.size(); ++g) {
                if (run.glyphs[g] == run.blank) continue;
                if (groups.empty() || groups.back().second != g) groups.emplace_back(g, g + 1);
                else ++groups.back().second;
            }
            const std::vector<std::u16string_view> words = words_of(run.text);
            if (groups.empty() || groups.size() != words.size()) {
                if (run.unseen) inserts.push_back({end + 1, "0 Tr\n"});
                break;
            }
            inserts.push_back({shown.front().from, actual_text_begin(run.text)});
            for (std::size_t k = 0; k < groups.size(); ++k) {
                const std::u16string_view word = words[words.size() - 1 - k];
                inserts.push_back({shown[groups[k].first].from, actual_text_begin(backwards(word))});
                // pdf.js takes the glyphs in the order drawn, but turns round
                // every piece of right-to-left letters that it finds standing
                // together, and ends a piece at each marked content: each
                // letter drawn in the order typed is one of its own.
                for (std::size_t g = groups[k].first; run.in_typed_order && g < groups[k].second; ++g) {
                    inserts.push_back({shown[g].from, std::string(RIGHT_TO_LEFT_LETTER_BEGIN)});
                    inserts.push_back(end_span(g));
                }
                inserts.push_back(end_span(groups[k].second - 1));
            }
            inserts.push_back(end_span(shown.size() - 1));
            if (run.unseen) inserts.push_back({end + 1, "0 Tr\n"});
            ++marked;
            break;
        }
    }
    // Applied from the end, so that of two at one place the first listed
    // comes first.
    for (auto it = inserts.rbegin(); it != inserts.rend(); ++it) content.insert(it->at, it->text);
    return marked;
}

std::optional<std::string> inflated(std::string_view data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK && out.size() <= CONTENT_LIMIT) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    const bool whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

std::optional<std::string> deflated(std::string_view data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

SpanEdits span_edits(std::string_view rest, std::size_t rest_at, const std::vector<std::size_t>& offsets,
                     const std::vector<TypedRun>& runs) {
    SpanEdits out;
    if (runs.empty()) return out;
    const std::vector<std::size_t> pages = page_objects(rest, rest_at, offsets);
    std::map<std::size_t, std::vector<const TypedRun*>> by_page;
    for (const TypedRun& run : runs) by_page[run.page].push_back(&run);
    for (const auto& [page, on_page] : by_page)
        if (page >= 1 && page <= pages.size()) mark_page(rest, rest_at, offsets, pages[page - 1], on_page, out);
    std::sort(out.edits.begin(), out.edits.end(), [](const ByteEdit& a, const ByteEdit& b) { return a.at < b.at; });
    return out;
}

}  // namespace kelvara::reports::pdf::file

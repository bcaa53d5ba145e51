#include "reports/pdf/file/pdf_actual_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "reports/pdf/file/pdf_content_tokens.h"

namespace kelvara::reports::pdf::file {
namespace {

// The engine keeps a glyph's place in 1/64 of a unit and prints it with a
// few decimals: places within this of each other are the same.
constexpr double PLACE_SLACK = 0.02;
// What ends poppler's reading of right-to-left text (see TypedRun).
constexpr char16_t LEFT_TO_RIGHT_MARK = u'\u200E';
// What begins the marked content of one letter of a right-to-left run.
constexpr std::string_view RIGHT_TO_LEFT_LETTER_BEGIN = "/Span BMC\n";

// A glyph that a text object shows: from its positioning operands to the
// end of its showing, its place in the painter's coordinates, its code.
struct Shown {
    std::size_t from = 0;
    std::size_t to = 0;
    double x = 0.0;
    double y = 0.0;
    std::string_view code;
};

// The state a text object shows its glyphs in: its font's resource name
// and size, and how many of the painter's units one unit of text space is
// across.
struct TextState {
    std::string font;
    double size = 0.0;
    double scale = 1.0;
};

// The glyphs that the text object of tokens [begin, end) (after its "BT",
// before its "ET") shows under its first text matrix, as the engine writes
// them: "dx dy Td <code> Tj", each from the place of the one before. What
// follows anything else is not taken. `state`, where given, gets the state
// set before the matrix.
std::vector<Shown> shown_glyphs(const std::vector<ContentToken>& tokens, std::size_t begin, std::size_t end,
                                TextState* state = nullptr) {
    using Kind = ContentToken::Kind;
    std::vector<Shown> out;
    std::vector<const ContentToken*> operands;
    double m[6] = {1, 0, 0, 1, 0, 0};
    std::size_t k = begin;
    for (; k < end; ++k) {
        const ContentToken& t = tokens[k];
        if (t.is("Tm")) {
            if (operands.size() != 6) return {};
            for (std::size_t i = 0; i < 6; ++i) {
                if (operands[i]->kind != Kind::number) return {};
                m[i] = operands[i]->number;
            }
            ++k;
            break;
        }
        if (t.kind == Kind::operator_word) {
            // Only the font and the state before the matrix: no glyph shown
            // or placed yet.
            static constexpr std::string_view STATE[] = {"Tf", "Tc", "Tw", "Tz", "TL", "Tr", "Ts"};
            const bool sets_state = std::find(std::begin(STATE), std::end(STATE), t.text) != std::end(STATE);
            if ((t.text.front() == 'T' && !sets_state) || t.text == "'" || t.text == "\"") return {};
            if (state && t.is("Tf") && operands.size() == 2 && operands[0]->kind == Kind::name &&
                operands[1]->kind == Kind::number) {
                state->font = operands[0]->text;
                state->size = operands[1]->number;
            }
            operands.clear();
            continue;
        }
        operands.push_back(&t);
    }
    if (state) state->scale = m[0];
    double tx = 0.0, ty = 0.0;
    for (; k + 5 <= end; k += 5) {
        const ContentToken& dx = tokens[k];
        const ContentToken& dy = tokens[k + 1];
        const ContentToken& code = tokens[k + 3];
        if (dx.kind != Kind::number || dy.kind != Kind::number || !tokens[k + 2].is("Td") ||
            code.kind != Kind::string || code.text.size() < 2 || code.text.front() != '<' || !tokens[k + 4].is("Tj"))
            break;
        tx += dx.number;
        ty += dy.number;
        out.push_back({dx.from, tokens[k + 4].to, m[0] * tx + m[2] * ty + m[4], m[1] * tx + m[3] * ty + m[5],
                       code.text});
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

// Where the text after a glyph's showing begins: past the line feed that
// ends it, if one does.
std::size_t after_showing(const std::string& content, const Shown& glyph) {
    return glyph.to < content.size() && content[glyph.to] == '\n' ? glyph.to + 1 : glyph.to;
}

// A glyph's code as a number: the engine writes two bytes in hexadecimal.
std::optional<unsigned> code_of(std::string_view code) {
    if (code.size() < 3 || code.front() != '<' || code.back() != '>') return std::nullopt;
    unsigned value = 0;
    const auto read = std::from_chars(code.data() + 1, code.data() + code.size() - 1, value, 16);
    if (read.ec != std::errc() || read.ptr != code.data() + code.size() - 1) return std::nullopt;
    return value;
}

// A text object of a page, its glyphs and their state, and whether it
// holds marked content already.
struct TextObject {
    std::vector<Shown> glyphs;
    TextState state;
    bool marked = false;
};

// The text objects of a page's `tokens`, whose glyphs' codes are views of
// the tokens: they are read while the tokens stand.
std::vector<TextObject> text_objects(std::vector<ContentToken>&&) = delete;
std::vector<TextObject> text_objects(const std::vector<ContentToken>& tokens) {
    std::vector<TextObject> out;
    for (std::size_t bt = 0; bt < tokens.size(); ++bt) {
        if (!tokens[bt].is("BT")) continue;
        std::size_t et = bt + 1;
        bool marked = false;
        for (; et < tokens.size() && !tokens[et].is("ET"); ++et) marked = marked || tokens[et].is("BDC");
        if (et == tokens.size()) break;
        TextObject object;
        object.glyphs = shown_glyphs(tokens, bt + 1, et, &object.state);
        object.marked = marked;
        out.push_back(std::move(object));
        bt = et;
    }
    return out;
}

// Whether a glyph stands on a cell's line.
// Within a pixel of a baseline: the engine keeps places in 1/64.
constexpr double SAME_LINE = 1.0;

bool on_line(const Shown& glyph, const HeaderCell& cell) {
    return glyph.x >= cell.left && glyph.x < cell.right && std::abs(glyph.y - cell.baseline) < SAME_LINE;
}

// Where the last word of a cell's line stands: in which text object,
// from which glyph to which (past the last); none where it stands in more
// than one, or apart.
struct WordGlyphs {
    std::size_t object = 0;
    std::size_t first = 0;
    std::size_t last = 0;
};
std::optional<WordGlyphs> last_word_of(const std::vector<TextObject>& objects, const HeaderCell& cell) {
    std::optional<WordGlyphs> found;
    for (std::size_t o = 0; o < objects.size(); ++o)
        for (std::size_t g = 0; g < objects[o].glyphs.size(); ++g) {
            const Shown& glyph = objects[o].glyphs[g];
            if (!on_line(glyph, cell) || glyph.x < cell.last_word_left) continue;
            if (!found) found = WordGlyphs{o, g, g + 1};
            else if (found->object != o || found->last != g) return std::nullopt;
            else found->last = g + 1;
        }
    return found;
}

// Where the leftmost glyph of a cell's line stands, if it has one.
std::optional<double> leftmost_of(const std::vector<TextObject>& objects, const HeaderCell& cell) {
    std::optional<double> out;
    for (const TextObject& object : objects)
        for (const Shown& glyph : object.glyphs)
            if (on_line(glyph, cell) && (!out || glyph.x < *out)) out = glyph.x;
    return out;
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

std::size_t mark_runs(std::string& content, const std::vector<const TypedRun*>& runs,
                      std::vector<const TypedRun*>* wrapped) {
    struct Insert {
        std::size_t at;
        std::string text;
    };
    std::vector<Insert> inserts;
    std::size_t marked = 0;
    std::size_t next = 0;  // the first run not found yet
    const std::vector<ContentToken> tokens = content_tokens(content);
    for (std::size_t bt = 0; bt < tokens.size() && next < runs.size(); ++bt) {
        if (!tokens[bt].is("BT")) continue;
        std::size_t et = bt + 1;
        while (et < tokens.size() && !tokens[et].is("ET")) ++et;
        if (et == tokens.size()) break;
        // Where the mode is set after "BT", and set back before "ET".
        const std::size_t after_bt = tokens[bt].to;
        const std::size_t before_et = tokens[et].from;
        const std::vector<Shown> shown = shown_glyphs(tokens, bt + 1, et);
        bt = et;
        // The runs come in the order drawn: one not found is passed over
        // once a later one is.
        for (std::size_t r = next; r < runs.size(); ++r) {
            const TypedRun& run = *runs[r];
            if (run.text.empty() || !is_run(shown, run)) continue;
            next = r + 1;
            // The mode is set inside the text object, and set back before
            // its end, so that it reaches no other text.
            if (run.unseen) inserts.push_back({after_bt, "\n3 Tr"});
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
                if (run.unseen) inserts.push_back({before_et, "0 Tr\n"});
                ++marked;
                if (wrapped) wrapped->push_back(&run);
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
                if (run.unseen) inserts.push_back({before_et, "0 Tr\n"});
                break;
            }
            inserts.push_back({shown.front().from, actual_text_begin(run.text)});
            for (std::size_t k = 0; k < groups.size(); ++k) {
                const std::u16string_view word = words[words.size() - 1 - k];
                std::u16string letters = backwards(word);
                if (run.left_to_right_after && k + 1 == groups.size()) letters += LEFT_TO_RIGHT_MARK;
                inserts.push_back({shown[groups[k].first].from, actual_text_begin(letters)});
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
            if (run.unseen) inserts.push_back({before_et, "0 Tr\n"});
            ++marked;
            if (wrapped) wrapped->push_back(&run);
            break;
        }
    }
    // Applied from the end, so that of two at one place the first listed
    // comes first.
    for (auto it = inserts.rbegin(); it != inserts.rend(); ++it) content.insert(it->at, it->text);
    return marked;
}

std::size_t mark_header_cells(std::string& content, const std::vector<const HeaderCell*>& cells,
                              const GlyphWidth& width) {
    // What poppler puts between the words of a line and not between columns.
    constexpr double GAP_EM = 0.2;
    struct Insert {
        std::size_t at;
        std::string text;
    };
    // The glyphs' codes are views of the tokens' texts.
    const std::vector<ContentToken> tokens = content_tokens(content);
    const std::vector<TextObject> objects = text_objects(tokens);
    std::vector<std::optional<WordGlyphs>> found;
    for (const HeaderCell* cell : cells) found.push_back(last_word_of(objects, *cell));
    std::vector<Insert> inserts;
    std::size_t marked = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (!found[c] || cells[c]->last_word.empty() || objects[found[c]->object].marked) continue;
        const TextObject& object = objects[found[c]->object];
        const Shown& first = object.glyphs[found[c]->first];
        const Shown& last = object.glyphs[found[c]->last - 1];
        inserts.push_back({first.from, actual_text_begin(cells[c]->last_word)});
        // The spacing lengthens what the last glyph advances, which readers
        // take for its extent, to the next cell's text; the next glyph is
        // placed anew, and the spacing is set back before the span ends,
        // where poppler measures it.
        double spacing = 0.0;
        std::size_t next = c + 1;
        while (next < cells.size() && std::abs(cells[next]->baseline - cells[c]->baseline) >= SAME_LINE) ++next;
        const std::optional<unsigned> code = code_of(last.code);
        const std::optional<double> advance = code ? width(object.state.font, *code) : std::nullopt;
        const std::optional<double> start = next < cells.size() ? leftmost_of(objects, *cells[next]) : std::nullopt;
        if (start && advance && object.state.scale > 0.0) {
            const double em = object.state.size * object.state.scale;
            spacing = (*start - GAP_EM * em - last.x) / object.state.scale - *advance * object.state.size / 1000.0;
        }
        if (spacing > 0.0) {
            char number[32];
            // PDF writes no exponent.
            const auto written = std::to_chars(number, number + sizeof number, spacing, std::chars_format::fixed, 4);
            inserts.push_back({last.from, std::string(number, written.ptr) + " Tc\n"});
        }
        const std::size_t end = after_showing(content, last);
        const std::string close = spacing > 0.0 ? "0 Tc\nEMC\n" : "EMC\n";
        inserts.push_back({end, end > last.to ? close : "\n" + close});
        ++marked;
    }
    // Applied from the end; of two at one place the first listed comes first.
    std::stable_sort(inserts.begin(), inserts.end(), [](const Insert& a, const Insert& b) { return a.at < b.at; });
    for (auto it = inserts.rbegin(); it != inserts.rend(); ++it) content.insert(it->at, it->text);
    return marked;
}

}  // namespace kelvara::reports::pdf::file

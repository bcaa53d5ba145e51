#include "reports/pdf/file/pdf_actual_text.h"

#include <algorithm>
#include <cmath>
#include <map>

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

// The glyphs that the text object of tokens [begin, end) (after its "BT",
// before its "ET") shows under its first text matrix, as the engine writes
// them: "dx dy Td <code> Tj", each from the place of the one before. What
// follows anything else is not taken.
std::vector<Shown> shown_glyphs(const std::vector<ContentToken>& tokens, std::size_t begin, std::size_t end) {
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
            const bool state = std::find(std::begin(STATE), std::end(STATE), t.text) != std::end(STATE);
            if ((t.text.front() == 'T' && !state) || t.text == "'" || t.text == "\"") return {};
            operands.clear();
            continue;
        }
        operands.push_back(&t);
    }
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

}  // namespace kelvara::reports::pdf::file

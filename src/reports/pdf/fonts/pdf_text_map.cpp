#include "reports/pdf/fonts/pdf_text_map.h"

#include "reports/pdf/fonts/pdf_font_files.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kelvara::reports::pdf::fonts {
namespace {

bool same_hex(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string utf16_hex(char32_t c) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    const auto unit = [&](unsigned u) {
        for (int shift = 12; shift >= 0; shift -= 4) out += DIGITS[(u >> shift) & 0xF];
    };
    if (c > 0xFFFF) {
        unit(0xD800 + ((static_cast<unsigned>(c) - 0x10000) >> 10));
        unit(0xDC00 + ((static_cast<unsigned>(c) - 0x10000) & 0x3FF));
    } else {
        unit(static_cast<unsigned>(c));
    }
    return out;
}

// The code of a target of one UTF-16 unit.
std::optional<unsigned> code_of(std::string_view hex) {
    if (hex.size() != 4) return std::nullopt;
    unsigned code = 0;
    for (const char c : hex) {
        const int digit = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
                          : std::isxdigit(static_cast<unsigned char>(c)) ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                                                                          : -1;
        if (digit < 0) return std::nullopt;
        code = code * 16 + static_cast<unsigned>(digit);
    }
    return code;
}

// An Arabic letter's shaped form (initial, medial, final, isolated, or a
// ligature of such letters), which the engine names the glyph by, as the
// letters the user typed; nullopt for any other code.
std::optional<std::string> arabic_letters(unsigned code) {
    const bool presentation = (code >= 0xFB50 && code <= 0xFDFF) || (code >= 0xFE70 && code <= 0xFEFE);
    if (!presentation) return std::nullopt;
    switch (QChar::decompositionTag(code)) {
        case QChar::Initial:
        case QChar::Medial:
        case QChar::Final:
        case QChar::Isolated:
            break;
        default:
            return std::nullopt;
    }
    std::string out;
    for (const QChar unit : QChar::decomposition(code)) out += utf16_hex(unit.unicode());
    return out.empty() ? std::nullopt : std::optional<std::string>(std::move(out));
}

// What a glyph's target becomes: the characters the reader should see.
std::optional<std::string> mended_target(std::string_view hex, const StandIns& stand_ins) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> TABLE{{
        {"0009", "0020"},                  // tab: Qt's name for the space glyph
        {"FB00", "00660066"},              // ff
        {"FB01", "00660069"},              // fi
        {"FB02", "0066006C"},              // fl
        {"FB03", "006600660069"},          // ffi
        {"FB04", "00660066006C"},          // ffl
        {"FB05", "017F0074"},              // long s t
        {"FB06", "00730074"},              // st
    }};
    for (const auto& [from, to] : TABLE)
        if (same_hex(hex, from)) return std::string(to);
    const auto code = code_of(hex);
    if (!code) return std::nullopt;
    if (!stand_ins.empty())
        if (const auto it = stand_ins.find(static_cast<char16_t>(*code)); it != stand_ins.end())
            return utf16_hex(it->second);
    if (auto letters = arabic_letters(*code)) return letters;
    if (const char32_t ideograph = ideograph_of_radical(*code); ideograph != 0) return utf16_hex(ideograph);
    return std::nullopt;
}

// The number of glyphs of a range line `<first> <last> ...`, 0 where the
// two are not plain codes.
unsigned range_size(const std::vector<std::string>& tokens) {
    if (tokens.size() < 2) return 0;
    const auto first = code_of(tokens[0]), last = code_of(tokens[1]);
    if (!first || !last || *last < *first) return 0;
    return *last - *first + 1;
}

// One line of a bfrange or bfchar block, as its tokens: hexadecimal
// strings without their angle brackets, and "[" and "]".
struct MapLine {
    std::size_t begin = 0;  // where the line's text starts in the map
    std::size_t end = 0;    // its end, before the line break
    std::vector<std::string> tokens;
    bool hex_at(std::size_t i) const { return i < tokens.size() && tokens[i] != "[" && tokens[i] != "]"; }
    bool changed = false;
};

std::optional<std::vector<std::string>> tokens_of(std::string_view line) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '[' || c == ']') {
            out.emplace_back(1, c);
            ++i;
        } else if (c == '<') {
            const std::size_t close = line.find('>', i);
            if (close == std::string_view::npos) return std::nullopt;
            out.emplace_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            return std::nullopt;  // a form the engine does not write: left alone
        }
    }
    return out;
}

// Replaces the line's targets; whether any changed. In a range the targets
// follow the two source codes: one code for a range of one glyph, or a
// list. A longer range with one target counts on from it: left as it is,
// unless it counts through stand-ins, when it becomes a list.
bool mend_targets(MapLine& line, bool is_range, const StandIns& stand_ins) {
    std::size_t first = is_range ? 2 : 1;
    if (is_range && !line.hex_at(first) && !(first < line.tokens.size() && line.tokens[first] == "[")) return false;
    if (is_range && line.hex_at(first) && !same_hex(line.tokens[0], line.tokens[1])) {
        const unsigned n = range_size(line.tokens);
        const auto start = code_of(line.tokens[first]);
        if (n == 0 || !start || line.tokens.size() != 3) return false;
        std::vector<std::string> list{line.tokens[0], line.tokens[1], "["};
        bool any = false;
        for (unsigned i = 0; i < n; ++i) {
            const std::string code = utf16_hex(*start + i);
            const auto to = mended_target(code, stand_ins);
            any = any || (to && stand_ins.count(static_cast<char16_t>(*start + i)) > 0);
            list.push_back(to ? *to : code);
        }
        if (!any) return false;
        list.emplace_back("]");
        line.tokens = std::move(list);
        return true;
    }
    bool changed = false;
    for (std::size_t i = first; i < line.tokens.size(); ++i) {
        if (!line.hex_at(i)) continue;
        if (auto to = mended_target(line.tokens[i], stand_ins)) {
            line.tokens[i] = std::move(*to);
            changed = true;
        }
    }
    return changed;
}

std::string render(const MapLine& line) {
    std::string out;
    for (std::size_t i = 0; i < line.tokens.size(); ++i) {
        const std::string& t = line.tokens[i];
        if (i > 0 && t != "]" && line.tokens[i - 1] != "[") out += ' ';
        if (t == "[" || t == "]") out += t;
        else out += "<" + t + ">";
    }
    return out;
}

// Calls visit(text, begin, end, range) for each mapping line of the map's
// bfrange and bfchar blocks, begin and end bounding the line in the map;
// stops at the first visit that answers false, and says whether none did.
template <class Visit>
bool for_each_mapping_line(std::string_view cmap, Visit visit) {
    enum class Block { None, Range, Char } block = Block::None;
    for (std::size_t at = 0; at < cmap.size();) {
        std::size_t eol = cmap.find('\n', at);
        if (eol == std::string_view::npos) eol = cmap.size();
        const std::string_view text = cmap.substr(at, eol - at);
        if (text.ends_with("beginbfrange")) {
            block = Block::Range;
        } else if (text.ends_with("beginbfchar")) {
            block = Block::Char;
        } else if (text == "endbfrange" || text == "endbfchar") {
            block = Block::None;
        } else if (block != Block::None && !visit(text, at, eol, block == Block::Range)) {
            return false;
        }
        at = eol + 1;
    }
    return true;
}

}  // namespace

char32_t ideograph_of_radical(char32_t code) {
    if (code < 0x2E80 || code > 0x2FDF || QChar::decompositionTag(code) != QChar::Compat) return 0;
    const QString ideograph = QChar::decomposition(code);
    const QList<uint> one = ideograph.toUcs4();
    return one.size() == 1 ? static_cast<char32_t>(one.front()) : 0;
}

bool is_unicode_map(std::string_view bytes) {
    return bytes.starts_with(UNICODE_MAP_START) && bytes.find(UNICODE_MAP_END) != std::string_view::npos;
}

bool unicode_map_needs_mending(std::string_view cmap, const StandIns& stand_ins) {
    const auto clean = [&stand_ins](std::string_view text, std::size_t, std::size_t, bool range) {
        const auto tokens = tokens_of(text);
        if (!tokens) return false;  // a line not understood may hide one
        for (std::size_t i = range ? 2 : 1; i < tokens->size(); ++i)
            if ((*tokens)[i] != "[" && (*tokens)[i] != "]" && mended_target((*tokens)[i], stand_ins)) return false;
        // A range counting on from its one target may count through
        // stand-ins.
        if (const unsigned n = range ? range_size(*tokens) : 0; n > 1 && tokens->size() == 3 && !stand_ins.empty())
            if (const auto start = code_of((*tokens)[2]))
                for (unsigned k = 0; k < n; ++k)
                    if (stand_ins.count(static_cast<char16_t>(*start + k)) > 0) return false;
        return true;
    };
    return !for_each_mapping_line(cmap, clean);
}

namespace {

struct MendedLines {
    std::vector<MapLine> lines;
    bool any = false;
};

std::optional<MendedLines> mended_lines(std::string_view cmap, const StandIns& stand_ins) {
    if (!is_unicode_map(cmap)) return std::nullopt;
    MendedLines out;
    const auto mend = [&](std::string_view text, std::size_t begin, std::size_t end, bool range) {
        auto tokens = tokens_of(text);
        if (!tokens) return false;
        MapLine line{begin, end, std::move(*tokens)};
        line.changed = mend_targets(line, range, stand_ins);
        out.any = out.any || line.changed;
        out.lines.push_back(std::move(line));
        return true;
    };
    if (!for_each_mapping_line(cmap, mend) || !out.any) return std::nullopt;
    return out;
}

std::string rendered(std::string_view cmap, const std::vector<MapLine>& lines) {
    std::string out;
    out.reserve(cmap.size());
    std::size_t copied = 0;
    for (const MapLine& line : lines) {
        if (!line.changed) continue;
        out.append(cmap.substr(copied, line.begin - copied));
        out += render(line);
        copied = line.end;
    }
    out.append(cmap.substr(copied));
    return out;
}

}  // namespace

std::optional<std::string> grown_unicode_map(std::string_view cmap, const StandIns& stand_ins) {
    auto mended = mended_lines(cmap, stand_ins);
    if (!mended) return std::nullopt;
    return rendered(cmap, mended->lines);
}

namespace {

// The target of the k-th glyph of a range that counts on from `start`: its
// last UTF-16 unit counted on; nullopt where the target is not hexadecimal
// units.
std::optional<std::string> counted_on(const std::string& start, unsigned k) {
    if (start.empty() || start.size() % 4 != 0) return std::nullopt;
    const auto last = code_of(std::string_view(start).substr(start.size() - 4));
    if (!last || !code_of(std::string_view(start).substr(0, 4))) return std::nullopt;
    std::string out = start.substr(0, start.size() - 4) + utf16_hex((*last + k) & 0xFFFF);
    return out;
}

// Where the first mapping block begins and the last one ends (past its
// line break), or nullopt for a map without one.
std::optional<std::pair<std::size_t, std::size_t>> mapping_blocks(std::string_view cmap) {
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t at = 0; at < cmap.size();) {
        std::size_t eol = cmap.find('\n', at);
        if (eol == std::string_view::npos) eol = cmap.size();
        const std::string_view text = cmap.substr(at, eol - at);
        if (!first && (text.ends_with("beginbfrange") || text.ends_with("beginbfchar"))) first = at;
        if (first && (text == "endbfrange" || text == "endbfchar")) last = std::min(eol + 1, cmap.size());
        at = eol + 1;
    }
    if (!first || last <= *first) return std::nullopt;
    return std::pair{*first, last};
}

}  // namespace

std::optional<std::string> single_code_unicode_map(std::string_view cmap, const StandIns& stand_ins) {
    if (!is_unicode_map(cmap)) return std::nullopt;
    const auto blocks = mapping_blocks(cmap);
    if (!blocks) return std::nullopt;
    std::vector<std::pair<unsigned, std::string>> entries;
    const auto add = [&](unsigned glyph, const std::string& target) {
        auto to = mended_target(target, stand_ins);
        entries.emplace_back(glyph, to ? std::move(*to) : target);
    };
    const auto take = [&](std::string_view text, std::size_t, std::size_t, bool range) {
        const auto tokens = tokens_of(text);
        if (!tokens) return false;
        if (tokens->empty()) return true;  // a blank line
        const auto first = code_of((*tokens)[0]);
        if (!first) return false;
        if (!range) {
            if (tokens->size() != 2 || (*tokens)[1] == "[" || (*tokens)[1] == "]") return false;
            add(*first, (*tokens)[1]);
            return true;
        }
        const unsigned n = range_size(*tokens);
        if (n == 0 || tokens->size() < 3) return false;
        if ((*tokens)[2] == "[") {
            if (tokens->size() != n + 4 || tokens->back() != "]") return false;
            for (unsigned k = 0; k < n; ++k) {
                const std::string& target = (*tokens)[3 + k];
                if (target == "[" || target == "]") return false;
                add(*first + k, target);
            }
            return true;
        }
        if (tokens->size() != 3 || (*tokens)[2] == "]") return false;
        for (unsigned k = 0; k < n; ++k) {
            const auto target = counted_on((*tokens)[2], k);
            if (!target) return false;
            add(*first + k, *target);
        }
        return true;
    };
    if (!for_each_mapping_line(cmap, take)) return std::nullopt;
    std::string out(cmap.substr(0, blocks->first));
    // A block holds at most a hundred mappings.
    for (std::size_t from = 0; from < entries.size(); from += 100) {
        const std::size_t to = std::min(entries.size(), from + 100);
        out += std::to_string(to - from) + " beginbfchar\n";
        for (std::size_t i = from; i < to; ++i) out += "<" + utf16_hex(entries[i].first) + "> <" + entries[i].second + ">\n";
        out += "endbfchar\n";
    }
    out += cmap.substr(blocks->second);
    return out;
}

bool has_glyph_ranges(std::string_view cmap) {
    const auto single = [](std::string_view text, std::size_t, std::size_t, bool range) {
        if (!range) return true;
        const auto tokens = tokens_of(text);
        return tokens && (tokens->empty() || range_size(*tokens) == 1);
    };
    return !for_each_mapping_line(cmap, single);
}

std::optional<std::set<unsigned>> mapped_glyphs(std::string_view cmap) {
    std::set<unsigned> out;
    const auto add = [&out](std::string_view text, std::size_t, std::size_t, bool range) {
        const auto tokens = tokens_of(text);
        if (!tokens || tokens->empty()) return false;
        const auto first = code_of((*tokens)[0]);
        if (!first) return false;
        const unsigned n = range ? range_size(*tokens) : 1;
        if (n == 0) return false;
        for (unsigned k = 0; k < n; ++k) out.insert(*first + k);
        return true;
    };
    if (!for_each_mapping_line(cmap, add)) return std::nullopt;
    return out;
}

std::string with_unicode_entries(std::string_view cmap, const std::vector<std::pair<unsigned, char32_t>>& entries) {
    const std::size_t end = cmap.find(UNICODE_MAP_END);
    if (entries.empty() || end == std::string_view::npos) return std::string(cmap);
    std::string blocks;
    // A block holds at most a hundred mappings.
    for (std::size_t from = 0; from < entries.size(); from += 100) {
        const std::size_t to = std::min(entries.size(), from + 100);
        blocks += std::to_string(to - from) + " beginbfchar\n";
        for (std::size_t i = from; i < to; ++i)
            blocks += "<" + utf16_hex(entries[i].first) + "> <" + utf16_hex(entries[i].second) + ">\n";
        blocks += "endbfchar\n";
    }
    return std::string(cmap.substr(0, end)) + blocks + std::string(cmap.substr(end));
}

namespace {

// The map with a mapping for each glyph of the font file that it leaves
// out and that is the glyph of one drawn character.
std::string with_drawn_glyphs(std::string_view map, std::string_view font, const DrawnOutlines& drawn) {
    const auto keys = outline_keys(font);
    const auto mapped = mapped_glyphs(map);
    if (!keys || !mapped) return std::string(map);
    std::vector<std::pair<unsigned, char32_t>> entries;
    for (unsigned g = 1; g < keys->size(); ++g) {
        if (mapped->count(g) > 0 || (*keys)[g].empty()) continue;
        if (const char32_t c = drawn_character(drawn, (*keys)[g]); c != 0) entries.emplace_back(g, c);
    }
    return with_unicode_entries(map, entries);
}

}  // namespace

MendedMap mended_unicode_map(std::string_view map, std::string_view font_file, const StandIns& stand_ins,
                             const DrawnOutlines& drawn) {
    // The font's file comes with its map: the glyphs it has of characters
    // above U+FFFF join the map.
    const std::string whole =
        drawn.empty() || font_file.empty() ? std::string(map) : with_drawn_glyphs(map, font_file, drawn);
    // Written a glyph a line, which every reader reads alike; else mended
    // in the lines it came in.
    std::optional<std::string> out = single_code_unicode_map(whole, stand_ins);
    if (!out) out = grown_unicode_map(whole, stand_ins);
    std::string text = out ? std::move(*out) : whole;
    const bool mended = !unicode_map_needs_mending(text, stand_ins);
    return {std::move(text), mended};
}

}  // namespace kelvara::reports::pdf::fonts

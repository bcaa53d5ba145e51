#include "reports/pdf/pdf_text_map.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kelvara::reports::pdf::detail {
namespace {

bool same_hex(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// What a glyph's target becomes: the characters the reader should see.
std::optional<std::string_view> mended_target(std::string_view hex) {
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
        if (same_hex(hex, from)) return to;
    return std::nullopt;
}

// One line of a bfrange or bfchar block, as its tokens: hexadecimal
// strings without their angle brackets, and "[" and "]".
struct MapLine {
    std::size_t begin = 0;  // where the line's text starts in the map
    std::size_t end = 0;    // its end, before the line break
    std::vector<std::string> tokens;
    bool hex_at(std::size_t i) const { return i < tokens.size() && tokens[i] != "[" && tokens[i] != "]"; }
    bool changed = false;
    bool compact = false;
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
// follow the two source codes: one code for a range of one glyph (a longer
// range with one target counts on from it and is left), or a list.
bool mend_targets(MapLine& line, bool is_range) {
    std::size_t first = is_range ? 2 : 1;
    if (is_range && !line.hex_at(first) && !(first < line.tokens.size() && line.tokens[first] == "[")) return false;
    if (is_range && line.hex_at(first) && !same_hex(line.tokens[0], line.tokens[1])) return false;
    bool changed = false;
    for (std::size_t i = first; i < line.tokens.size(); ++i) {
        if (!line.hex_at(i)) continue;
        if (const auto to = mended_target(line.tokens[i])) {
            line.tokens[i] = std::string(*to);
            changed = true;
        }
    }
    return changed;
}

std::string render(const MapLine& line) {
    std::string out;
    for (std::size_t i = 0; i < line.tokens.size(); ++i) {
        const std::string& t = line.tokens[i];
        // Hexadecimal strings and brackets delimit themselves; the spaces
        // between them are only for the eye.
        if (i > 0 && !line.compact && t != "]" && line.tokens[i - 1] != "[") out += ' ';
        if (t == "[" || t == "]") out += t;
        else out += "<" + t + ">";
    }
    return out;
}

}  // namespace

bool is_unicode_map(std::string_view bytes) {
    return bytes.starts_with(UNICODE_MAP_START) && bytes.find(UNICODE_MAP_END) != std::string_view::npos;
}

bool unicode_map_needs_mending(std::string_view cmap) {
    bool range = false, inside = false;
    for (std::size_t at = 0; at < cmap.size();) {
        std::size_t eol = cmap.find('\n', at);
        if (eol == std::string_view::npos) eol = cmap.size();
        const std::string_view text = cmap.substr(at, eol - at);
        at = eol + 1;
        if (text.ends_with("beginbfrange") || text.ends_with("beginbfchar")) {
            inside = true;
            range = text.ends_with("beginbfrange");
        } else if (text == "endbfrange" || text == "endbfchar") {
            inside = false;
        } else if (inside) {
            const auto tokens = tokens_of(text);
            if (!tokens) return true;  // a line not understood may hide one
            for (std::size_t i = range ? 2 : 1; i < tokens->size(); ++i)
                if ((*tokens)[i] != "[" && (*tokens)[i] != "]" && mended_target((*tokens)[i])) return true;
        }
    }
    return false;
}

bool mend_unicode_map(std::string& cmap) {
    if (!is_unicode_map(cmap)) return false;
    std::vector<MapLine> lines;
    enum class Block { None, Range, Char } block = Block::None;
    bool any = false;
    for (std::size_t at = 0; at < cmap.size();) {
        std::size_t eol = cmap.find('\n', at);
        if (eol == std::string::npos) eol = cmap.size();
        const std::string_view text(cmap.data() + at, eol - at);
        if (text.ends_with("beginbfrange")) {
            block = Block::Range;
        } else if (text.ends_with("beginbfchar")) {
            block = Block::Char;
        } else if (text == "endbfrange" || text == "endbfchar") {
            block = Block::None;
        } else if (block != Block::None) {
            auto tokens = tokens_of(text);
            if (!tokens) return false;
            MapLine line{at, eol, std::move(*tokens)};
            line.changed = mend_targets(line, block == Block::Range);
            any = any || line.changed;
            lines.push_back(std::move(line));
        }
        at = eol + 1;
    }
    if (!any) return false;
    const auto total = [&] {
        std::size_t size = cmap.size();
        for (const MapLine& line : lines)
            if (line.changed || line.compact) size = size - (line.end - line.begin) + render(line).size();
        return size;
    };
    // Room is made by writing lines without their spaces: the changed ones
    // first, then the others.
    for (int pass = 0; pass < 2 && total() > cmap.size(); ++pass)
        for (MapLine& line : lines) {
            if (total() <= cmap.size()) break;
            if ((pass == 0) == line.changed && !line.compact) line.compact = true;
        }
    if (total() > cmap.size()) return false;
    std::string out;
    out.reserve(cmap.size());
    std::size_t copied = 0;
    for (const MapLine& line : lines) {
        if (!line.changed && !line.compact) continue;
        out.append(cmap, copied, line.begin - copied);
        out += render(line);
        copied = line.end;
    }
    out.append(cmap, copied, std::string::npos);
    // What the mending saved is given back as blanks at the end of the last
    // mapping line, where a reader skips them.
    const std::size_t pad = cmap.size() - out.size();
    out.insert(out.size() - (cmap.size() - lines.back().end), pad, ' ');
    cmap = std::move(out);
    return true;
}

}  // namespace kelvara::reports::pdf::detail

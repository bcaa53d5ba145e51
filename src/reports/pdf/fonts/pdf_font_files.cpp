/*
 * Reduces the glyphs of a TrueType file to keys and looks characters up by them. outline_keys
 * finds the tables by tag, cuts the glyph data apart at the loca offsets and hands each piece to
 * glyph_key, then appends the advance; drawn_character takes such a key and searches the map of
 * known outlines. Nothing is kept between calls, and sizes are tested before the big-endian reads,
 * which test nothing themselves.
 */
#include "reports/pdf/fonts/pdf_font_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <utility>

namespace kelvara::reports::pdf::fonts {
namespace {

unsigned be16(std::string_view b, std::size_t at) {
    // The casts keep a byte of 0x80 or more from turning negative and spoiling the sum.
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

std::uint32_t be32(std::string_view b, std::size_t at) {
    return (std::uint32_t{be16(b, at)} << 16) | be16(b, at + 2);
}

// One table of the font: its bytes, empty where it is missing or cut off.
std::string_view sfnt_table(std::string_view ttf, std::string_view tag) {
    if (ttf.size() < 12) return {};
    const unsigned tables = be16(ttf, 4);
    for (unsigned i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * std::size_t{i};
        if (record + 16 > ttf.size()) return {};
        if (ttf.substr(record, 4) != tag) continue;
        const std::size_t offset = be32(ttf, record + 8), length = be32(ttf, record + 12);
        // Compared by subtraction, so that a huge offset and length cannot wrap round and pass.
        if (offset > ttf.size() || length > ttf.size() - offset) return {};
        return ttf.substr(offset, length);
    }
    return {};
}

// The starts of a simple glyph's contours; nullopt for a glyph not read.
std::optional<OutlineKey> glyph_key(std::string_view glyph) {
    OutlineKey key;
    if (glyph.empty()) return key;
    if (glyph.size() < 10) return std::nullopt;
    const int contours = static_cast<std::int16_t>(be16(glyph, 0));
    if (contours < 0) return std::nullopt;  // a composite: the engine writes none
    std::size_t at = 10;
    if (at + 2 * static_cast<std::size_t>(contours) + 2 > glyph.size()) return std::nullopt;
    std::vector<unsigned> ends;
    for (int c = 0; c < contours; ++c, at += 2) ends.push_back(be16(glyph, at));
    // This may step past the glyph's end; the reads below test `at` before they use it.
    at += 2 + be16(glyph, at);  // instructions
    const std::size_t points = ends.empty() ? 0 : ends.back() + 1;
    std::vector<unsigned char> flags;
    while (flags.size() < points) {
        if (at >= glyph.size()) return std::nullopt;
        const unsigned char f = static_cast<unsigned char>(glyph[at++]);
        std::size_t repeat = 1;
        if (f & 0x08) {
            if (at >= glyph.size()) return std::nullopt;
            repeat += static_cast<unsigned char>(glyph[at++]);
        }
        // A repeat running over the last point is cut: with 5 points and 3 flags read, a repeat of
        // 4 adds 2.
        flags.insert(flags.end(), std::min(repeat, points - flags.size()), f);
    }
    // Coordinates are stored as steps from the previous point, summed here into absolute
    // positions. A short step is one byte with its sign in `same_bit`; otherwise that bit means no
    // step and no bytes. Steps of 10, none and -4 give 10, 10, 6.
    const auto coordinates = [&](unsigned char short_bit, unsigned char same_bit) -> std::optional<std::vector<int>> {
        std::vector<int> out;
        int value = 0;
        for (const unsigned char f : flags) {
            if (f & short_bit) {
                if (at >= glyph.size()) return std::nullopt;
                const int d = static_cast<unsigned char>(glyph[at++]);
                value += (f & same_bit) ? d : -d;
            } else if (!(f & same_bit)) {
                if (at + 2 > glyph.size()) return std::nullopt;
                value += static_cast<std::int16_t>(be16(glyph, at));
                at += 2;
            }
            out.push_back(value);
        }
        return out;
    };
    // Both calls move the same `at`, and the x steps all precede the y steps, so this order must
    // stay.
    const auto xs = coordinates(0x02, 0x10);
    if (!xs) return std::nullopt;
    const auto ys = coordinates(0x04, 0x20);
    if (!ys) return std::nullopt;
    std::size_t first = 0;
    for (const unsigned end : ends) {
        if (first >= points) return std::nullopt;
        key.emplace_back((*xs)[first], (*ys)[first]);
        first = end + 1;
    }
    return key;
}

}  // namespace

char32_t drawn_character(const DrawnOutlines& drawn, const OutlineKey& key) {
    // An exact hit ends the search even when it holds 0, so a shared key is never settled by a
    // near one.
    if (const auto it = drawn.find(key); it != drawn.end()) return it->second;
    constexpr int SLACK = 2;
    char32_t found = 0;
    std::size_t near = 0;
    for (const auto& [other, c] : drawn) {
        if (other.size() != key.size()) continue;
        bool close = true;
        for (std::size_t i = 0; i < key.size() && close; ++i)
            close = std::abs(other[i].first - key[i].first) <= SLACK && std::abs(other[i].second - key[i].second) <= SLACK;
        // Counting goes on after the first match, since a second makes the answer ambiguous and
        // gives 0.
        if (close && ++near == 1) found = c;
    }
    return near == 1 ? found : 0;
}

std::optional<std::vector<OutlineKey>> outline_keys(std::string_view ttf) {
    const std::string_view head = sfnt_table(ttf, "head"), maxp = sfnt_table(ttf, "maxp");
    const std::string_view loca = sfnt_table(ttf, "loca"), glyf = sfnt_table(ttf, "glyf");
    const std::string_view hhea = sfnt_table(ttf, "hhea"), hmtx = sfnt_table(ttf, "hmtx");
    const unsigned metrics = hhea.size() >= 36 ? be16(hhea, 34) : 0;
    if (head.size() < 54 || maxp.size() < 6) return std::nullopt;
    const bool long_offsets = be16(head, 50) != 0;
    const unsigned glyphs = be16(maxp, 4);
    if (loca.size() < (std::size_t{glyphs} + 1) * (long_offsets ? 4 : 2)) return std::nullopt;
    const auto offset = [&](unsigned g) -> std::size_t {
        // Short offsets are stored halved: a stored 50 means byte 100.
        return long_offsets ? be32(loca, 4 * std::size_t{g}) : 2 * std::size_t{be16(loca, 2 * std::size_t{g})};
    };
    std::vector<OutlineKey> keys;
    for (unsigned g = 0; g < glyphs; ++g) {
        const std::size_t from = offset(g), to = offset(g + 1);
        if (to < from || to > glyf.size()) return std::nullopt;
        std::optional<OutlineKey> key = glyph_key(glyf.substr(from, to - from));
        // The advance follows the contours' starts, which the glyphs of
        // one script's letters may share.
        if (const std::size_t m = std::min(g, metrics - 1) * 4; key && !key->empty() && metrics > 0 && m + 2 <= hmtx.size())
            key->emplace_back(static_cast<int>(be16(hmtx, m)), 0);
        // A glyph that could not be read still takes its place with an empty key, so that an index
        // stays a glyph number.
        keys.push_back(key ? std::move(*key) : OutlineKey{});
    }
    return keys;
}

}  // namespace kelvara::reports::pdf::fonts

#include "reports/pdf/fonts/pdf_box_font.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kelvara::reports::pdf::fonts {
namespace {

// Font units: the box is 0.6 em wide like DejaVu Sans's own missing-glyph
// box, and its ascent and descent stay inside that font's, so that a line
// holding a box is laid out as one holding DejaVu Sans's glyphs.
constexpr int UNITS_PER_EM = 1000;
constexpr int ADVANCE = 600;
constexpr int BOX_LEFT = 50, BOX_RIGHT = 550, BOX_TOP = 700, BOX_BOTTOM = 0, STROKE = 50;
constexpr int ASCENT = 750, DESCENT = 200;

class Bytes {
public:
    Bytes& u8(unsigned v) {
        out_ += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes& i16(int v) { return u16(static_cast<unsigned>(v) & 0xFFFF); }
    Bytes& u32(std::uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    Bytes& zeros(std::size_t n) {
        out_.append(n, '\0');
        return *this;
    }
    Bytes& raw(const std::string& s) {
        out_ += s;
        return *this;
    }
    const std::string& str() const { return out_; }
    std::size_t size() const { return out_.size(); }

private:
    std::string out_;
};

std::uint32_t table_checksum(const std::string& data) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < data.size() ? static_cast<unsigned char>(data[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// A hollow box: the outer contour clockwise, the inner one against it.
std::string box_outline() {
    const int l = BOX_LEFT, r = BOX_RIGHT, t = BOX_TOP, b = BOX_BOTTOM, s = STROKE;
    const std::vector<std::pair<int, int>> points = {{l, b},         {l, t},         {r, t},         {r, b},
                                                     {l + s, b + s}, {r - s, b + s}, {r - s, t - s}, {l + s, t - s}};
    Bytes g;
    g.i16(2).i16(l).i16(b).i16(r).i16(t).u16(3).u16(7).u16(0);
    for (std::size_t i = 0; i < points.size(); ++i) g.u8(0x01);  // on the curve, 16-bit deltas
    int last = 0;
    for (const auto& p : points) g.i16(p.first - std::exchange(last, p.first));
    last = 0;
    for (const auto& p : points) g.i16(p.second - std::exchange(last, p.second));
    while (g.size() % 4 != 0) g.u8(0);
    return g.str();
}

std::string utf16be(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) out += {'\0', c};
    return out;
}

std::string name_table(const std::string& family) {
    const std::string postscript = [&] {
        std::string p;
        for (const char c : family)
            if (c != ' ') p += c;
        return p;
    }();
    const std::vector<std::pair<int, std::string>> names = {
        {1, family}, {2, "Regular"}, {3, postscript}, {4, family}, {6, postscript}};
    Bytes t;
    t.u16(0).u16(static_cast<unsigned>(names.size())).u16(static_cast<unsigned>(6 + 12 * names.size()));
    std::string strings;
    for (const auto& [id, text] : names) {
        const std::string encoded = utf16be(text);
        t.u16(3).u16(1).u16(0x409).u16(static_cast<unsigned>(id));
        t.u16(static_cast<unsigned>(encoded.size())).u16(static_cast<unsigned>(strings.size()));
        strings += encoded;
    }
    return t.raw(strings).str();
}

// Format 4 for the codes up to U+FFFF, one segment each, and format 12 for
// all of them, under the Windows Unicode encodings.
std::string cmap_table(const std::map<char32_t, unsigned>& glyph_of) {
    Bytes f4;
    std::vector<std::pair<unsigned, unsigned>> bmp;
    for (const auto& [code, glyph] : glyph_of)
        if (code < 0xFFFF) bmp.emplace_back(static_cast<unsigned>(code), glyph);
    bmp.emplace_back(0xFFFF, 0);
    const unsigned segments = static_cast<unsigned>(bmp.size());
    unsigned power = 1, selector = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++selector;
    }
    f4.u16(4).u16(16 + 8 * segments).u16(0).u16(2 * segments).u16(2 * power).u16(selector).u16(2 * (segments - power));
    for (const auto& s : bmp) f4.u16(s.first);
    f4.u16(0);
    for (const auto& s : bmp) f4.u16(s.first);
    for (const auto& s : bmp) f4.u16(s.first == 0xFFFF ? 1 : (s.second - s.first) & 0xFFFF);
    for (std::size_t i = 0; i < bmp.size(); ++i) f4.u16(0);

    Bytes f12;
    f12.u16(12).u16(0).u32(static_cast<std::uint32_t>(16 + 12 * glyph_of.size())).u32(0);
    f12.u32(static_cast<std::uint32_t>(glyph_of.size()));
    for (const auto& [code, glyph] : glyph_of) f12.u32(code).u32(code).u32(glyph);

    Bytes t;
    const std::uint32_t first = 4 + 8 * 2;
    t.u16(0).u16(2);
    t.u16(3).u16(1).u32(first);
    t.u16(3).u16(10).u32(static_cast<std::uint32_t>(first + f4.size()));
    return t.raw(f4.str()).raw(f12.str()).str();
}

// A layout table that names the scripts Qt shapes only with a font that
// lists them, with no feature for any: Qt refuses every other font for
// those scripts (Devanagari, Tamil, Khmer, ...) and draws their characters
// as anonymous boxes the text layer cannot map; named here, the boxes of
// this font draw them, each its own glyph.
std::string gsub_table() {
    std::vector<std::string> scripts = {"syrc", "thaa", "deva", "dev2", "beng", "bng2", "guru", "gur2",
                                        "gujr", "gjr2", "orya", "ory2", "taml", "tml2", "telu", "tel2",
                                        "knda", "knd2", "mlym", "mlm2", "sinh", "khmr", "nko "};
    std::sort(scripts.begin(), scripts.end());  // looked up by binary search
    const unsigned count = static_cast<unsigned>(scripts.size());
    // Every script shares one script table, whose default language lists
    // no feature.
    const unsigned script_table = 2 + 6 * count;
    Bytes script_list;
    script_list.u16(count);
    for (const std::string& tag : scripts) script_list.raw(tag).u16(script_table);
    script_list.u16(4).u16(0);             // default language system right after, no others
    script_list.u16(0).u16(0xFFFF).u16(0);  // no order, no required feature, no features
    constexpr unsigned HEADER = 10;
    const unsigned features = HEADER + static_cast<unsigned>(script_list.size());
    Bytes gsub;
    gsub.u16(1).u16(0).u16(HEADER).u16(features).u16(features + 2);
    gsub.raw(script_list.str());
    gsub.u16(0);  // no features
    gsub.u16(0);  // no lookups
    return gsub.str();
}

}  // namespace

std::string box_font(const std::string& family, const std::vector<BoxGlyph>& glyphs) {
    const unsigned count = static_cast<unsigned>(glyphs.size()) + 1;  // glyph 0 is the font's own missing glyph
    std::map<char32_t, unsigned> glyph_of;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        glyph_of.emplace(glyphs[i].character, static_cast<unsigned>(i + 1));
        if (glyphs[i].stand_in != 0) glyph_of.emplace(glyphs[i].stand_in, static_cast<unsigned>(i + 1));
    }
    const std::string outline = box_outline();

    std::vector<std::pair<std::string, std::string>> tables;
    {
        Bytes os2;
        os2.u16(4).i16(ADVANCE).u16(400).u16(5).u16(0);  // version, width, weight, width class, installable
        os2.i16(650).i16(600).i16(0).i16(75).i16(650).i16(600).i16(0).i16(350).i16(50).i16(250);
        os2.i16(0).zeros(10);  // family class, panose
        os2.u32(0).u32(0x02000000).u32(0).u32(0);  // Unicode ranges: beyond the basic plane
        os2.raw(std::string(BOX_VENDOR)).u16(0x40);
        const char32_t first = glyph_of.empty() ? 0 : glyph_of.begin()->first;
        const char32_t last = glyph_of.empty() ? 0 : glyph_of.rbegin()->first;
        os2.u16(std::min<char32_t>(first, 0xFFFF)).u16(std::min<char32_t>(last, 0xFFFF));
        os2.i16(ASCENT).i16(-DESCENT).i16(0).u16(ASCENT).u16(DESCENT);
        os2.u32(0).u32(0).i16(500).i16(BOX_TOP).u16(0).u16(0x20).u16(1);
        tables.emplace_back("OS/2", os2.str());
    }
    tables.emplace_back("cmap", cmap_table(glyph_of));
    tables.emplace_back("GSUB", gsub_table());
    {
        std::string glyf;
        Bytes loca;
        for (unsigned g = 0; g < count; ++g) {
            loca.u32(static_cast<std::uint32_t>(glyf.size()));
            glyf += outline;
        }
        loca.u32(static_cast<std::uint32_t>(glyf.size()));
        tables.emplace_back("glyf", glyf);
        tables.emplace_back("loca", loca.str());
    }
    {
        Bytes head;
        head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0x000B).u16(UNITS_PER_EM);
        head.zeros(16);  // created, modified
        head.i16(BOX_LEFT).i16(BOX_BOTTOM).i16(BOX_RIGHT).i16(BOX_TOP);
        head.u16(0).u16(8).i16(2).i16(1).i16(0);  // style, smallest size, direction, long offsets, glyph format
        tables.emplace_back("head", head.str());
    }
    {
        Bytes hhea;
        hhea.u32(0x00010000).i16(ASCENT).i16(-DESCENT).i16(0).u16(ADVANCE);
        hhea.i16(BOX_LEFT).i16(ADVANCE - BOX_RIGHT).i16(BOX_RIGHT).i16(1).i16(0).i16(0).zeros(8).i16(0).u16(count);
        tables.emplace_back("hhea", hhea.str());
    }
    {
        Bytes hmtx;
        for (unsigned g = 0; g < count; ++g) hmtx.u16(ADVANCE).i16(BOX_LEFT);
        tables.emplace_back("hmtx", hmtx.str());
    }
    {
        Bytes maxp;
        maxp.u32(0x00010000).u16(count).u16(8).u16(2).u16(0).u16(0).u16(2).zeros(16);
        tables.emplace_back("maxp", maxp.str());
    }
    tables.emplace_back("name", name_table(family));
    {
        Bytes post;
        post.u32(0x00030000).u32(0).i16(-100).i16(STROKE).zeros(20);
        tables.emplace_back("post", post.str());
    }
    std::sort(tables.begin(), tables.end());

    const unsigned n = static_cast<unsigned>(tables.size());
    unsigned power = 1, selector = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++selector;
    }
    Bytes font;
    font.u32(0x00010000).u16(n).u16(16 * power).u16(selector).u16(16 * (n - power));
    std::size_t offset = 12 + 16 * tables.size();
    std::size_t head_at = 0;
    std::string body;
    for (auto& [tag, data] : tables) {
        if (tag == "head") head_at = offset;
        font.raw(tag).u32(table_checksum(data)).u32(static_cast<std::uint32_t>(offset));
        font.u32(static_cast<std::uint32_t>(data.size()));
        data.append((4 - data.size() % 4) % 4, '\0');
        body += data;
        offset += data.size();
    }
    std::string out = font.str() + body;
    const std::uint32_t adjustment = 0xB1B0AFBAu - table_checksum(out);
    for (int k = 0; k < 4; ++k) out[head_at + 8 + k] = static_cast<char>((adjustment >> (24 - 8 * k)) & 0xFF);
    return out;
}

}  // namespace kelvara::reports::pdf::fonts

// A TrueType font of hollow boxes, made at run time for the characters that
// no font of the machine draws. Qt draws all such characters with the one
// missing-glyph box of the report font, so the PDF's text layer cannot tell
// them apart; with a box glyph of its own for each, every one can be
// mapped to its character.
//
// Qt writes a font's glyph-to-character map only from the characters up to
// U+FFFF, the first that reaches each glyph. A glyph of a character above
// U+FFFF is therefore also reached from a stand-in code: a surrogate code
// point, which no text holds as a character; the map's mending turns the
// stand-in back into the character (see pdf_text_map.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvara::reports::pdf::fonts {

// The vendor the box fonts name in their OS/2 table, by which a run drawn
// with one is told.
constexpr std::string_view BOX_VENDOR = "KLVR";

struct BoxGlyph {
    char32_t character = 0;
    char16_t stand_in = 0;  // 0 for none
};

// The font's bytes (an sfnt with cmap formats 4 and 12): one box glyph for
// each entry, reached from its character and its stand-in. `family` names
// the font; its boxes sit on the baseline, no taller than the report
// font's capitals, so that a line holding one is no taller.
std::string box_font(const std::string& family, const std::vector<BoxGlyph>& glyphs);

}  // namespace kelvara::reports::pdf::fonts

// The glyphs of the fonts the PDF embeds, read back from their font files:
// Qt writes no character for a glyph that only a character above U+FFFF
// reaches, so such a glyph is known by its outline instead. The engine
// writes each glyph of a subset from the outline of the original one, its
// contours starting where the original's do (in units of 1/2048 em), so
// the places where a glyph's contours begin tell it from the others.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvara::reports::pdf::fonts {

// Where each contour of a glyph begins, in units of 1/2048 em, y upwards,
// and last the glyph's advance (as {advance, 0}); empty for a glyph of no
// contours.
using OutlineKey = std::vector<std::pair<int, int>>;

// The character drawn with the glyph of `key`, or 0: the engine's subset
// and the font it came from may round a point or the advance apart by a
// unit, so a key that matches none exactly matches the one key of as many
// points whose every point lies within two units of its own.

// The characters above U+FFFF that the machine's fonts draw in a report,
// each under the key of its glyph; 0 under a key that two characters share.
using DrawnOutlines = std::map<OutlineKey, char32_t>;

char32_t drawn_character(const DrawnOutlines& drawn, const OutlineKey& key);

// The key of every glyph of a TrueType font file (a glyph of no contours
// has an empty one), by glyph number; nullopt for a file not understood.
std::optional<std::vector<OutlineKey>> outline_keys(std::string_view ttf);

}  // namespace kelvara::reports::pdf::fonts

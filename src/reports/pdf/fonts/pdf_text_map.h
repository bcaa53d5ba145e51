// The text layer of the PDF's fonts: the map from each embedded glyph to the
// characters it stands for, which a reader's search, copy and text
// extraction go by.
//
// Qt's PDF engine names a glyph by the first character code that the font
// maps to it. Qt draws a tab with the space glyph, and the tab's code comes
// first, so every space reads back as a tab; and a ligature glyph ("fi",
// "fl", ...) reads back as the one ligature character, so that "Profile"
// is never found. And the engine maps no glyph to a character above U+FFFF:
// the glyphs of the program's own box font (see pdf_box_font.h) come by
// with the stand-in code that reaches them, and a glyph of a machine's font
// that only such a character reaches does not come by at all (the mending
// adds it, known by its outline: see pdf_font_files.h). The maps are
// mended here, as the file's one pass over the engine's objects takes them
// (see pdf_mended.h), each written a glyph a line
// (single_code_unicode_map), the one form Ghostscript reads right.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/pdf/fonts/pdf_font_files.h"

namespace kelvara::reports::pdf::fonts {

// The line that begins each of the engine's glyph-to-character maps, and
// the word that ends its mappings.
inline constexpr std::string_view UNICODE_MAP_START = "/CIDInit /ProcSet findresource begin";
inline constexpr std::string_view UNICODE_MAP_END = "endcmap";

// The stand-in codes of the box font's glyphs, each with the character
// above U+FFFF that it stands for.
using StandIns = std::map<char16_t, char32_t>;

// The ideograph a CJK radical (of the Kangxi radicals or the radicals
// supplement) stands for, or 0. A CJK font draws such a radical with the
// glyph of its ideograph (日 and ⽇ share an outline), and the engine names
// the glyph by the radical, whose code comes first: the glyph of 一, 二, 日
// or 文 would read back as the radical, and a search for the ideograph
// would not find it. The map names such a glyph by the ideograph.
char32_t ideograph_of_radical(char32_t code);

// Whether `bytes` is one of the engine's glyph-to-character maps (a
// ToUnicode CMap, whole).
bool is_unicode_map(std::string_view bytes);

// Whether the map has a target that the mending rewrites (a tab, a Latin
// ligature, a CJK radical, one of `stand_ins`): a map that still has one
// after mended_unicode_map was left unmended.
bool unicode_map_needs_mending(std::string_view cmap, const StandIns& stand_ins = {});

// The map mended, its targets rewritten: the tab as a space, each Latin
// ligature as its letters, each Arabic presentation form as its letters,
// each CJK radical as its ideograph, each stand-in as its character (in
// UTF-16, a surrogate pair); its other lines as they came. nullopt for a
// map with nothing to mend or one in a form not understood.
std::optional<std::string> grown_unicode_map(std::string_view cmap, const StandIns& stand_ins);

// The map mended as by grown_unicode_map and written with a single glyph on
// each line, in blocks of `bfchar` mappings, in place of its own blocks (its
// other lines as they came): Ghostscript reads a `bfrange` line with a list
// of targets otherwise than written, so a file it prints or converts, or its
// text device, would lose every word outside ASCII, whereas every common
// reader reads single mappings alike. nullopt for a map in a form not
// understood.
std::optional<std::string> single_code_unicode_map(std::string_view cmap, const StandIns& stand_ins);

// Whether the map has a line that maps more than one glyph (a `bfrange`
// line of more than one code).
bool has_glyph_ranges(std::string_view cmap);

// The glyphs the map names, whatever their targets; nullopt for a map in a
// form not understood.
std::optional<std::set<unsigned>> mapped_glyphs(std::string_view cmap);

// The map with a single mapping added for each (glyph, character), before
// its end.
std::string with_unicode_entries(std::string_view cmap, const std::vector<std::pair<unsigned, char32_t>>& entries);

// A font's map as the file gives it, mended: written a glyph a line (see
// single_code_unicode_map), or else mended in its own lines, with a
// mapping added for each glyph of the font's file `font_file` (its
// TrueType data; empty for none) that only a character of `drawn` reaches,
// known by its outline. `mended` is false for a map that still needs
// mending (a form not understood).
struct MendedMap {
    std::string text;
    bool mended = true;
};
MendedMap mended_unicode_map(std::string_view map, std::string_view font_file, const StandIns& stand_ins,
                             const DrawnOutlines& drawn);

}  // namespace kelvara::reports::pdf::fonts

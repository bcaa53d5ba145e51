// The box fonts of an export: each character that no font of the machine
// draws gets a box glyph of its own, in a font that the report font falls
// back to last (after its stand-in fonts), so that the PDF's text layer
// can map every one to its character. The stand-in codes belong to one
// export: each export begins with all of them free, and the box fonts of
// the exports before it are taken out of the font database.
#pragma once

#include <QRawFont>

#include <string>

#include "reports/pdf/fonts/pdf_text_map.h"

namespace kelvara::reports::pdf::fonts {

// Begins the boxes of a new export: none given, every stand-in code free.
void begin_boxes();

// Gives each of `characters` (found drawn by no font) a box for the rest
// of the export; one given a box before keeps its own. The characters
// above U+FFFF left without a stand-in code are told in the log once, in
// one line. Safe to call from any thread.
void give_boxes(const std::u32string& characters);

// Whether the run's font is Qt's own face for characters that no font of
// the machine takes (every font refused them, or none is installed): it
// draws anonymous boxes, and it names no family, so that asking it for
// one reads past an empty list.
bool is_faceless(const QRawFont& font);

// Whether the font draws boxes for characters that no font has: one of the
// export's box fonts, or a faceless one.
bool is_box_font(const QRawFont& font);

// The stand-in codes of the boxes of characters above U+FFFF given so far.
StandIns box_stand_ins();

}  // namespace kelvara::reports::pdf::fonts
